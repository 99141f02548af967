// Text: glyph outlines of the installed font that stands for the PDF font, filled, stroked or
// collected for a clip by the text rendering mode.
#include <algorithm>
#include <cmath>

#include "export/image/PDF.Bitmap32OutputDevice.h"
#include "fonts/Font.FindFont.h"
#include "pdf/core/PDF.FontInterface.h"
#include "render/PS.GraphicState.h"

namespace vl {

namespace {

// The base font name without the "_<object>_<id>" that the font manager appends to subsets.
UnicodeString PlainBaseFontName(UnicodeString AName) {
  // Two rounds take off the two number groups: "Name_12_3" becomes "Name_12" and then "Name". A
  // tail that is empty or holds anything but digits ends the loop, so "My_Font" stays whole, and a
  // name is never cut down to nothing.
  for (int i = 0; i < 2; ++i) {
    const size_t bar = AName.rfind(u'_');
    if (bar == UnicodeString::npos || bar == 0 || bar + 1 == AName.size() ||
        !std::all_of(AName.begin() + static_cast<std::ptrdiff_t>(bar + 1), AName.end(),
                     [](char16_t c) { return c >= u'0' && c <= u'9'; }))
      break;
    AName.erase(bar);
  }
  return AName;
}

}  // namespace

// A font that no installed font stands for (an embedded subset that nothing installed) is drawn
// with the installed font its base name suggests, else with the standard font of its kind, as a
// platform text service does for a name it does not know.
void TBitmap32OutputDevice::UpdateSubstituteFont() {
  UnicodeString name;
  TFontStyles styles = FCurrentFont->GetFontStyles();
  TFontStyles implied;
  if (FindWinFont(PlainBaseFontName(FCurrentFont->GetBasefontname()), name, implied)) {
    // Styles implied by the name are added to those the font reports; none is taken away.
    for (TFontStyle style : {TFontStyle::fsBold, TFontStyle::fsItalic})
      if (implied.Contains(style)) styles.Include(style);
  } else if (FCurrentFont->GetIsFixedPitch() || FCurrentFont->GetFontFlags().Contains(TFontDescriptorFlag::ffFixedPitch)) {
    // Fixed pitch is tested before serif, so a font flagged as both becomes Courier, whose even
    // widths matter more to the layout than its shape.
    name = u"Courier";
  } else if (FCurrentFont->GetFontFlags().Contains(TFontDescriptorFlag::ffSerif)) {
    name = u"Times";
  } else {
    name = u"Helvetica";
  }
  FGlyphOutlineCache->UpdateFont(name, styles);
}

void TBitmap32OutputDevice::UpdateFont(TPSGraphicState& AGraphicState) {
  FCurrentFont = AGraphicState.GetFont();
  if (!FCurrentFont) {
    // With -1 stored, going back to the earlier font loads it again instead of passing for
    // unchanged. The font size is left alone on this path.
    FFontID = -1;
    FGlyphOutlineCache->UpdateFont(u"", {});
    return;
  }
  // The outline cache is told of a font only when the ID changes. The substitute is looked for
  // after the font's own name was tried and the cache found no platform font for it.
  if (FCurrentFont->GetFontID() != FFontID) {
    FGlyphOutlineCache->UpdateFont(FCurrentFont->GetWinFontName(), FCurrentFont->GetFontStyles());
    if (FGlyphOutlineCache->GetHasFont() && !FGlyphOutlineCache->GetHasPlatformFont())
      UpdateSubstituteFont();
    FFontID = FCurrentFont->GetFontID();
  }
  if (FFontSize != AGraphicState.GetFontSize()) {
    // The size must be stored before the call, because UpdateTextMat reads the member and not the
    // graphic state.
    FFontSize = AGraphicState.GetFontSize();
    UpdateTextMat(AGraphicState);
  }
}

void TBitmap32OutputDevice::UpdateTextMat(TPSGraphicState& AGraphicState) {
  // Size 0 would collapse the matrix to a point; the matrices of the last usable size stay in
  // place.
  if (FFontSize == 0) return;
  const double s = FFontSize / 1000, h = AGraphicState.GetHorizScaling();
  const TCTM& tm = AGraphicState.GetTextMatrix();
  // Outlines use 1000 units to the em: at size 12, s is 0.012 and a glyph 500 units wide takes 6
  // text units. Horizontal scaling touches only the x column, and the text rise is added to the
  // vertical translation.
  FTextToUserTF = {tm[0] * s * h, tm[1] * s * h, tm[2] * s, tm[3] * s, tm[4], tm[5] + AGraphicState.GetTextRise()};
  FTextToDeviceTF = FUserToDeviceTF.After(FTextToUserTF);
  FClipTextToDeviceTF = FClipUserToDeviceTF.After(FTextToUserTF);
  FUseRectAsTextline = false;
  if (FRenderQuality == TBitmap32OutputRenderQuality::rqThumbnail) {
    double x0, y0, x1, y1;
    FTextToDeviceTF.Map(0, 0, x0, y0);
    FTextToDeviceTF.Map(0, 1000, x1, y1);
    // In thumbnails an em shorter than 5 pixels is unreadable, so DrawChar draws a bar for each
    // glyph. The height is measured through the full matrix, which also covers rotated text.
    FUseRectAsTextline = std::hypot(x1 - x0, y1 - y0) < 5;
  }
}

void TBitmap32OutputDevice::UpdateHorizScaling(TPSGraphicState& AGraphicState) { UpdateTextMat(AGraphicState); }

// Outlines shown in the clip modes gather from here until EndText hands them on together, so
// nothing may remain from an earlier text object.
void TBitmap32OutputDevice::BeginText(TPSGraphicState&) { FClipTextOutlines.clear(); }

void TBitmap32OutputDevice::EndText(TPSGraphicState&) { AddTextClipPath(); }

TGlyphOutline TBitmap32OutputDevice::GlyphOutline(int32_t CharCode, int32_t Unicode) {
  if (TGlyphOutline stored = FGlyphOutlineCache->LookupOutline(FFontID, Unicode); stored && !stored->empty())
    return stored;
  // An entry can exist and still be empty, so this is asked separately from the lookup above. The
  // width adjustment below writes into the outline itself and must run only when the entry is
  // first made, or it would be applied repeatedly.
  const bool isNew = !FGlyphOutlineCache->LookupOutline(FFontID, Unicode);
  const UnicodeString name = FCurrentFont ? FCurrentFont->GetWinFontName() : UnicodeString();
  const TFontStyles styles = FCurrentFont ? FCurrentFont->GetFontStyles() : TFontStyles{};
  TGlyphOutline outline = FGlyphOutlineCache->AddOutline(FFontID, Unicode, name, styles);
  if (!outline || outline->empty() || !isNew || !FCurrentFont || !FCurrentFont->GetNeedWidthAdjust()) return outline;
  const double k = FCurrentFont->GetAdjustedFontCharacterScale(CharCode);
  // Narrowing is accepted for every font, widening only for those without fixed pitch: 0.9
  // squeezes any glyph, while 1.1 leaves a fixed-pitch glyph as it is. Zero, negative and
  // non-finite factors are ignored.
  if (std::isfinite(k) && k > 0 && (k < 1 || (k > 1 && !FCurrentFont->GetIsFixedPitch())))
    for (TArrayOfFloatPoint& contour : *outline)
      for (TFloatPoint& p : contour) p.X = static_cast<float>(p.X * k);
  return outline;
}

// Modes 0 to 3 are fill, stroke, both and neither; 4 to 7 repeat them and add the outline to the
// clip. The fill comes first so that the stroke lies on top.
void TBitmap32OutputDevice::DrawGlyphOutline(TPSGraphicState& AGraphicState, const TArrayOfArrayOfFloatPoint& AOutline,
                                             int32_t AMode) {
  const bool fill = AMode == 0 || AMode == 2 || AMode == 4 || AMode == 6;
  const bool stroke = AMode == 1 || AMode == 2 || AMode == 5 || AMode == 6;
  if (fill) {
    FPdfBlendFunctions.SetConstantAlpha(FFillOpacity * 256);
    FillPolygons(MapPolygons(AOutline, FTextToDeviceTF), TPolyFillMode::pfWinding, FPolygonFiller);
  }
  if (stroke) {
    FPdfBlendFunctions.SetConstantAlpha(FStrokeOpacity * 256);
    // The stroke gets user-space outlines, because StrokeInternal applies the line width there and
    // maps to the device itself. Passing device points would transform them twice.
    StrokeInternal(AGraphicState, MapPolygons(AOutline, FTextToUserTF), true);
  }
  if (AMode >= 4 && AMode <= 7)
    for (TArrayOfFloatPoint& contour : MapPolygons(AOutline, FClipTextToDeviceTF))
      FClipTextOutlines.push_back(std::move(contour));
}

void TBitmap32OutputDevice::DrawChar(TPSGraphicState& AGraphicState, double X, double Y, int32_t CharCode, int32_t,
                                     int32_t Unicode, int32_t CharWidth) {
  // Backspace, tab, line feed, carriage return and space leave no marks.
  if (Unicode == 8 || Unicode == 9 || Unicode == 10 || Unicode == 13 || Unicode == 32) return;
  const int32_t mode = AGraphicState.GetTextRender();
  // A pending clip must be in force before the glyph paints. Mode 7 paints nothing and only
  // collects outlines, so it can wait.
  if (FClipPathChanged && mode != 7) ProcessClip();
  if (!(std::fabs(FUserToDeviceTF.A) <= 1e8 && std::fabs(FUserToDeviceTF.D) <= 1e8)) return;
  double dx, dy, cx, cy;
  FUserToDeviceTF.Map(X, Y, dx, dy);
  FClipUserToDeviceTF.Map(X, Y, cx, cy);
  // Written as a negated test so that NaN positions are left out together with those too far away.
  if (!(std::fabs(dx) <= MaxPixelCoordinate && std::fabs(dy) <= MaxPixelCoordinate &&
        std::fabs(cx) <= MaxPixelCoordinate && std::fabs(cy) <= MaxPixelCoordinate))
    return;
  // The linear parts follow the current matrix, the translations the glyph origin.
  FTextToDeviceTF = FUserToDeviceTF.After(FTextToUserTF);
  FClipTextToDeviceTF = FClipUserToDeviceTF.After(FTextToUserTF);
  // The products above still carry the translation of the previous glyph, which is overwritten
  // here. X and Y are the glyph origin in user space, already mapped to dx, dy and cx, cy.
  FTextToDeviceTF.E = dx, FTextToDeviceTF.F = dy;
  FTextToUserTF.E = X, FTextToUserTF.F = Y;
  FClipTextToDeviceTF.E = cx, FClipTextToDeviceTF.F = cy;
  // The bar is as wide as the character's advance with its spacing and half an em high. Modes 4 to
  // 7 go on to the real outlines, which the text clip needs.
  if (FUseRectAsTextline && mode >= 0 && mode <= 3) {
    const float right = static_cast<float>(CharWidth + AGraphicState.GetCharacterSpacing());
    FPdfBlendFunctions.SetConstantAlpha(FFillOpacity * 256);
    FillPolygons(MapPolygons({{{0, 0}, {right, 0}, {right, 500}, {0, 500}}}, FTextToDeviceTF), TPolyFillMode::pfWinding,
                 FPolygonFiller);
    return;
  }
  if (!FProcessText || (FDisableNormalText && (mode == 0 || mode == 3))) return;
  const TGlyphOutline outline = GlyphOutline(CharCode, Unicode);
  if (!outline || outline->empty()) return;
  DrawGlyphOutline(AGraphicState, *outline, mode);
}

}  // namespace vl
