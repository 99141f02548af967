#include "pdf/core/PDF.ExtGState.h"

#include <cmath>

namespace vl {

namespace {

bool Within(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

}  // namespace

void TPSExtendedGraphicState::Assign(const TPsGraphicStateParams& Source) {
  static_cast<TPsGraphicStateParams&>(*this) = Source;
}

bool TPSExtendedGraphicState::IsEqualExtended(const TPSExtendedGraphicState& Other) const {
  return Within(GetConstantAlphaFill(), Other.GetConstantAlphaFill(), 0.01) &&
         Within(GetConstantAlphaStroke(), Other.GetConstantAlphaStroke(), 0.01) &&
         GetAlphaIsShape() == Other.GetAlphaIsShape() && GetFillOverprint() == Other.GetFillOverprint() &&
         GetStrokeOverprint() == Other.GetStrokeOverprint() && GetOverPrintMode() == Other.GetOverPrintMode() &&
         GetStrokeAdjustment() == Other.GetStrokeAdjustment() && GetBlendMode() == Other.GetBlendMode() &&
         GetSoftmaskResourceID() == Other.GetSoftmaskResourceID() &&
         GetBlackGenerationFunctionResourceID() == Other.GetBlackGenerationFunctionResourceID() &&
         GetUnderColorRemovalResourceID() == Other.GetUnderColorRemovalResourceID() &&
         GetTransferFunctionResourceID() == Other.GetTransferFunctionResourceID() &&
         GetHalftoneResourceID() == Other.GetHalftoneResourceID() &&
         Within(GetSmoothnessTolerance(), Other.GetSmoothnessTolerance(), 0.001) &&
         GetTextKnockout() == Other.GetTextKnockout();
}

bool TPSExtendedGraphicState::IsEqual(const TPSExtendedGraphicState& Other) const {
  return IsEqualExtended(Other) && GetRenderingIntent() == Other.GetRenderingIntent() &&
         Within(GetFlatnessTolerance(), Other.GetFlatnessTolerance(), 0.001);
}

bool TPSExtendedGraphicState::IsDefault() const { return IsEqual(TPSExtendedGraphicState()); }

bool TPSExtendedGraphicState::IsOutputEminent() const {
  const bool invisible = Within(GetConstantAlphaFill(), 1.0, 0.001) && Within(GetConstantAlphaStroke(), 1.0, 0.001) &&
                         GetBlendMode() == TPdfBlendMode::bmNormal &&
                         GetRenderingIntent() == TPsRenderingIntent::riRelativeColorimetric &&
                         GetSoftmaskResourceID() == -1;
  return !invisible;
}

}  // namespace vl
