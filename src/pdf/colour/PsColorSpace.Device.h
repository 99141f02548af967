/*
 * Declares the three device colour spaces as subclasses of one device base, each with a path for
 * single colours and one for images. A single colour is decoded from bytes into a TPsColor, then
 * rendered to a TColor or transformed into plain channel values. Image rows go through the
 * DoRenderColorRowToRGBA overrides; the grey and CMYK spaces also override the row setup and hold
 * a byte buffer as a member.
 */
#pragma once
// DeviceGray, DeviceRGB and DeviceCMYK: fixed conversion rules, no colour management.
#include <vector>

#include "pdf/colour/PsColorSpace.h"

namespace vl {

// The 16-corner interpolation for image rows: white only for no ink, black only for all inks full.
void ConvertCmykToRgb(uint8_t C, uint8_t M, uint8_t Y, uint8_t K, uint8_t& R, uint8_t& G, uint8_t& B);

class TPsColorSpaceDevGray : public TPsCustomDeviceColorSpace {
 public:
  TPsColorSpaceDevGray();
  TColor RenderColor(const TPsColor& InputColor) override;
  int32_t TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) override;

 protected:
  // A device space is fully described by its kind, so the array is left unread and the result is
  // just the number of components: 1 here, 3 for RGB, 4 for CMYK.
  int32_t DoParse(TPdfArray*, const TAddColorSpaceResourceCB&) override { return 1; }
  bool DoIsEqual(const TPsCustomColorSpace* Other) override { return DoIsEqualCommon(Other); }
  void DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) override;
  bool DoInitializeImageRowRendering(int32_t ARowSampleWidth, int32_t ABitsPerComponent, uint8_t AAlpha) override;
  bool DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) override;

 private:
  std::vector<uint8_t> FRgbRow;
};

class TPsColorSpaceDevRgb : public TPsCustomDeviceColorSpace {
 public:
  TPsColorSpaceDevRgb();
  TColor RenderColor(const TPsColor& InputColor) override;
  int32_t TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) override;

 protected:
  int32_t DoParse(TPdfArray*, const TAddColorSpaceResourceCB&) override { return 3; }
  bool DoIsEqual(const TPsCustomColorSpace* Other) override { return DoIsEqualCommon(Other); }
  void DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) override;
  bool DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) override;
};

class TPsColorSpaceDevCmyk : public TPsCustomDeviceColorSpace {
 public:
  TPsColorSpaceDevCmyk();
  TColor RenderColor(const TPsColor& InputColor) override;
  int32_t TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) override;

 protected:
  int32_t DoParse(TPdfArray*, const TAddColorSpaceResourceCB&) override { return 4; }
  bool DoIsEqual(const TPsCustomColorSpace* Other) override { return DoIsEqualCommon(Other); }
  // CMYK needs a start colour of its own: four zero components mean no ink, which is white,
  // whereas PDF starts DeviceCMYK at 0, 0, 0, 1, which is black.
  void DoGetDefaultColor(TPsColor& AColor) override;
  void DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) override;
  bool DoInitializeImageRowRendering(int32_t ARowSampleWidth, int32_t ABitsPerComponent, uint8_t AAlpha) override;
  bool DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) override;

 private:
  std::vector<uint8_t> FRgbRow;
};

// Copies the first count bytes of the input into the colour, the rest zero.
void CopyColorBytes(std::span<const uint8_t> AInput, int32_t ACount, TPsColor& AColor);

}  // namespace vl
