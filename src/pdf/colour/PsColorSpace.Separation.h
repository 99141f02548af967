/*
 * Declares the two spaces that turn tints into colours of another space through a function. Both
 * keep a plain pointer to the alternate for use and a private unique_ptr that is filled only when
 * they parsed the alternate themselves. For image rows they share one pattern: initialise, tint
 * into FTempRow, then let the alternate write the pixels.
 */
#pragma once
// Separation and DeviceN spaces: tints mapped by the tint transform into the alternate space.
#include <vector>

#include "pdf/colour/PsColorSpace.h"

namespace vl {

class TPsColorSpaceSeparation : public TPsSpecialColorSpace {
 public:
  TPsColorSpaceSeparation();
  ~TPsColorSpaceSeparation() override;

  TColor RenderColor(const TPsColor& InputColor) override;
  TColor RenderColorImage(const TPsColor& InputColor) override;
  // For a device alternate: the tint transform's outputs in the alternate's own components.
  int32_t TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) override;
  const UnicodeString& GetColorantName() const { return FColorantName; }
  bool GetIsAll() const { return FIsAll; }
  bool GetIsNone() const { return FIsNone; }

  UnicodeString FColorantName;
  bool FIsAll = false;
  bool FIsNone = false;
  // Points either at FOwnedAlternate or at a space supplied by the resource callback. In the
  // second case that space must outlive this object.
  TPsCustomColorSpace* FAlternate = nullptr;
  bool FOwnsColorSpace = false;
  std::unique_ptr<TPdfCustomFunction> FFunction;
  // Scratch row of tinted samples, rewritten for each image row; rendering rows on one object from
  // two threads would mix them up.
  std::vector<uint8_t> FTempRow;

 protected:
  void AssignTo(TPsCustomColorSpace* Target) override;
  std::unique_ptr<TPsCustomColorSpace> DoClone() override;
  int32_t DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override;
  bool DoIsEqual(const TPsCustomColorSpace* Other) override;
  void DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) override;
  // Follows nested alternates down to the last one and returns this space when there is none.
  TPsCustomColorSpace* DoGetBaseColorSpace() override { return FAlternate ? FAlternate->GetBaseColorSpace() : this; }
  bool DoInitializeImageRowRendering(int32_t ARowSampleWidth, int32_t ABitsPerComponent, uint8_t AAlpha) override;
  bool DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) override;

 private:
  std::unique_ptr<TPsCustomColorSpace> FOwnedAlternate;
};

class TPsColorSpaceDeviceN : public TPsSpecialColorSpace {
 public:
  TPsColorSpaceDeviceN();
  ~TPsColorSpaceDeviceN() override;

  TColor RenderColor(const TPsColor& InputColor) override;
  TColor RenderColorImage(const TPsColor& InputColor) override { return RenderColor(InputColor); }
  int32_t TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) override;
  TColor RenderColorValues(std::span<const uint8_t> InputValues);
  void PrepareRender() override;
  // Releases no capacity, only the contents; RenderColorValues grows the buffer again when needed.
  void CleanUpRender() override { FTransformedValues.clear(); }

  // Can be longer than the component count, which is capped.
  std::vector<UnicodeString> FNames;
  TPsCustomColorSpace* FAlternate = nullptr;
  // Set during parsing from whether FOwnedAlternate was filled.
  bool FOwnsAlternateCS = false;
  std::unique_ptr<TPdfCustomFunction> FTintTransform;
  // Own copy of the optional attributes dictionary, null when the array has no such entry; it
  // takes part in the equality test.
  std::unique_ptr<TPdfDictionary> FColorants;
  // Buffer for function results in RenderColorValues, sized there or by PrepareRender.
  std::vector<uint8_t> FTransformedValues;
  std::vector<uint8_t> FTempRow;

 protected:
  int32_t DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override;
  bool DoIsEqual(const TPsCustomColorSpace* Other) override;
  void DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) override;
  bool DoInitializeImageRowRendering(int32_t ARowSampleWidth, int32_t ABitsPerComponent, uint8_t AAlpha) override;
  bool DoInitializeImageRowTransform(void* AInputProfile, void* AOutputProfile, uint32_t AIntent) override;
  bool DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) override;

 private:
  std::unique_ptr<TPsCustomColorSpace> FOwnedAlternate;
};

// A usable tint transform, else nothing.
std::unique_ptr<TPdfCustomFunction> UsableFunction(TPdfBaseObject* AObject);

}  // namespace vl
