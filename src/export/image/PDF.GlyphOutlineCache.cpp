/*
 * Builds character outlines from FreeType faces and keeps them in a hash table with chained
 * entries. UpdateFont selects the face and has to run before AddOutline, which loads the glyph,
 * lets FreeType walk its contours through the Decompose callbacks and stores the result. The
 * callbacks feed TPathDataHelper, which splits curves into short lines and closes the contours.
 * The font id given to AddOutline serves as a cache key and does not select a face, so the caller
 * must keep the id and the current font in step.
 */
#include "export/image/PDF.GlyphOutlineCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H

#include <cmath>

#include "fonts/Font.Platform.Linux.h"

namespace vl {

TCustomGlyphOutlineCache::~TCustomGlyphOutlineCache() { Clear(); }

// Both key parts are compared because different keys share buckets: font 1 with character 65 gives
// 128 | 65 = 193, the same as font 0 with character 193. Font ids 16 apart also meet, since 16 <<
// 7 is 2048 and the mask removes it.
const TGlyphOutlineCacheEntry* TCustomGlyphOutlineCache::Find(int32_t AFontID, int32_t AUnicode) const {
  for (const TGlyphOutlineCacheEntry* e = FCache[static_cast<size_t>(Bucket(AFontID, AUnicode))].get(); e;
       e = e->FNextEntry.get())
    if (e->FFontID == AFontID && e->FUnicode == AUnicode) return e;
  return nullptr;
}

TGlyphOutline TCustomGlyphOutlineCache::LookupOutline(int32_t AFontID, int32_t AUnicode) const {
  const TGlyphOutlineCacheEntry* e = Find(AFontID, AUnicode);
  return e ? e->FOutline : nullptr;
}

TGlyphOutline TCustomGlyphOutlineCache::Store(int32_t AFontID, int32_t AUnicode, TGlyphOutline AOutline) {
  auto entry = std::make_unique<TGlyphOutlineCacheEntry>();
  entry->FFontID = AFontID;
  entry->FUnicode = AUnicode;
  // A missing outline is stored as an empty one, so a null from LookupOutline means that the key
  // is absent.
  entry->FOutline = AOutline ? std::move(AOutline) : std::make_shared<TArrayOfArrayOfFloatPoint>();
  std::unique_ptr<TGlyphOutlineCacheEntry>& head = FCache[static_cast<size_t>(Bucket(AFontID, AUnicode))];
  // The old chain has to move into the new entry before the head is overwritten, or its entries
  // would be freed.
  entry->FNextEntry = std::move(head);
  head = std::move(entry);
  return head->FOutline;
}

TGlyphOutline TCustomGlyphOutlineCache::AddOutline(int32_t, int32_t, const UnicodeString&, TFontStyles) {
  // The empty outline is not stored, so a later LookupOutline for the key still gives null.
  return std::make_shared<TArrayOfArrayOfFloatPoint>();
}

void TCustomGlyphOutlineCache::UpdateFont(const UnicodeString& AFontName, TFontStyles) {
  FHasFont = !Trim(AFontName).empty();
}

bool TCustomGlyphOutlineCache::GetGlyphMetrics(int32_t, int32_t&, int32_t&) { return false; }

void TCustomGlyphOutlineCache::Clear() {
  // Chains are freed iteratively, so a long chain cannot exhaust the stack.
  for (std::unique_ptr<TGlyphOutlineCacheEntry>& head : FCache)
    while (head) head = std::move(head->FNextEntry);
}

int32_t TCustomGlyphOutlineCache::ChainLength(int32_t ABucket) const {
  int32_t n = 0;
  for (const TGlyphOutlineCacheEntry* e = FCache[static_cast<size_t>(ABucket & 2047)].get(); e; e = e->FNextEntry.get())
    ++n;
  return n;
}

// The flattener.

void TPathDataHelper::Append(TFloatPoint P) {
  TArrayOfFloatPoint& polygon = FPolyPolygon.back();
  // A point equal to the last one is dropped, so Close adds nothing to a contour that already ends
  // at its start. A polygon must exist; the callers check that.
  if (!polygon.empty() && polygon.back().X == P.X && polygon.back().Y == P.Y) return;
  polygon.push_back(P);
}

void TPathDataHelper::MoveTo(TFloatPoint P) {
  FPolyPolygon.push_back({P});
  FCurrent = FStart = P;
}

void TPathDataHelper::LineTo(TFloatPoint P) {
  if (FPolyPolygon.empty()) return;
  Append(P);
  FCurrent = P;
}

void TPathDataHelper::QuadTo(TFloatPoint Q, TFloatPoint E) {
  const TFloatPoint P = FCurrent;
  // The quadratic curve is raised to an equal cubic with control points a third of the way from Q
  // to each end: P = 0, Q = 3, E = 6 gives 2 and 4.
  CubicTo({P.X / 3 + 2 * Q.X / 3, P.Y / 3 + 2 * Q.Y / 3}, {2 * Q.X / 3 + E.X / 3, 2 * Q.Y / 3 + E.Y / 3}, E);
}

void TPathDataHelper::CubicTo(TFloatPoint C1, TFloatPoint C2, TFloatPoint E) {
  if (FPolyPolygon.empty()) return;
  Flatten(FCurrent, C1, C2, E, 0);
  // Flatten appends the start of each piece but not the end of the curve, so the end is added
  // here.
  Append(E);
  FPolyPolygon.back().shrink_to_fit();
  FCurrent = E;
}

void TPathDataHelper::Flatten(TFloatPoint P0, TFloatPoint P1, TFloatPoint P2, TFloatPoint P3, int32_t ADepth) {
  const float flatness = std::fabs(P0.X + P2.X - 2 * P1.X) + std::fabs(P0.Y + P2.Y - 2 * P1.Y) +
                         std::fabs(P1.X + P3.X - 2 * P2.X) + std::fabs(P1.Y + P3.Y - 2 * P2.Y);
  // The sum measures how far the control points are from even spacing on a line. For a curve from
  // QuadTo each halving quarters it: 4, 1, 0.25, 0.0625 makes eight pieces, as 0.25 still splits.
  // The negated test also stops on NaN, and the depth limit bounds the recursion.
  if (!(flatness >= 0.25f) || ADepth >= 16) {
    Append(P0);
    return;
  }
  auto mid = [](TFloatPoint A, TFloatPoint B) { return TFloatPoint{(A.X + B.X) / 2, (A.Y + B.Y) / 2}; };
  const TFloatPoint a = mid(P0, P1), b = mid(P1, P2), c = mid(P2, P3);
  const TFloatPoint d = mid(a, b), e = mid(b, c), m = mid(d, e);
  // The first half goes first so that the points are appended in curve order.
  Flatten(P0, a, d, m, ADepth + 1);
  Flatten(m, e, c, P3, ADepth + 1);
}

void TPathDataHelper::Close() {
  if (FPolyPolygon.empty()) return;
  Append(FStart);
  FCurrent = FStart;
}

// FreeType.

namespace {

struct TDecomposeState {
  TPathDataHelper Helper;
  float Scale = 1;
  bool Open = false;
  TFloatPoint Point(const FT_Vector* V) const {
    return {static_cast<float>(V->x) * Scale, static_cast<float>(V->y) * Scale};
  }
};

TDecomposeState& StateOf(void* AUser) { return *static_cast<TDecomposeState*>(AUser); }

int DecomposeMoveTo(const FT_Vector* To, void* User) {
  TDecomposeState& s = StateOf(User);
  // FreeType reports no end of a contour, so the next move closes the previous one and AddOutline
  // closes the last after the walk.
  if (s.Open) s.Helper.Close();
  s.Helper.MoveTo(s.Point(To));
  s.Open = true;
  return 0;
}
int DecomposeLineTo(const FT_Vector* To, void* User) {
  StateOf(User).Helper.LineTo(StateOf(User).Point(To));
  return 0;
}
int DecomposeConicTo(const FT_Vector* Control, const FT_Vector* To, void* User) {
  TDecomposeState& s = StateOf(User);
  s.Helper.QuadTo(s.Point(Control), s.Point(To));
  return 0;
}
int DecomposeCubicTo(const FT_Vector* C1, const FT_Vector* C2, const FT_Vector* To, void* User) {
  TDecomposeState& s = StateOf(User);
  s.Helper.CubicTo(s.Point(C1), s.Point(C2), s.Point(To));
  return 0;
}

TFontPlatformLinux* LinuxFontPlatform() { return dynamic_cast<TFontPlatformLinux*>(&FontPlatform()); }

}  // namespace

TGlyphOutlineCacheFreeType::~TGlyphOutlineCacheFreeType() {
  ReleaseFace();
  // The map owns the faces and FFontRef merely points to one of them, so they are closed here and
  // not in ReleaseFace. Null entries record fonts that gave no face.
  for (auto& [key, face] : FFaces)
    if (face) FT_Done_Face(face);
}

// The current face stays open for a later font of the same name and styles.
void TGlyphOutlineCacheFreeType::ReleaseFace() { FFontRef = nullptr; }

void TGlyphOutlineCacheFreeType::UpdateFont(const UnicodeString& AFontName, TFontStyles AFontStyles) {
  ReleaseFace();
  FHasFont = !Trim(AFontName).empty();
  if (!FHasFont) return;
  const uint8_t styles = static_cast<uint8_t>((AFontStyles.Contains(TFontStyle::fsBold) ? 1 : 0) |
                                              (AFontStyles.Contains(TFontStyle::fsItalic) ? 2 : 0));
  const auto key = std::make_pair(AFontName, styles);
  // A stored null counts as found too, so the platform is not asked again for a font it could not
  // supply.
  if (auto found = FFaces.find(key); found != FFaces.end()) {
    FFontRef = found->second;
    return;
  }
  if (TFontPlatformLinux* platform = LinuxFontPlatform()) {
    FFontRef = platform->GetReferenceForFont(AFontName, AFontStyles, 1000);
    if (FFontRef) ++FFacesOpened;
  }
  FFaces[key] = FFontRef;
}

TGlyphOutline TGlyphOutlineCacheFreeType::AddOutline(int32_t AFontID, int32_t AUnicode, const UnicodeString&,
                                                     TFontStyles) {
  // A key stored without outline is not asked for again.
  if (const TGlyphOutlineCacheEntry* e = Find(AFontID, AUnicode)) return e->FOutline;
  // Nothing is stored without a face, so the key can still get its outline once a font is set.
  if (!FHasFont || !FFontRef) return std::make_shared<TArrayOfArrayOfFloatPoint>();
  auto outline = std::make_shared<TArrayOfArrayOfFloatPoint>();
  const FT_UInt glyph = FT_Get_Char_Index(FFontRef, static_cast<FT_ULong>(AUnicode & 0xFFFF));
  if (glyph != 0 && FFontRef->units_per_EM > 0 &&
      FT_Load_Glyph(FFontRef, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
      FFontRef->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    TDecomposeState state;
    // FT_LOAD_NO_SCALE leaves the points in font units. With 2048 units per em, a coordinate of
    // 1024 becomes 500.
    state.Scale = 1000.0f / static_cast<float>(FFontRef->units_per_EM);
    const FT_Outline_Funcs funcs{DecomposeMoveTo, DecomposeLineTo, DecomposeConicTo, DecomposeCubicTo, 0, 0};
    if (FT_Outline_Decompose(&FFontRef->glyph->outline, &funcs, &state) == 0) {
      if (state.Open) state.Helper.Close();
      *outline = std::move(state.Helper.FPolyPolygon);
    }
  }
  // An absent glyph or a failed load is stored as an empty outline as well, which keeps it from
  // being tried again.
  return Store(AFontID, AUnicode, std::move(outline));
}

bool TGlyphOutlineCacheFreeType::GetGlyphMetrics(int32_t AUnicode, int32_t& AdvanceWidth, int32_t&) {
  if (!FFontRef || FFontRef->units_per_EM <= 0) return false;
  const FT_UInt glyph = FT_Get_Char_Index(FFontRef, static_cast<FT_ULong>(AUnicode & 0xFFFF));
  FT_Fixed advance = 0;
  if (FT_Get_Advance(FFontRef, glyph, FT_LOAD_NO_SCALE, &advance) != 0) return false;
  // An advance of 1139 at 2048 units per em gives 556.15 and is stored as 556. The height argument
  // is left untouched, and on failure the width is too.
  AdvanceWidth = static_cast<int32_t>(std::nearbyint(static_cast<double>(advance) * 1000.0 / FFontRef->units_per_EM));
  return true;
}

std::unique_ptr<TCustomGlyphOutlineCache> CreateGlyphOutlineCache() {
  return std::make_unique<TGlyphOutlineCacheFreeType>();
}

}  // namespace vl
