#include "pdf/colour/PsColorSpace.Device.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

struct TCmykCorner {
  float Red, Green, Blue;
};

// Indexed by the inks present: bit 3 cyan, bit 2 magenta, bit 1 yellow, bit 0 black.
constexpr TCmykCorner kCmykCorners[16] = {
    {1, 1, 1},                  {0.1373f, 0.1216f, 0.1255f}, {1, 0.949f, 0},      {0.1098f, 0.102f, 0},
    {0.9255f, 0, 0.549f},       {0.1412f, 0, 0},             {0.9294f, 0.1098f, 0.1412f}, {0.1333f, 0, 0},
    {0, 0.6784f, 0.9373f},      {0, 0.0588f, 0.1412f},       {0, 0.651f, 0.3137f}, {0, 0.0745f, 0},
    {0.1804f, 0.1922f, 0.5725f}, {0, 0, 0.0078f},            {0.2118f, 0.2119f, 0.2235f}, {0, 0, 0}};

// The weighted sum of the corner colours, in 0..1 per channel, taken as repeated linear
// interpolation: along black, then yellow, magenta and cyan.
void InterpolateCmyk(uint8_t C, uint8_t M, uint8_t Y, uint8_t K, float& ARed, float& AGreen, float& ABlue) {
  const float inks[4] = {C / 255.0f, M / 255.0f, Y / 255.0f, K / 255.0f};
  TCmykCorner level[16];
  std::copy(std::begin(kCmykCorners), std::end(kCmykCorners), level);
  for (int ink = 3, count = 16; ink >= 0; --ink, count /= 2) {
    const float t = inks[ink];
    for (int i = 0; i < count / 2; ++i) {
      const TCmykCorner& without = level[2 * i];
      const TCmykCorner& with = level[2 * i + 1];
      level[i] = {without.Red + t * (with.Red - without.Red), without.Green + t * (with.Green - without.Green),
                  without.Blue + t * (with.Blue - without.Blue)};
    }
  }
  ARed = level[0].Red;
  AGreen = level[0].Green;
  ABlue = level[0].Blue;
}

uint8_t UnitToByte(float AValue) { return static_cast<uint8_t>(std::nearbyint(std::clamp(AValue, 0.0f, 1.0f) * 255.0f)); }

uint32_t Pixel(uint8_t AAlpha, uint8_t ARed, uint8_t AGreen, uint8_t ABlue) {
  return (static_cast<uint32_t>(AAlpha) << 24) | (static_cast<uint32_t>(ARed) << 16) |
         (static_cast<uint32_t>(AGreen) << 8) | ABlue;
}

}  // namespace

void CopyColorBytes(std::span<const uint8_t> AInput, int32_t ACount, TPsColor& AColor) {
  AColor = TPsColor{};
  const size_t count = std::min<size_t>(AInput.size(), static_cast<size_t>(std::clamp(ACount, 0, 8)));
  std::copy_n(AInput.begin(), count, AColor.Values.begin());
}

void ConvertCmykToRgb(uint8_t C, uint8_t M, uint8_t Y, uint8_t K, uint8_t& R, uint8_t& G, uint8_t& B) {
  if ((C | M | Y | K) == 0) {
    R = G = B = 255;
    return;
  }
  if ((C & M & Y & K) == 255) {
    R = G = B = 0;
    return;
  }
  float red, green, blue;
  InterpolateCmyk(C, M, Y, K, red, green, blue);
  R = UnitToByte(red);
  G = UnitToByte(green);
  B = UnitToByte(blue);
}

// ---- DeviceGray ------------------------------------------------------------------------------

TPsColorSpaceDevGray::TPsColorSpaceDevGray() : TPsCustomDeviceColorSpace(TPsColorSpaceType::cstDeviceGray) {
  FColorComponents = 1;
}

TColor TPsColorSpaceDevGray::RenderColor(const TPsColor& InputColor) { return InputColor.Values[0] * 0x010101u; }

int32_t TPsColorSpaceDevGray::TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) {
  ColorValues[0] = InputColor.Values[0];
  return 1;
}

void TPsColorSpaceDevGray::DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) {
  CopyColorBytes(InputColor, 1, AColor);
}

bool TPsColorSpaceDevGray::DoInitializeImageRowRendering(int32_t ARowSampleWidth, int32_t ABitsPerComponent,
                                                         uint8_t AAlpha) {
  return InitializeWithRgbRow(FRgbRow, ARowSampleWidth, ABitsPerComponent, AAlpha);
}

bool TPsColorSpaceDevGray::DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) {
  if (FBitsPerComponent != 8) return false;
  if (!FTransform) {
    for (int32_t i = 0; i < AWidth; ++i) ADstRow[i] = Pixel(FAlpha, ASrcRow[i], ASrcRow[i], ASrcRow[i]);
    return true;
  }
  if (FRgbRow.size() < static_cast<size_t>(AWidth) * 3) FRgbRow.resize(static_cast<size_t>(AWidth) * 3);
  for (int32_t i = 0; i < AWidth; ++i) std::fill_n(&FRgbRow[static_cast<size_t>(i) * 3], 3, ASrcRow[i]);
  TransformRow(FTransform, FRgbRow.data(), ADstRow, AWidth);
  return true;
}

