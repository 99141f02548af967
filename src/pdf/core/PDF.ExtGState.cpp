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

size_t TPSExtendedGraphicState::ExactValuesHash() const {
  size_t hash = 0;
  auto mix = [&hash](int64_t value) { hash = hash * 1000003u ^ std::hash<int64_t>{}(value); };
  for (int64_t value : {int64_t{GetSoftmaskResourceID()}, int64_t{GetBlackGenerationFunctionResourceID()},
                        int64_t{GetUnderColorRemovalResourceID()}, int64_t{GetTransferFunctionResourceID()},
                        int64_t{GetHalftoneResourceID()}, int64_t{GetOverPrintMode()},
                        static_cast<int64_t>(GetBlendMode()), static_cast<int64_t>(GetRenderingIntent())})
    mix(value);
  mix(GetAlphaIsShape() | GetFillOverprint() << 1 | GetStrokeOverprint() << 2 | GetStrokeAdjustment() << 3 |
      GetTextKnockout() << 4);
  return hash;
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
