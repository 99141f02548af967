#pragma once
// The value record of one extended graphics state as the resource manager registers it.
#include "pdf/core/PDF.GraphicStateBase.h"

namespace vl {

// The parameters are those the graphics state keeps, so the record holds them as its base.
class TPSExtendedGraphicState : public TPsGraphicStateParams {
 public:
  TPSExtendedGraphicState() = default;

  void Assign(const TPsGraphicStateParams& Source);
  void Assign(const TPSExtendedGraphicState& Source) { *this = Source; }

  // Alphas within 0.01, smoothness within 0.001, the rest exact; intent and flatness ignored.
  bool IsEqualExtended(const TPSExtendedGraphicState& ExtGraphicState) const;
  // IsEqualExtended, the same intent and flatness within 0.001.
  bool IsEqual(const TPSExtendedGraphicState& ExtGraphicState) const;
  // Of the values IsEqual compares exactly: states it accepts as equal share it.
  size_t ExactValuesHash() const;
  bool IsDefault() const;
  // Whether the state makes a visible difference to the output.
  bool IsOutputEminent() const;

  // "SA": the graphics state's automatic stroke adjustment under the record's name.
  bool GetStrokeAdjustment() const { return GetAutoStrokeAdjustment(); }
  void SetStrokeAdjustment(bool Value) { SetAutoStrokeAdjustment(Value); }
};

}  // namespace vl
