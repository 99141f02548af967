// Subsets of the sfnt wrapper's font, and glyphs added or copied.
#include <algorithm>
#include <cmath>
#include <set>

#include "TTFsfnt.h"

namespace vl {

namespace {

struct TSubsetLookup {
  int32_t Platform, Encoding;
  bool MacRoman, Symbol;
};
// Tried in this order, so an earlier entry wins. GetUsedGlyphIndex tests the entry at index 3 by
// position; moving it changes the encoding written.
constexpr TSubsetLookup kSubsetLookups[] = {
    {3, 1, false, false}, {1, 0, true, false}, {0, 3, false, false}, {3, 0, false, true}, {0, 1, false, false}};

// Rounds up to a multiple of 4: 5 bytes become 8, while 8 stay 8.
void PadGlyphDataTo4(std::string& AData) { AData.resize((AData.size() + 3) & ~size_t{3}, '\0'); }

}  // namespace

// Lists each glyph once, in order of first use, and as a side effect replaces the font's cmap with
// one format 4 subtable for the used codes. Without a matching subtable it returns early and
// leaves the cmap alone.
std::vector<int32_t> TTrueTypeSfntWrapper::GetUsedGlyphIndex(const TTrueTypeSubsetFontData& SubsetData) {
  std::vector<TCustomCMapItem*> subtables;
  bool any = false;
  for (const TSubsetLookup& l : kSubsetLookups) {
    // A null result is kept too, so that positions match kSubsetLookups.
    subtables.push_back(FCmap->FindCmap(l.Platform, l.Encoding));
    any = any || subtables.back();
  }
  std::vector<int32_t> glyphs;
  if (!any) return glyphs;
  auto cmap = std::make_unique<TCMapItemFormat4>();
  std::set<int32_t> seen;
  for (uint32_t code = 1; code < 65536; ++code) {
    if (!SubsetData.IsUsed(code)) continue;
    int32_t glyph = -1;
    for (size_t k = 0; k < subtables.size() && glyph == -1; ++k)
      if (subtables[k])
        glyph = GetGlyphIndexFromCmap(subtables[k], static_cast<int32_t>(code), kSubsetLookups[k].MacRoman,
                                      kSubsetLookups[k].Symbol);
    if (glyph == -1) continue;
    // Two codes may share a glyph: it is listed once, but both codes are mapped.
    if (seen.insert(glyph).second) glyphs.push_back(glyph);
    cmap->AddCharCode(static_cast<int32_t>(code), glyph);
  }
  cmap->FPlatformID = 3;
  cmap->FEncodingID = subtables[3] ? 0 : 1;
  // Clearing has to wait until here, because the loop above still looks codes up in the old
  // subtables.
  FCmap->Clear();
  FCmap->AddCMap(cmap.release());
  return glyphs;
}

// Components to any depth within the bound; a glyph met again is not followed twice.
void TTrueTypeSfntWrapper::GetCompositeGlyphIndex(std::vector<int32_t>& AGlyphs) {
  std::set<int32_t> listed(AGlyphs.begin(), AGlyphs.end());
  std::vector<std::pair<int32_t, int32_t>> pending;
  for (int32_t g : AGlyphs) pending.emplace_back(g, 0);
  while (!pending.empty()) {
    const auto [glyph, depth] = pending.back();
    pending.pop_back();
    // A glyph at the depth bound stays listed but is not opened. Component numbers outside the
    // font are listed as well and get skipped here and in RemoveUnusedGlyphsFromGlyphTable.
    if (depth >= kMaxComponentDepth || glyph < 0 || glyph >= FGlyph->FGlyphCount || !FGlyph->IsCompositeGlyph(glyph))
      continue;
    TCompositeGlyphList composite;
    FGlyph->GetCompositeGlyph(glyph, composite);
    for (const auto& c : composite.FGlyphList) {
      if (!listed.insert(c->FGlyphIndex).second) continue;
      AGlyphs.push_back(c->FGlyphIndex);
      pending.emplace_back(c->FGlyphIndex, depth + 1);
    }
  }
}

// Glyph numbers stay the same; an unused glyph just becomes empty, with equal start and end
// offsets. The list must hold no duplicates, because loca is overwritten while it is still being
// read.
void TTrueTypeSfntWrapper::RemoveUnusedGlyphsFromGlyphTable(std::vector<int32_t>& AGlyphs) {
  std::sort(AGlyphs.begin(), AGlyphs.end());
  const int32_t glyphCount = FGlyph->FGlyphCount;
  std::string data;
  int32_t next = 0;
  for (int32_t g : AGlyphs) {
    if (g < 0 || g >= glyphCount) continue;
    const uint32_t start = FLoca->GetOffset(g), end = FLoca->GetOffset(g + 1);
    const uint32_t offset = static_cast<uint32_t>(data.size());
    if (end > start) {
      std::string bytes(end - start, '\0');
      if (FGlyph->GetGlyphData(g, reinterpret_cast<uint8_t*>(bytes.data()), end - start)) data += bytes;
    }
    // Needs ascending glyphs, and must follow the reading of g, since entries above g still hold
    // old offsets. With glyphs 3 and 5 of 10 and 8 bytes, entries 0 to 3 become 0, entries 4 and 5
    // become 12, and the rest 20.
    for (int32_t k = next; k <= g; ++k) FLoca->SetOffset(k, offset);
    next = g + 1;
    PadGlyphDataTo4(data);
  }
  const auto offset = static_cast<uint32_t>(data.size());
  for (int32_t k = next; k < glyphCount; ++k) {
    FLoca->SetOffset(k, offset);
    FHmtx->SetMetric(k, 0);
  }
  FLoca->SetOffset(glyphCount, offset);
  // Short offsets are stored halved in 16 bits, which works here because each offset is a multiple
  // of 4.
  if (offset < 0x1FFFE) FHeadTable->FOffsetType = TOffsetType::otSmall;
  TMemoryStream stream(std::move(data));
  FGlyph->LoadGlyphDataFromStream(stream);
}

void TTrueTypeSfntWrapper::MinimizeNameTable() {
  const TNameType ids[] = {TNameType::ntFullFontName, TNameType::ntFontIdentifier, TNameType::ntFamilyName,
                           TNameType::ntSubFamilyName, TNameType::ntCopyRight, TNameType::ntPostscriptName};
  std::map<TNameType, UnicodeString> texts;
  FName->SelectPlatformAndEncoding(3, 1);
  for (TNameType id : ids) texts[id] = FName->GetName(id);
  // The (1, 0) names only fill texts still empty, and the font identifier is never taken from
  // there. The texts are gathered before Clear removes their source.
  if (FName->SelectPlatformAndEncoding(1, 0))
    for (TNameType id : ids)
      if (id != TNameType::ntFontIdentifier && texts[id].empty()) texts[id] = FName->GetName(id);
  FName->Clear();
  FName->SelectPlatformAndEncoding(3, 1);
  for (TNameType id : {TNameType::ntCopyRight, TNameType::ntFamilyName, TNameType::ntSubFamilyName,
                       TNameType::ntFontIdentifier, TNameType::ntFullFontName, TNameType::ntPostscriptName})
    FName->AddName(id, texts[id]);
}

void TTrueTypeSfntWrapper::CreateSubset(const TTrueTypeSubsetFontData& SubsetData) {
  // An empty glyph list can mean no subtable or no used code. This flag tells them apart: in the
  // second case every glyph is emptied.
  const bool hasSubtable = std::any_of(std::begin(kSubsetLookups), std::end(kSubsetLookups),
                                       [this](const TSubsetLookup& l) { return FCmap->ExistCmap(l.Platform, l.Encoding); });
  std::vector<int32_t> glyphs = GetUsedGlyphIndex(SubsetData);
  // Without a subtable to tell the used glyphs, the glyphs stay as they are.
  if (hasSubtable) {
    GetCompositeGlyphIndex(glyphs);
    RemoveUnusedGlyphsFromGlyphTable(glyphs);
  }
  MinimizeNameTable();
}

// The glyph table's bytes end where loca's last offset says: bytes behind it would become the start of the
// appended glyph. A glyph with data is padded, so that the next one starts on a multiple of 4.
void TTrueTypeSfntWrapper::AppendGlyphData(const std::string& AGlyph) {
  const int32_t last = FLoca->GetOffsetCount() - 1;
  std::string data(FGlyph->GetGlyphdata().substr(0, last >= 0 ? FLoca->GetOffset(last) : 0));
  // Data shorter than loca's last offset is filled with zeros, so the new glyph still begins
  // exactly where that offset points.
  if (last >= 0) data.resize(FLoca->GetOffset(last), '\0');
  data += AGlyph;
  if (!AGlyph.empty()) PadGlyphDataTo4(data);
  TMemoryStream stream(std::move(data));
  FGlyph->LoadGlyphDataFromStream(stream);
}

// Takes x, y pairs as one contour and returns the new glyph's number. With 2048 units per em in
// the font and 1000 in AUnitsPerEM, 500 becomes 1024; y is then shifted by the unscaled descender.
// An AUnitsPerEM of 0 means no scaling, and points without a flag count as off the curve.
int32_t TTrueTypeSfntWrapper::AddGlyph(const std::vector<int32_t>& ACoords, const std::vector<bool>& AOnCurveFlags,
                                       int32_t AUnitsPerEM) {
  const double scale = AUnitsPerEM != 0 ? static_cast<double>(FHeadTable->FUnitsPerEm) / AUnitsPerEM : 1.0;
  const size_t points = ACoords.size() / 2;
  TSimpleGlyphData glyph;
  glyph.SetNumberOfContours(1);
  glyph.FNumberOfContours = 1;
  int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  for (size_t k = 0; k < points; ++k) {
    const auto x = static_cast<int32_t>(std::nearbyint(scale * ACoords[2 * k]));
    const auto y = static_cast<int32_t>(std::nearbyint(scale * ACoords[2 * k + 1] + FHhea->FDescender));
    // The first point sets the box; starting from 0 would always pull the origin into it.
    xMin = k ? std::min(xMin, x) : x;
    xMax = k ? std::max(xMax, x) : x;
    yMin = k ? std::min(yMin, y) : y;
    yMax = k ? std::max(yMax, y) : y;
    const bool onCurve = k < AOnCurveFlags.size() && AOnCurveFlags[k];
    glyph.GetItem(0)->FPoints.push_back({static_cast<uint8_t>(onCurve ? 1 : 0), static_cast<int16_t>(x), static_cast<int16_t>(y)});
  }
  glyph.FxMin = static_cast<int16_t>(xMin);
  glyph.FyMin = static_cast<int16_t>(yMin);
  glyph.FxMax = static_cast<int16_t>(xMax);
  glyph.FyMax = static_cast<int16_t>(yMax);
  TMemoryStream bytes;
  glyph.SaveToStream(bytes);
  // Must run before loca grows, since the append position is loca's last offset.
  AppendGlyphData(bytes.Data());
  const int32_t index = FMaxp->FNumGlyphs;
  ++FMaxp->FNumGlyphs;
  FGlyph->FGlyphCount = FMaxp->FNumGlyphs;
  FHmtx->SetNumGlyphs(FMaxp->FNumGlyphs);
  FHmtx->SetMetric(index, PackMetric(static_cast<uint16_t>(xMax), 0));
  // The former last offset becomes the new glyph's start, and the added one marks its end.
  FLoca->SetOffsetCount(FLoca->GetOffsetCount() + 1);
  FLoca->SetOffset(FLoca->GetOffsetCount() - 1, static_cast<uint32_t>(FGlyph->GetGlyphdata().size()));
  return index;
}

// Returns the copy's number, or 0 if AGlyphIndex has no pair of offsets in loca.
int32_t TTrueTypeSfntWrapper::CopyGlyph(int32_t AGlyphIndex) {
  if (FLoca->GetOffsetCount() <= 1 || AGlyphIndex < 0 || AGlyphIndex >= FLoca->GetOffsetCount() - 1) return 0;
  const uint32_t start = FLoca->GetOffset(AGlyphIndex), end = FLoca->GetOffset(AGlyphIndex + 1);
  const std::string_view old = FGlyph->GetGlyphdata();
  // Limits the copy to bytes that exist: offsets 100 to 180 in 150 bytes of data give 50.
  uint32_t length = end > start && start <= old.size() ? std::min<uint32_t>(end - start, static_cast<uint32_t>(old.size() - start)) : 0;
  // A glyph without contours is written without data, which a sanitizer reads as an empty box.
  if (length >= 2 && old[start] == 0 && old[start + 1] == 0) length = 0;
  // The bytes are copied out first because AppendGlyphData replaces the glyph data; old must not
  // be used after this call.
  AppendGlyphData(std::string(old.substr(start, length)));
  // Compares with the glyph count before it is raised, so a name is added only if there was one
  // for each glyph.
  if (FPost->FVersion == 0x00020000 && FPost->GetNameCount() == FMaxp->FNumGlyphs)
    FPost->AddGlyphName(FPost->GetGlyphname(AGlyphIndex));
  ++FMaxp->FNumGlyphs;
  FGlyph->FGlyphCount = FMaxp->FNumGlyphs;
  FHmtx->SetNumGlyphs(FMaxp->FNumGlyphs);
  FHmtx->SetMetric(FMaxp->FNumGlyphs - 1, FHmtx->GetMetric(AGlyphIndex));
  FLoca->SetOffsetCount(FMaxp->FNumGlyphs + 1);
  FLoca->SetOffset(FMaxp->FNumGlyphs, static_cast<uint32_t>(FGlyph->GetGlyphdata().size()));
  return FMaxp->FNumGlyphs - 1;
}

}  // namespace vl
