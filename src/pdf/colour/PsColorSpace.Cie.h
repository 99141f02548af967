/*
 * Declares three colour spaces on one base, each with defaults that hold when the PDF names the
 * family without a dictionary. The parameters are set by DoParse and read by the conversions, so
 * they should not change between preparing an image and rendering its rows. CalRGB and Lab
 * override the two row methods, which work as a pair through the base's FTransform; CalGray leaves
 * them to the base.
 */
#pragma once
// The calibrated colour spaces CalGray, CalRGB and Lab.
#include "pdf/colour/PsColorSpace.h"

namespace vl {

class TPsColorSpaceCalGray : public TPsCustomCieBasedColorSpace {
 public:
  TPsColorSpaceCalGray();
  // The multiplication repeats the byte in all three channels: 0x80 becomes 0x808080.
  TColor RenderColor(const TPsColor& InputColor) override { return InputColor.Values[0] * 0x010101u; }
  int32_t TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) override;

  TXyz FWhitePoint{1, 1, 1};
  TXyz FBlackPoint;
  double FGamma = 1;

 protected:
  void AssignTo(TPsCustomColorSpace* Target) override;
  int32_t DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override;
  bool DoIsEqual(const TPsCustomColorSpace* Other) override;
  void DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) override;
};

class TPsColorSpaceCalRgb : public TPsCustomCieBasedColorSpace {
 public:
  TPsColorSpaceCalRgb();
  TColor RenderColor(const TPsColor& InputColor) override;
  int32_t TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) override;

  TXyz FWhitePoint{1, 1, 1};
  TXyz FBlackPoint;
  TXyz FGamma{1, 1, 1};
  // Three XYZ columns in a row, for red, green and blue; the default is the identity.
  std::array<long double, 9> FMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};

 protected:
  void AssignTo(TPsCustomColorSpace* Target) override;
  int32_t DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override;
  bool DoIsEqual(const TPsCustomColorSpace* Other) override;
  void DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) override;
  bool DoInitializeImageRowTransform(void* AInputProfile, void* AOutputProfile, uint32_t AIntent) override;
  bool DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) override;
};

// Accepts a colour in three forms: stored component values in RenderColor, real L, a and b in
// RenderColorF, and image bytes spread over the ranges in the row method.
class TPsColorSpaceLab : public TPsCustomCieBasedColorSpace {
 public:
  TPsColorSpaceLab();
  TColor RenderColor(const TPsColor& InputColor) override;
  void RenderColorF(const TColorValuesF& InputColor, TColorValuesF& OutputColors) override;
  int32_t TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) override;

  TXyz FWhitePoint{1, 1, 1};
  TXyz FBlackPoint;
  // Whole-number bounds for a and b. FInterpolateA and FInterpolateB derive from them, so a change
  // here needs those recomputed as DoParse does.
  int16_t FRangeFromA = -100, FRangeToA = 100, FRangeFromB = -100, FRangeToB = 100;
  // Zero until DoParse has run, and a zero factor makes its channel black.
  double FKR = 0, FKG = 0, FKB = 0;
  float FInterpolateA = 200.0f / 255, FInterpolateB = 200.0f / 255, FInterpolateL = 100.0f / 255;

 protected:
  void AssignTo(TPsCustomColorSpace* Target) override;
  int32_t DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override;
  bool DoIsEqual(const TPsCustomColorSpace* Other) override;
  void DoGetDefaultColor(TPsColor& AColor) override;
  void DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) override;
  bool DoInitializeImageRowTransform(void* AInputProfile, void* AOutputProfile, uint32_t AIntent) override;
  bool DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) override;

 private:
  // Red, green and blue in 0..1 from L, a and b already in their ranges.
  void LabToRgb(float L, float a, float b, float& ARed, float& AGreen, float& ABlue) const;
};

}  // namespace vl
