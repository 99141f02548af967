/*
 * Declares a colour space whose samples are indices into a palette. It keeps the raw lookup bytes,
 * the colour tables meant for rendering and a pointer to the space that the palette's entries
 * belong to. Asked for its base, it passes the question on to that space, so nested spaces resolve
 * to the innermost one.
 */
#pragma once
// Indexed colour spaces: a palette of colours of a base space.
#include <vector>

#include "pdf/colour/PsColorSpace.h"

namespace vl {

class TPsColorSpaceIndexed : public TPsSpecialColorSpace {
 public:
  TPsColorSpaceIndexed();
  ~TPsColorSpaceIndexed() override;

  TColor RenderColor(const TPsColor& InputColor) override;
  TColor RenderColorImage(const TPsColor& InputColor) override { return RenderColor(InputColor); }
  int32_t TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) override;
  void PrepareRender() override;
  void CleanUpRender() override;
  void DecodeColors();
  uint8_t GetHiValue() const { return FHiValue; }
  int32_t EntryCount() const;

  // A raw pointer that frees nothing; the object that deletes a space is FOwnedBase.
  TPsCustomColorSpace* FBaseColorSpace = nullptr;
  bool FOwnsColorSpace = false;
  // The highest index, not a count: as a byte it allows at most 256 entries.
  uint8_t FHiValue = 0;
  std::vector<uint8_t> FLookup;
  std::vector<TColor> FLookupColor;
  bool FDecoded = false;
  std::vector<uint32_t> FLookupColorsRgba;

 protected:
  int32_t DoParse(TPdfArray* AColorSpaceArray, const TAddColorSpaceResourceCB& AddColorSpaceResourceCB) override;
  bool DoIsEqual(const TPsCustomColorSpace* Other) override;
  // The index in byte 0, clamped to the highest index.
  void DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) override;
  // Returns this space itself while no base is set.
  TPsCustomColorSpace* DoGetBaseColorSpace() override {
    return FBaseColorSpace ? FBaseColorSpace->GetBaseColorSpace() : this;
  }
  bool DoInitializeImageRowRendering(int32_t ARowSampleWidth, int32_t ABitsPerComponent, uint8_t AAlpha) override;
  bool DoInitializeImageRowTransform(void* AInputProfile, void* AOutputProfile, uint32_t AIntent) override;
  bool DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) override;

 private:
  void ReadLookup(TPdfBaseObject* ALookup, size_t ASize);
  std::unique_ptr<TPsCustomColorSpace> FOwnedBase;
};

}  // namespace vl
