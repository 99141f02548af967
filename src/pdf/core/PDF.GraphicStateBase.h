/*
 * Stores rendering parameters behind plain getters and setters and does nothing else with them. No
 * setter checks its value, converts it or touches another field, so a caller that reads numbers
 * from a PDF must bring them into range itself. The initial values stand until a setter is called,
 * and a getter cannot tell a default from the same value set on purpose.
 */
#pragma once
// The transparency, overprint and device parameters of the renderer's graphics state, which an
// extended graphics state record keeps too: both derive from it.
#include <cstdint>

#include "platform/PdfTypes.h"

namespace vl {

// The fields are private, so derived classes too go through the getters and setters. The implicit
// copy takes over all the values, the resource IDs as plain numbers.
class TPsGraphicStateParams {
 public:
  // Virtual, so that deleting a derived object through a pointer to this class runs its own
  // destructor.
  virtual ~TPsGraphicStateParams() = default;

  double GetConstantAlphaFill() const { return FConstantAlphaFill; }
  void SetConstantAlphaFill(double Value) { FConstantAlphaFill = Value; }
  double GetConstantAlphaStroke() const { return FConstantAlphaStroke; }
  void SetConstantAlphaStroke(double Value) { FConstantAlphaStroke = Value; }
  bool GetAlphaIsShape() const { return FAlphaIsShape; }
  void SetAlphaIsShape(bool Value) { FAlphaIsShape = Value; }
  bool GetFillOverprint() const { return FFillOverprint; }
  void SetFillOverprint(bool Value) { FFillOverprint = Value; }
  bool GetStrokeOverprint() const { return FStrokeOverprint; }
  void SetStrokeOverprint(bool Value) { FStrokeOverprint = Value; }
  int32_t GetOverPrintMode() const { return FOverPrintMode; }
  void SetOverPrintMode(int32_t Value) { FOverPrintMode = Value; }
  int32_t GetSoftmaskResourceID() const { return FSoftmaskResourceID; }
  void SetSoftmaskResourceID(int32_t Value) { FSoftmaskResourceID = Value; }
  bool GetAutoStrokeAdjustment() const { return FAutoStrokeAdjustment; }
  void SetAutoStrokeAdjustment(bool Value) { FAutoStrokeAdjustment = Value; }
  TPdfBlendMode GetBlendMode() const { return FBlendMode; }
  void SetBlendMode(TPdfBlendMode Value) { FBlendMode = Value; }
  TPsRenderingIntent GetRenderingIntent() const { return FRenderingIntent; }
  void SetRenderingIntent(TPsRenderingIntent Value) { FRenderingIntent = Value; }
  int32_t GetBlackGenerationFunctionResourceID() const { return FBlackGenerationFunctionResourceID; }
  void SetBlackGenerationFunctionResourceID(int32_t Value) { FBlackGenerationFunctionResourceID = Value; }
  int32_t GetUnderColorRemovalResourceID() const { return FUnderColorRemovalResourceID; }
  void SetUnderColorRemovalResourceID(int32_t Value) { FUnderColorRemovalResourceID = Value; }
  int32_t GetTransferFunctionResourceID() const { return FTransferFunctionResourceID; }
  void SetTransferFunctionResourceID(int32_t Value) { FTransferFunctionResourceID = Value; }
  int32_t GetHalftoneResourceID() const { return FHalftoneResourceID; }
  void SetHalftoneResourceID(int32_t Value) { FHalftoneResourceID = Value; }
  double GetFlatnessTolerance() const { return FFlatnessTolerance; }
  void SetFlatnessTolerance(double Value) { FFlatnessTolerance = Value; }
  double GetSmoothnessTolerance() const { return FSmoothnessTolerance; }
  void SetSmoothnessTolerance(double Value) { FSmoothnessTolerance = Value; }
  bool GetTextKnockout() const { return FTextKnockout; }
  void SetTextKnockout(bool Value) { FTextKnockout = Value; }

 private:
  // At 1.0 the paint is opaque; 0.5 mixes equal parts of paint and backdrop in the normal blend
  // mode.
  double FConstantAlphaFill = 1.0;
  double FConstantAlphaStroke = 1.0;
  bool FAlphaIsShape = false;
  bool FFillOverprint = false;
  bool FStrokeOverprint = false;
  int32_t FOverPrintMode = 0;
  // The resource IDs start at -1, so a test for the initial value must not look for 0.
  int32_t FSoftmaskResourceID = -1;
  bool FAutoStrokeAdjustment = false;
  TPdfBlendMode FBlendMode = TPdfBlendMode::bmNormal;
  TPsRenderingIntent FRenderingIntent = TPsRenderingIntent::riRelativeColorimetric;
  int32_t FBlackGenerationFunctionResourceID = -1;
  int32_t FUnderColorRemovalResourceID = -1;
  int32_t FTransferFunctionResourceID = -1;
  int32_t FHalftoneResourceID = -1;
  double FFlatnessTolerance = 1.0;
  // A share of a colour component's range: 0.01 allows an error of one hundredth of it.
  double FSmoothnessTolerance = 0.01;
  bool FTextKnockout = false;
};

}  // namespace vl