// ---- DeviceRGB -------------------------------------------------------------------------------

TPsColorSpaceDevRgb::TPsColorSpaceDevRgb() : TPsCustomDeviceColorSpace(TPsColorSpaceType::cstDeviceRgb) {
  FColorComponents = 3;
}

TColor TPsColorSpaceDevRgb::RenderColor(const TPsColor& InputColor) {
  return RGB(InputColor.Values[0], InputColor.Values[1], InputColor.Values[2]);
}

int32_t TPsColorSpaceDevRgb::TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) {
  std::copy_n(InputColor.Values.begin(), 3, ColorValues.begin());
  return 3;
}

void TPsColorSpaceDevRgb::DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) {
  CopyColorBytes(InputColor, 3, AColor);
}

bool TPsColorSpaceDevRgb::DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) {
  if (FBitsPerComponent != 8) return false;
  if (FTransform) {
    TransformRow(FTransform, ASrcRow, ADstRow, AWidth);
    return true;
  }
  for (int32_t i = 0; i < AWidth; ++i, ASrcRow += 3) ADstRow[i] = Pixel(FAlpha, ASrcRow[0], ASrcRow[1], ASrcRow[2]);
  return true;
}

// ---- DeviceCMYK ------------------------------------------------------------------------------

TPsColorSpaceDevCmyk::TPsColorSpaceDevCmyk() : TPsCustomDeviceColorSpace(TPsColorSpaceType::cstDeviceCmyk) {
  FColorComponents = 4;
}

TColor TPsColorSpaceDevCmyk::RenderColor(const TPsColor& InputColor) {
  const auto& v = InputColor.Values;
  if ((v[0] | v[1] | v[2]) == 0) {
    if (v[3] == 0) return 0xFFFFFF;
    if (v[3] == 255) return 0;
  }
  float red, green, blue;
  InterpolateCmyk(v[0], v[1], v[2], v[3], red, green, blue);
  return RGB(static_cast<uint8_t>(std::nearbyint(red * 255.0f)), static_cast<uint8_t>(std::nearbyint(green * 255.0f)),
             static_cast<uint8_t>(std::nearbyint(blue * 255.0f)));
}

int32_t TPsColorSpaceDevCmyk::TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) {
  std::copy_n(InputColor.Values.begin(), 4, ColorValues.begin());
  return 4;
}

void TPsColorSpaceDevCmyk::DoGetDefaultColor(TPsColor& AColor) {
  AColor = TPsColor{};
  AColor.Black() = 255;
}

void TPsColorSpaceDevCmyk::DoDecodeColor(std::span<const uint8_t> InputColor, TPsColor& AColor) {
  CopyColorBytes(InputColor, 4, AColor);
}

bool TPsColorSpaceDevCmyk::DoInitializeImageRowRendering(int32_t ARowSampleWidth, int32_t ABitsPerComponent,
                                                         uint8_t AAlpha) {
  return InitializeWithRgbRow(FRgbRow, ARowSampleWidth, ABitsPerComponent, AAlpha);
}

bool TPsColorSpaceDevCmyk::DoRenderColorRowToRGBA(const uint8_t* ASrcRow, uint32_t* ADstRow, int32_t AWidth) {
  if (FBitsPerComponent != 8) return false;
  if (!FTransform) {
    for (int32_t i = 0; i < AWidth; ++i, ASrcRow += 4) {
      uint8_t r, g, b;
      ConvertCmykToRgb(ASrcRow[0], ASrcRow[1], ASrcRow[2], ASrcRow[3], r, g, b);
      ADstRow[i] = Pixel(FAlpha, r, g, b);
    }
    return true;
  }
  if (FRgbRow.size() < static_cast<size_t>(AWidth) * 3) FRgbRow.resize(static_cast<size_t>(AWidth) * 3);
  uint8_t previous[4] = {0, 0, 0, 0}, rgb[3] = {255, 255, 255};
  const uint8_t* sample = ASrcRow;
  for (int32_t i = 0; i < AWidth; ++i, sample += 4) {
    if (!std::equal(sample, sample + 4, previous)) {
      ConvertCmykToRgb(sample[0], sample[1], sample[2], sample[3], rgb[0], rgb[1], rgb[2]);
      std::copy_n(sample, 4, previous);
    }
    std::copy_n(rgb, 3, &FRgbRow[static_cast<size_t>(i) * 3]);
  }
  TransformRow(FTransform, FRgbRow.data(), ADstRow, AWidth);
  return true;
}

}  // namespace vl
