#include "pdf/core/PDF.ExtGState.h"

#include <cmath>

#include "pdf/core/PDF.GraphicStateBase.h"

namespace vl {

namespace {

bool Within(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

}  // namespace

void TPSExtendedGraphicState::Assign(const TPsGraphicStateParams& Source) {
  FConstantAlphaFill = Source.GetConstantAlphaFill();
  FConstantAlphaStroke = Source.GetConstantAlphaStroke();
  FAlphaIsShape = Source.GetAlphaIsShape();
  FFillOverprint = Source.GetFillOverprint();
  FStrokeOverprint = Source.GetStrokeOverprint();
  FOverPrintMode = Source.GetOverPrintMode();
  FSoftmaskResourceID = Source.GetSoftmaskResourceID();
  FStrokeAdjustment = Source.GetAutoStrokeAdjustment();
  FBlendMode = Source.GetBlendMode();
  FRenderingIntent = Source.GetRenderingIntent();
  FBlackGenerationFunctionResourceID = Source.GetBlackGenerationFunctionResourceID();
  FUnderColorRemovalResourceID = Source.GetUnderColorRemovalResourceID();
  FTransferFunctionResourceID = Source.GetTransferFunctionResourceID();
  FHalftoneResourceID = Source.GetHalftoneResourceID();
  FFlatnessTolerance = Source.GetFlatnessTolerance();
  FSmoothnessTolerance = Source.GetSmoothnessTolerance();
  FTextKnockout = Source.GetTextKnockout();
}

bool TPSExtendedGraphicState::IsEqualExtended(const TPSExtendedGraphicState& Other) const {
  return Within(FConstantAlphaFill, Other.FConstantAlphaFill, 0.01) &&
         Within(FConstantAlphaStroke, Other.FConstantAlphaStroke, 0.01) && FAlphaIsShape == Other.FAlphaIsShape &&
         FFillOverprint == Other.FFillOverprint && FStrokeOverprint == Other.FStrokeOverprint &&
         FOverPrintMode == Other.FOverPrintMode && FStrokeAdjustment == Other.FStrokeAdjustment &&
         FBlendMode == Other.FBlendMode && FSoftmaskResourceID == Other.FSoftmaskResourceID &&
         FBlackGenerationFunctionResourceID == Other.FBlackGenerationFunctionResourceID &&
         FUnderColorRemovalResourceID == Other.FUnderColorRemovalResourceID &&
         FTransferFunctionResourceID == Other.FTransferFunctionResourceID &&
         FHalftoneResourceID == Other.FHalftoneResourceID &&
         Within(FSmoothnessTolerance, Other.FSmoothnessTolerance, 0.001) && FTextKnockout == Other.FTextKnockout;
}

bool TPSExtendedGraphicState::IsEqual(const TPSExtendedGraphicState& Other) const {
  return IsEqualExtended(Other) && FRenderingIntent == Other.FRenderingIntent &&
         Within(FFlatnessTolerance, Other.FFlatnessTolerance, 0.001);
}

bool TPSExtendedGraphicState::IsDefault() const { return IsEqual(TPSExtendedGraphicState()); }

bool TPSExtendedGraphicState::IsOutputEminent() const {
  const bool invisible = Within(FConstantAlphaFill, 1.0, 0.001) && Within(FConstantAlphaStroke, 1.0, 0.001) &&
                         FBlendMode == TPdfBlendMode::bmNormal &&
                         FRenderingIntent == TPsRenderingIntent::riRelativeColorimetric &&
                         FSoftmaskResourceID == -1;
  return !invisible;
}

}  // namespace vl
