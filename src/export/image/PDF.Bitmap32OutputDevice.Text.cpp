// Text: glyph outlines of the installed font that stands for the PDF font, filled, stroked or
// collected for a clip by the text rendering mode.
#include <cmath>

#include "export/image/PDF.Bitmap32OutputDevice.h"
#include "pdf/core/PDF.FontInterface.h"
#include "render/PS.GraphicState.h"

namespace vl {

void TBitmap32OutputDevice::UpdateFont(TPSGraphicState& AGraphicState) {
  FCurrentFont = AGraphicState.GetFont();
  if (!FCurrentFont) {
    FFontID = -1;
    FGlyphOutlineCache->UpdateFont(u"", {});
    return;
  }
  if (FCurrentFont->GetFontID() != FFontID) {
    FGlyphOutlineCache->UpdateFont(FCurrentFont->GetWinFontName(), FCurrentFont->GetFontStyles());
    FFontID = FCurrentFont->GetFontID();
  }
  if (FFontSize != AGraphicState.GetFontSize()) {
    FFontSize = AGraphicState.GetFontSize();
    UpdateTextMat(AGraphicState);
  }
}

void TBitmap32OutputDevice::UpdateTextMat(TPSGraphicState& AGraphicState) {
  if (FFontSize == 0) return;
  const double s = FFontSize / 1000, h = AGraphicState.GetHorizScaling();
  const TCTM& tm = AGraphicState.GetTextMatrix();
  FTextToUserTF = {tm[0] * s * h, tm[1] * s * h, tm[2] * s, tm[3] * s, tm[4], tm[5] + AGraphicState.GetTextRise()};
  FTextToDeviceTF = FUserToDeviceTF.After(FTextToUserTF);
  FClipTextToDeviceTF = FClipUserToDeviceTF.After(FTextToUserTF);
  FUseRectAsTextline = false;
  if (FRenderQuality == TBitmap32OutputRenderQuality::rqThumbnail) {
    double x0, y0, x1, y1;
    FTextToDeviceTF.Map(0, 0, x0, y0);
    FTextToDeviceTF.Map(0, 1000, x1, y1);
    FUseRectAsTextline = std::hypot(x1 - x0, y1 - y0) < 5;
  }
}

void TBitmap32OutputDevice::UpdateHorizScaling(TPSGraphicState& AGraphicState) { UpdateTextMat(AGraphicState); }

void TBitmap32OutputDevice::BeginText(TPSGraphicState&) { FClipTextOutlines.clear(); }

void TBitmap32OutputDevice::EndText(TPSGraphicState&) { AddTextClipPath(); }

TGlyphOutline TBitmap32OutputDevice::GlyphOutline(int32_t CharCode, int32_t Unicode) {
  if (TGlyphOutline stored = FGlyphOutlineCache->LookupOutline(FFontID, Unicode); stored && !stored->empty())
    return stored;
  const bool isNew = !FGlyphOutlineCache->LookupOutline(FFontID, Unicode);
  const UnicodeString name = FCurrentFont ? FCurrentFont->GetWinFontName() : UnicodeString();
  const TFontStyles styles = FCurrentFont ? FCurrentFont->GetFontStyles() : TFontStyles{};
  TGlyphOutline outline = FGlyphOutlineCache->AddOutline(FFontID, Unicode, name, styles);
  if (!outline || outline->empty() || !isNew || !FCurrentFont || !FCurrentFont->GetNeedWidthAdjust()) return outline;
  const double k = FCurrentFont->GetAdjustedFontCharacterScale(CharCode);
  if (std::isfinite(k) && k > 0 && (k < 1 || (k > 1 && !FCurrentFont->GetIsFixedPitch())))
    for (TArrayOfFloatPoint& contour : *outline)
      for (TFloatPoint& p : contour) p.X = static_cast<float>(p.X * k);
  return outline;
}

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
    StrokeInternal(AGraphicState, MapPolygons(AOutline, FTextToUserTF), true);
  }
  if (AMode >= 4 && AMode <= 7)
    for (TArrayOfFloatPoint& contour : MapPolygons(AOutline, FClipTextToDeviceTF))
      FClipTextOutlines.push_back(std::move(contour));
}

void TBitmap32OutputDevice::DrawChar(TPSGraphicState& AGraphicState, double X, double Y, int32_t CharCode, int32_t,
                                     int32_t Unicode, int32_t CharWidth) {
  if (Unicode == 8 || Unicode == 9 || Unicode == 10 || Unicode == 13 || Unicode == 32) return;
  const int32_t mode = AGraphicState.GetTextRender();
  if (FClipPathChanged && mode != 7) ProcessClip();
  if (!(std::fabs(FUserToDeviceTF.A) <= 1e8 && std::fabs(FUserToDeviceTF.D) <= 1e8)) return;
  double dx, dy, cx, cy;
  FUserToDeviceTF.Map(X, Y, dx, dy);
  FClipUserToDeviceTF.Map(X, Y, cx, cy);
  if (!(std::fabs(dx) <= MaxPixelCoordinate && std::fabs(dy) <= MaxPixelCoordinate &&
        std::fabs(cx) <= MaxPixelCoordinate && std::fabs(cy) <= MaxPixelCoordinate))
    return;
  // The linear parts follow the current matrix, the translations the glyph origin.
  FTextToDeviceTF = FUserToDeviceTF.After(FTextToUserTF);
  FClipTextToDeviceTF = FClipUserToDeviceTF.After(FTextToUserTF);
  FTextToDeviceTF.E = dx, FTextToDeviceTF.F = dy;
  FTextToUserTF.E = X, FTextToUserTF.F = Y;
  FClipTextToDeviceTF.E = cx, FClipTextToDeviceTF.F = cy;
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
