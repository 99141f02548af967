// The device's life cycle, page set-up, mapping, colours, path conversion, fills and span callbacks.
#include "export/image/PDF.Bitmap32OutputDevice.h"

#include <algorithm>
#include <cmath>

#include "pdf/core/PDF.Catalog.h"
#include "pdf/core/PDF.Document.h"
#include "pdf/interactive/PDF.OptionalContent.h"
#include "platform/KV_SysUtils.h"
#include "platform/PdfGraphic.h"
#include "platform/PdfProgress.h"
#include "platform/TranslateFmtStr.h"
#include "raster/RasterLib_PolygonsEx.h"
#include "raster/RasterLib_VectorUtils.h"
#include "render/PS.ColorRecord.h"
#include "render/PS.GraphicState.h"

namespace vl {

// The product applies M first and this matrix second. If M scales by 2 and this one moves by 5,
// the result has A = 2 and E = 5 and takes x = 3 to 11; the other order would give 16.
TBitmap32OutputDevice::TMatrix TBitmap32OutputDevice::TMatrix::After(const TMatrix& M) const {
  return {M.A * A + M.B * C, M.A * B + M.B * D, M.C * A + M.D * C,
          M.C * B + M.D * D, M.E * A + M.F * C + E, M.E * B + M.F * D + F};
}

bool TBitmap32OutputDevice::TMatrix::IsFinite() const {
  for (double v : {A, B, C, D, E, F})
    if (!std::isfinite(v)) return false;
  return true;
}

TBitmap32OutputDevice::TBitmap32OutputDevice() {
  RenderType3Options = {TRenderType3Option::roRenderAsGlyph};
  FBackdropColor = 0xFFFFFFFFu;
  FSupportsSoftmask = true;
  FGlyphOutlineCache = CreateGlyphOutlineCache();
  // The device keeps a bitmap of its own, so FBitmap32 points to one even before a caller sets a
  // target.
  FOwnBitmap32 = std::make_unique<TBitmap32>();
  FBitmap32 = FOwnBitmap32.get();
  FClipBitmap.SetDrawMode(TDrawMode::dmOpaque);
  SetCallbacks(false);
}

TBitmap32OutputDevice::~TBitmap32OutputDevice() = default;

// The caller's bitmap is only pointed to, never freed here, so it must outlive its use by the
// device. The own bitmap gives up its pixels in either case; null makes it the target again, with
// size 0 x 0.
void TBitmap32OutputDevice::SetBitmap32(TBitmap32* ABitmap) {
  FOwnBitmap32->SetSize(0, 0);
  FBitmap32 = ABitmap ? ABitmap : FOwnBitmap32.get();
}

void TBitmap32OutputDevice::ReportError(const UnicodeString& AText) {
  // Without a progress object the message is dropped.
  if (FProgress) FProgress->RaiseErrorEvent(AText);
}

bool TBitmap32OutputDevice::SizeBitmap(TBitmap32& ABitmap, int64_t AWidth, int64_t AHeight, const char16_t* AWhat) {
  // Negative sides are ruled out first, since two of them would multiply to a positive count. The
  // count is taken in 64 bits because 50000 x 50000 already exceeds an int32. A refused request
  // leaves the bitmap as it was, so callers must look at the result; a side of 0 is accepted.
  if (AWidth < 0 || AHeight < 0 || AWidth * AHeight > MaxBitmapPixels || AWidth > INT32_MAX || AHeight > INT32_MAX) {
    ReportError(TranslateFormat(u"Bitmap zu groß: %s mit %s x %s Pixeln wird nicht gezeichnet.",
                                {UnicodeString(AWhat), IntToStr(AWidth), IntToStr(AHeight)}));
    return false;
  }
  ABitmap.SetSize(static_cast<int32_t>(AWidth), static_cast<int32_t>(AHeight));
  return true;
}

// Puts the device back to the state of an empty page. Several buffers take their size from the
// bitmap's width here, so the bitmap must have its final size before BeginPage calls this.
void TBitmap32OutputDevice::Initialize() {
  const int32_t w = FBitmap32->GetWidth();
  // The coverage array is made by the first clip that needs it.
  ReleaseClipValues();
  FPdfBlendFunctions.SetMaxLineLength(w);
  FPdfBlendFunctions.SetConstantAlpha(65536);
  FPdfBlendFunctions.SetIsolated(false);
  FPdfBlendFunctions.SetKnockout(false);
  // One row of zeros, as long as the widest span; SetSpanMasks uses it where the clip has no
  // coverage to offer.
  FSpanValues.assign(static_cast<size_t>(w), 0);
  FCTM = FUserToDeviceTF = FClipUserToDeviceTF = FClipTextToDeviceTF = FTextToDeviceTF = FTextToUserTF = TMatrix();
  FBlendmode = TPdfBlendMode::bmNormal;
  FPdfBlendFunctions.SetBlendMode(FBlendmode);
  // Size 0 and ID -1 make the first UpdateFont of the page load its font and build the text
  // matrices, even if it is the font that the last page ended with.
  FFontSize = 0;
  FFontID = -1;
  FCurrentFont.reset();
  FGlyphOutlineCache->UpdateFont(u"", {});
  FUseRectAsTextline = false;
  FFillOpacity = FStrokeOpacity = 255;
  FFillOpaque = FStrokeOpaque = false;
  FClipTextOutlines.clear();
  FClipPathChanged = false;
  FBitmap32->ResetClipRect();
  FClippathstack.Clear();
  FHasClipPath = false;
  FRenderTransparencyStack = false;
  FTransparencyGroupStack.Clear();
  FSoftmaskStack.Clear();
  FTransparencyGroup = nullptr;
  FTransparencyGroupOffset = {0, 0};
  FCurrentSoftmask = nullptr;
  FSoftmaskLine.assign(static_cast<size_t>(w), 0);
  FSkippedGroups = FSkippedMasks = 0;
  FNestingReported = false;
  // Stack and counter belong together: the counter is the number of true entries. Both are cleared
  // here because a page may end with sequences still open.
  FMarkedSequences.clear();
  FHiddenSequences = 0;
  // No transparency group is open at the start of a page, so spans go straight to the bitmap.
  SetCallbacks(false);
}

// Marked content matters to this device only when the document has optional content groups;
// without a document, a catalog or any group the answer is false.
bool TBitmap32OutputDevice::IncludeMarkedContent() {
  TPdfOptionalContent* content =
      FDocument && FDocument->GetCatalog() ? FDocument->GetCatalog()->GetOCProperties() : nullptr;
  return content && content->GetOCGCount() > 0;
}

void TBitmap32OutputDevice::BeginMarkedContentSequence(TPSGraphicState&, const RawByteString&) {
  // A sequence without properties hides nothing, yet it needs an entry, or its end would pop the
  // entry of the sequence around it.
  FMarkedSequences.push_back(false);
}

void TBitmap32OutputDevice::BeginMarkedContentSequenceProps(TPSGraphicState&, const RawByteString&, TPdfBaseObject*,
                                                            bool AContentDisabled) {
  FMarkedSequences.push_back(AContentDisabled);
  // Counting the hidden levels keeps nesting right: with a hidden outer and a visible inner
  // sequence, the count stays 1 when the inner one ends and falls to 0 only with the outer one.
  if (AContentDisabled) ++FHiddenSequences;
}

void TBitmap32OutputDevice::EndMarkedContentSequence(TPSGraphicState&) {
  // An end without a beginning is ignored, so the counter cannot fall below zero.
  if (FMarkedSequences.empty()) return;
  if (FMarkedSequences.back()) --FHiddenSequences;
  FMarkedSequences.pop_back();
}

// Chooses where the spans of fills, strokes and images go: through the group's alpha and shape
// arrays, or directly onto the bitmap. All three change together, since a mix would leave part of
// the content out of the group. The callbacks hold this pointer, so a copied or moved device would
// still call the old object.
void TBitmap32OutputDevice::SetCallbacks(bool AGroup) {
  using namespace std::placeholders;
  if (AGroup) {
    FPolygonFiller.FOnFillLine = std::bind(&TBitmap32OutputDevice::GroupFill, this, _1, _2, _3, _4, _5);
    FStrokeFiller.FOnFillLine = std::bind(&TBitmap32OutputDevice::GroupStroke, this, _1, _2, _3, _4, _5);
    FRenderImageCallback = std::bind(&TBitmap32OutputDevice::GroupImage, this, _1, _2, _3, _4, _5);
  } else {
    FPolygonFiller.FOnFillLine = std::bind(&TBitmap32OutputDevice::BasicFill, this, _1, _2, _3, _4, _5);
    FStrokeFiller.FOnFillLine = std::bind(&TBitmap32OutputDevice::BasicStroke, this, _1, _2, _3, _4, _5);
    FRenderImageCallback = std::bind(&TBitmap32OutputDevice::BasicImage, this, _1, _2, _3, _4, _5);
  }
}

void TBitmap32OutputDevice::SetPageOffset(double dx, double dy) {
  // The page offset uses the same member as the offset of transparency groups, so setting one
  // replaces the other.
  FTransparencyGroupOffset = {static_cast<float>(dx), static_cast<float>(dy)};
  SetOffsetTransforms();
}

// Derives the clip matrix and the drawing matrix from FCTM; only the drawing matrix receives the
// offset. With an offset of -100, -50 a point that FCTM puts at 120, 60 is drawn at 20, 10. It
// must run after each change of FCTM or of the offset, or the two matrices go stale.
void TBitmap32OutputDevice::SetOffsetTransforms() {
  FClipUserToDeviceTF = FCTM;
  FUserToDeviceTF = FCTM;
  FUserToDeviceTF.E += FTransparencyGroupOffset.X;
  FUserToDeviceTF.F += FTransparencyGroupOffset.Y;
}

void TBitmap32OutputDevice::BeginPage(TPSGraphicState&, const TBounds& APageBounds, int32_t Rotate, double,
                                      double) {
  FBitmap32->SetDrawMode(TDrawMode::dmOpaque);
  // The reset must come before the page clip is pushed further down, because it empties the clip
  // stack.
  Initialize();
  TPdfRect bounds{APageBounds.Left, APageBounds.Top, APageBounds.Right, APageBounds.Bottom};
  // A quarter turn swaps the sides of the page: bounds of 0, 0, 600, 800 become 0, 0, 800, 600
  // before they are compared with the clip rectangle.
  if (Rotate != 0 && Rotate != 180) bounds = {bounds.Top, bounds.Left, bounds.Bottom, bounds.Right};
  const TPdfRect clip = NormalizeRect(FPageClipRect);
  bounds = NormalizeRect(bounds);
  auto near = [](double a, double b) { return std::fabs(a - b) <= 0.0001; };
  // A clip rectangle equal to the whole page, within 0.0001 on each side, hides nothing. Returning
  // here leaves the clip stack empty and spares the coverage array.
  if (near(clip.Left, bounds.Left) && near(clip.Right, bounds.Right) && near(clip.Top, bounds.Top) &&
      near(clip.Bottom, bounds.Bottom))
    return;
  const float l = static_cast<float>(FPageClipRect.Left), t = static_cast<float>(FPageClipRect.Top),
              r = static_cast<float>(FPageClipRect.Right), b = static_cast<float>(FPageClipRect.Bottom);
  auto level = std::make_unique<TClippathStackItem>();
  level->AddClipPath({{{l, t}, {r, t}, {r, b}, {l, b}, {l, t}}}, TPdfClipMode::pcmWinding);
  FClippathstack.Push(std::move(level));
  // The flag only marks the clip as pending. Its coverage is worked out when something is about to
  // be painted, as DrawChar does through ProcessClip.
  FClipPathChanged = true;
}

// Groups still open are ended first, since their content must reach the page bitmap before the
// background is put behind it. Each EndTargetGroup has to move FTransparencyGroup on, or the loop
// would not end.
void TBitmap32OutputDevice::EndPage(int32_t) {
  while (FTransparencyGroup) EndTargetGroup(nullptr);
  // The clip coverage is as large as the page: it is made again by the next page that clips, not held
  // while the page's file is written.
  ReleaseClipValues();
  FHasClipPath = false;
  // With this backdrop value no background is composited and the bitmap keeps its alpha.
  if (FBackdropColor == 0x1FFFFFFFu) return;
  const int32_t w = FBitmap32->GetWidth();
  for (int32_t y = 0; y < FBitmap32->GetHeight(); ++y)
    FPdfBlendFunctions.CompositeGroupWithBackground(FBitmap32->GetScanLine(y), w, FBackdropColor);
  FBitmap32->ResetAlpha();
}

void TBitmap32OutputDevice::UpdateCTM(TPSGraphicState& AGraphicState, double, double, double, double, double,
                                      double) {
  // The whole matrix is read from the graphic state and the six arguments are not used. Text
  // matrices are not rebuilt here; DrawChar combines them with the new FUserToDeviceTF for each
  // glyph.
  const TCTM& m = AGraphicState.GetCTM();
  FCTM = {m[0], m[1], m[2], m[3], m[4], m[5]};
  SetOffsetTransforms();
}

void TBitmap32OutputDevice::UpdateFillColor(TPSGraphicState& AGraphicState) {
  ConvertPsColorToPostscriptColor(FColorRenderer, AGraphicState.GetFillColor(), AGraphicState.GetFillColorSpace(),
                                  FFillColor, AGraphicState.GetFillColorSpaceResourceID());
  // The span callbacks read this member each time they run, so a new colour takes effect without
  // binding them again.
  FFillColor32 = Color32(FFillColor.RGB);
}

void TBitmap32OutputDevice::UpdateStrokeColor(TPSGraphicState& AGraphicState) {
  ConvertPsColorToPostscriptColor(FColorRenderer, AGraphicState.GetStrokeColor(), AGraphicState.GetStrokeColorSpace(),
                                  FStrokeColor, AGraphicState.GetStrokeColorSpaceResourceID());
  FStrokeColor32 = Color32(FStrokeColor.RGB);
}

namespace {

// Turns an alpha of 0 to 1 into a byte by cutting off the fraction: 0.5 gives 127 and 1 gives 255.
// The negated comparison sends NaN to 0 along with negative values, and the cap at 1 comes before
// the cast, which would otherwise be out of range.
uint8_t OpacityByte(double AAlpha) {
  if (!(AAlpha > 0)) return 0;
  return static_cast<uint8_t>(std::min(AAlpha, 1.0) * 255);
}

}  // namespace

void TBitmap32OutputDevice::UpdateStrokeOpacity(TPSGraphicState& AGraphicState) {
  FStrokeOpacity = OpacityByte(AGraphicState.GetConstantAlphaStroke());
  RecomputeOpaque();
}

void TBitmap32OutputDevice::UpdateFillOpacity(TPSGraphicState& AGraphicState) {
  FFillOpacity = OpacityByte(AGraphicState.GetConstantAlphaFill());
  RecomputeOpaque();
}

void TBitmap32OutputDevice::UpdateBlendMode(TPSGraphicState& AGraphicState) {
  FBlendmode = AGraphicState.GetBlendMode();
  FPdfBlendFunctions.SetBlendMode(FBlendmode);
  RecomputeOpaque();
}

// No fill or stroke bypasses compositing on this device.
void TBitmap32OutputDevice::RecomputeOpaque() { FFillOpaque = FStrokeOpaque = false; }

// Paths.

namespace {

TFloatPoint FloatPointOf(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// The end point moved on along its tangent away from the control point; nothing when they meet.
bool DirectionPoint(double ex, double ey, double cx, double cy, TFloatPoint& APoint) {
  const double dx = ex - cx, dy = ey - cy;
  double k;
  if (std::fabs(dx) < 1e-5)
    k = std::fabs(dy);
  else if (std::fabs(dy) < 1e-5)
    k = std::fabs(dx);
  else
    k = std::sqrt(dy * dy / (dx * dx));
  // Negated so that a NaN also yields no point, and tested before the divisions below, which need
  // a k above zero.
  if (!(k > 1e-5)) return false;
  APoint = FloatPointOf(ex + dx / (k * 10000), ey + dy / (k * 10000));
  return true;
}

bool DiffersFrom(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) > 1e-6 || std::fabs(y1 - y2) > 1e-6;
}

// Flattens one subpath into a polygon. A curve flag at index j marks a group of three points, two
// controls and the end, which together with point j - 1 form the Bezier curve. Four points with
// the flag at 1 use indices 0 to 3, and j then moves from 1 to 4.
TArrayOfFloatPoint SubPathPolygon(const TPSSubPath& S, float AScale) {
  TArrayOfFloatPoint points;
  const int32_t n = S.GetNumPoints();
  if (n < 2) return points;
  points.reserve(64);
  TFloatPoint extra;
  // Where the subpath starts with a curve, a point just before the start gives the line its exact
  // tangent there, so the cap is not turned by the first flattened chord. If the control point
  // lies on the start there is no tangent, and no point is added.
  if (S.getCurve(1) && DiffersFrom(S.getX(1), S.getY(1), S.getX(0), S.getY(0)) &&
      DirectionPoint(S.getX(0), S.getY(0), S.getX(1), S.getY(1), extra))
    points.push_back(extra);
  points.push_back(FloatPointOf(S.getX(0), S.getY(0)));
  int32_t j = 1;
  while (j < n) {
    // A curve flag without two more points after it cannot form a Bezier curve; such points are
    // joined by straight lines.
    if (S.getCurve(j) && j + 2 < n) {
      const TPdfShape curve{TPdfLineType::ltBezier,
                            {S.getX(j - 1), S.getY(j - 1)},
                            {S.getX(j), S.getY(j)},
                            {S.getX(j + 1), S.getY(j + 1)},
                            {S.getX(j + 2), S.getY(j + 2)}};
      TPdfBezierPoints flattened;
      BezierToPoints(curve, flattened, AScale);
      // The first flattened point is the curve's start, which is already in the list.
      for (size_t k = 1; k < flattened.size(); ++k)
        points.push_back(FloatPointOf(flattened[k].Point.X, flattened[k].Point.Y));
      j += 3;
    } else {
      points.push_back(FloatPointOf(S.getX(j), S.getY(j)));
      ++j;
    }
  }
  // The loop ends with j equal to n, so this is the index of the final point. If a curve ends
  // there, the point before it is its second control point, and the tangent at the end is extended
  // in the same way as at the start.
  const int32_t last = j - 1;
  if (last > 2 && S.getCurve(last - 1) &&
      DiffersFrom(S.getX(last), S.getY(last), S.getX(last - 1), S.getY(last - 1)) &&
      DirectionPoint(S.getX(last), S.getY(last), S.getX(last - 1), S.getY(last - 1), extra))
    points.push_back(extra);
  // A line from a point to itself has no direction and could not be outlined. Moving the end a
  // little, from 10, 10 to 10.005, 10.005, lets it appear as a dot.
  if (points.size() == 2 && IsDuplicatePoint(points[0], points[1])) {
    points[1].X += 0.005f;
    points[1].Y += 0.005f;
  }
  return points;
}

}  // namespace

// Gives one polygon per subpath, in the same order. A subpath of fewer than two points becomes an
// empty polygon instead of being left out, because StrokeInternal uses the polygon's index to ask
// the subpath whether it is closed.
TArrayOfArrayOfFloatPoint TBitmap32OutputDevice::ConvertPsPathToFloatPointArray(TPSGraphicState& AGraphicState) const {
  TArrayOfArrayOfFloatPoint result;
  const TPSPath* path = AGraphicState.GetPath();
  if (!path) return result;
  // The zoom decides how finely curves are flattened. On a page turned by 90 degrees A is 0 and B
  // carries the scale; if neither is usable the scale is 1.
  double scale = std::fabs(FUserToDeviceTF.A);
  if (scale < 1e-6) scale = std::fabs(FUserToDeviceTF.B);
  if (scale < 1e-6 || !std::isfinite(scale)) scale = 1;
  for (int32_t i = 0; i < path->getNumSubpaths(); ++i)
    result.push_back(SubPathPolygon(*path->SubpathList(i), static_cast<float>(scale)));
  return result;
}

// Maps polygons to another space and leaves out those that cannot be drawn: empty ones, and those
// with any point that is NaN or beyond MaxPixelCoordinate. A polygon is dropped whole, not
// shortened, so the result can have fewer entries than the input and its indices need not match.
TArrayOfArrayOfFloatPoint TBitmap32OutputDevice::MapPolygons(const TArrayOfArrayOfFloatPoint& APolygons,
                                                             const TMatrix& AMatrix) {
  TArrayOfArrayOfFloatPoint result;
  result.reserve(APolygons.size());
  for (const TArrayOfFloatPoint& polygon : APolygons) {
    TArrayOfFloatPoint mapped;
    mapped.reserve(polygon.size());
    bool valid = !polygon.empty();
    for (const TFloatPoint& p : polygon) {
      double x, y;
      AMatrix.Map(p.X, p.Y, x, y);
      if (!(std::fabs(x) <= MaxPixelCoordinate && std::fabs(y) <= MaxPixelCoordinate)) {
        valid = false;
        break;
      }
      mapped.push_back(FloatPointOf(x, y));
    }
    if (valid) result.push_back(std::move(mapped));
  }
  return result;
}

void TBitmap32OutputDevice::FillPolygons(const TArrayOfArrayOfFloatPoint& APixels, TPolyFillMode AMode,
                                         TCustomPolygonFiller& AFiller) {
  // An empty bitmap has no rows to scan, so nothing is passed on to the rasterizer.
  if (APixels.empty() || FBitmap32->Empty()) return;
  PolyPolygonFS(*FBitmap32, APixels, AFiller, AMode);
}

// Fills and strokes share one blend object, so the alpha is set again before each of them. The
// clip is brought up to date first, because the span callbacks read its coverage while the
// polygons are scanned.
void TBitmap32OutputDevice::FillPath(TPSGraphicState& AGraphicState, TPolyFillMode AMode) {
  UpdateClip();
  FPdfBlendFunctions.SetConstantAlpha(FFillOpacity * 256);
  FillPolygons(MapPolygons(ConvertPsPathToFloatPointArray(AGraphicState), FUserToDeviceTF), AMode, FPolygonFiller);
}

void TBitmap32OutputDevice::Fill(TPSGraphicState& AGraphicState) { FillPath(AGraphicState, TPolyFillMode::pfWinding); }

void TBitmap32OutputDevice::EoFill(TPSGraphicState& AGraphicState) {
  FillPath(AGraphicState, TPolyFillMode::pfAlternate);
}

// The stroke comes second so that the inner half of the line covers the edge of the fill.
void TBitmap32OutputDevice::FillStroke(TPSGraphicState& AGraphicState) {
  Fill(AGraphicState);
  Stroke(AGraphicState);
}

void TBitmap32OutputDevice::EoFillStroke(TPSGraphicState& AGraphicState) {
  EoFill(AGraphicState);
  Stroke(AGraphicState);
}

// Span callbacks.

void TBitmap32OutputDevice::SetSpanMasks(int32_t DstX, int32_t DstY, int32_t Length, const uint32_t* Coverage,
                                         bool AsShape) {
  TPdfBlendFunctions2& blend = FPdfBlendFunctions;
  if (FHasClipPath) {
    // Clip coverage is stored row by row at the bitmap's width: at a width of 100, the span at 5,
    // 2 begins at index 205. The end is checked as well as the start, because the blend object
    // reads Length values from there.
    const size_t at = static_cast<size_t>(DstX) + static_cast<size_t>(DstY) * static_cast<size_t>(FBitmap32->GetWidth());
    if (at + static_cast<size_t>(Length) <= FClipValues.size()) {
      if (AsShape)
        blend.SetShapeValues(&FClipValues[at], Length);
      else
        blend.SetOpacityValues(&FClipValues[at], Length);
    } else {
      // Where the coverage array does not reach the span, zeros are used, so the span stays
      // unpainted instead of being painted without a clip.
      std::fill(FSpanValues.begin(), FSpanValues.begin() + Length, 0);
      blend.SetOpacityValues(FSpanValues.data(), Length);
    }
  }
  // Fills and strokes bring antialiasing coverage, images do not. Inside a group, clip and
  // coverage count as shape, outside as opacity; the soft mask below counts as opacity in both
  // cases.
  if (Coverage) {
    if (AsShape)
      blend.SetRasterLibShapeValues(Coverage, Length);
    else
      blend.SetRasterLibOpacityValues(Coverage, Length);
  }
  if (FCurrentSoftmask) {
    FillSoftmaskLine(DstX, DstY, Length);
    blend.SetOpacityValues(&FSoftmaskLine[static_cast<size_t>(DstX)], Length);
  }
}

namespace {

// The span's length within the bitmap, 0 when it lies outside.
int32_t SpanLength(const TBitmap32& ABitmap, int32_t DstX, int32_t DstY, int32_t Length) {
  // A span that starts outside the bitmap is dropped whole, not trimmed at its left end.
  if (DstX < 0 || DstY < 0 || DstY >= ABitmap.GetHeight() || DstX >= ABitmap.GetWidth()) return 0;
  // At a bitmap width of 100, a span of 20 pixels from column 95 is cut to 5; a negative length
  // becomes 0.
  return std::clamp(Length, 0, ABitmap.GetWidth() - DstX);
}

}  // namespace

// A fill or stroke span carries coverage and draws Color; an image span carries its source pixels.
void TBitmap32OutputDevice::CompositeSpan(bool AInGroup, PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length,
                                          const uint32_t* AlphaValues, const TColor32* Source, TColor32 Color) {
  // The length is cut before anything else, since the mask rows and the clip array are indexed
  // with it.
  Length = SpanLength(*FBitmap32, DstX, DstY, Length);
  // A group span without an open group has no arrays to write to and is ignored.
  if (Length == 0 || (!AlphaValues && !Source) || (AInGroup && !FTransparencyGroup)) return;
  SetSpanMasks(DstX, DstY, Length, AlphaValues, AInGroup);
  if (AInGroup)
    GroupComposite(Dst, DstX, DstY, Length, Source, Color);
  else if (Source)
    FPdfBlendFunctions.CompositeBasic(Dst, Length, Source);
  else
    FPdfBlendFunctions.CompositeBasic(Dst, Length, Color);
}

void TBitmap32OutputDevice::BasicFill(PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length,
                                      const uint32_t* AlphaValues) {
  if (AlphaValues) CompositeSpan(false, Dst, DstX, DstY, Length, AlphaValues, nullptr, FFillColor32);
}

void TBitmap32OutputDevice::BasicStroke(PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length,
                                        const uint32_t* AlphaValues) {
  if (AlphaValues) CompositeSpan(false, Dst, DstX, DstY, Length, AlphaValues, nullptr, FStrokeColor32);
}

void TBitmap32OutputDevice::BasicImage(PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length,
                                       const uint32_t* Source) {
  // An image brings its own pixels, so the colour passed as 0 is never read.
  if (Source) CompositeSpan(false, Dst, DstX, DstY, Length, nullptr, Source, 0);
}

void TBitmap32OutputDevice::GroupFill(PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length,
                                      const uint32_t* AlphaValues) {
  if (AlphaValues) CompositeSpan(true, Dst, DstX, DstY, Length, AlphaValues, nullptr, FFillColor32);
}

void TBitmap32OutputDevice::GroupStroke(PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length,
                                        const uint32_t* AlphaValues) {
  if (AlphaValues) CompositeSpan(true, Dst, DstX, DstY, Length, AlphaValues, nullptr, FStrokeColor32);
}

void TBitmap32OutputDevice::GroupImage(PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length,
                                       const uint32_t* Source) {
  if (Source) CompositeSpan(true, Dst, DstX, DstY, Length, nullptr, Source, 0);
}

void TBitmap32OutputDevice::GroupComposite(PColor32 Dst, int32_t DstX, int32_t DstY, int32_t Length,
                                           const TColor32* Source, TColor32 Color) {
  TTransparencyGroupStackItem& group = *FTransparencyGroup;
  TBitmap32& backdrop = *group.FBackDrop;
  // DstX and DstY count from the corner of the current bitmap, while the backdrop is addressed
  // from the group's rectangle: with a left edge of 200, column 10 of the group lies over column
  // 210 of the backdrop.
  const int32_t bx = DstX + group.FGroupRect.Left, by = DstY + group.FGroupRect.Top;
  // The backdrop can end before the group's row does, so the length is cut a second time; a start
  // outside the backdrop gives 0.
  Length = std::min(Length, SpanLength(backdrop, bx, by, Length));
  // Alpha and shape follow the current bitmap's rows, not the backdrop's, hence its width and the
  // unshifted DstX and DstY.
  const size_t at = static_cast<size_t>(DstX) + static_cast<size_t>(DstY) * static_cast<size_t>(FBitmap32->GetWidth());
  if (Length == 0 || at + static_cast<size_t>(Length) > group.FGroupAlpha.size()) return;
  TFixed* alpha = &group.FGroupAlpha[at];
  TFixed* shape = &group.FGroupShape[at];
  // Taken only after the checks above, so the pointer refers to a pixel that exists and has Length
  // pixels from there to the end of the row.
  const TColor32* under = backdrop.GetPixelPtr(bx, by);
  if (Source)
    FPdfBlendFunctions.CompositeGroup(Dst, Length, alpha, shape, under, Source);
  else
    FPdfBlendFunctions.CompositeGroup(Dst, Length, alpha, shape, under, Color);
}

namespace {

// The constant exists for its initializer, which registers the device while the program's static
// objects are set up, before main in an ordinary build. If this object file comes from a static
// library and nothing else refers to it, the linker may leave it out, and the format then stays
// unregistered.
const bool Bitmap32DeviceRegistered = [] {
  RegisterOutputDevice(TPdfOutputFormat::ofBitmap32, CreateOutputDevice<TBitmap32OutputDevice>);
  return true;
}();

}  // namespace

}  // namespace vl
