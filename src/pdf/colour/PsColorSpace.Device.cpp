/*
 * Converts DeviceGray, DeviceRGB and DeviceCMYK colours and 8-bit image rows to RGB. CMYK is
 * blended from sixteen corner colours, one for each combination of full inks, with the black step
 * taken from a table. Rows without a transform become pixels directly; with one, gray and CMYK are
 * first expanded into FRgbRow, because the transform is fed RGB triples. The colour spaces differ
 * mainly in that expansion and share the pixel packing and byte copying helpers.
 */
#include "pdf/colour/PsColorSpace.Device.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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
// interpolation: along black, then yellow, magenta and cyan. Channels are kept four wide (the
// fourth unused) so that each step is one vector operation.
struct TCmykChannels {
  float Values[4];
};

// At t = 0 the result is AWithout and at t = 1 it is AWith, up to float rounding.
inline TCmykChannels Lerp(const TCmykChannels& AWithout, const TCmykChannels& AWith, float t) {
  TCmykChannels result;
  for (int c = 0; c < 4; ++c) result.Values[c] = AWithout.Values[c] + t * (AWith.Values[c] - AWithout.Values[c]);
  return result;
}

// The black step for every black byte, done once: the eight cyan-magenta-yellow corners it leaves.
struct TCmykBlackLevel {
  TCmykChannels Corners[8];
};

const std::array<TCmykBlackLevel, 256>& CmykBlackLevels() {
  // Built on the first call, once even if several threads arrive together, and constant from then
  // on.
  static const std::array<TCmykBlackLevel, 256> levels = [] {
    std::array<TCmykBlackLevel, 256> table{};
    for (int k = 0; k < 256; ++k)
      for (int i = 0; i < 8; ++i) {
        // Dropping the black bit leaves i with cyan as 4, magenta as 2 and yellow as 1. For cyan
        // with yellow, i = 5, the pair is entry 10 without black and 11 with it.
        const TCmykCorner& without = kCmykCorners[2 * i];
        const TCmykCorner& with = kCmykCorners[2 * i + 1];
        table[k].Corners[i] = Lerp({{without.Red, without.Green, without.Blue, 0}},
                                   {{with.Red, with.Green, with.Blue, 0}}, k / 255.0f);
      }
    return table;
  }();
  return levels;
}

// Four steps along yellow, two along magenta and one along cyan; the digits in cm01 and its like
// stand for cyan and magenta absent or present. Full magenta alone lands on corners[2], which is
// 0.9255, 0, 0.549, or RGB 236, 0, 140.
TCmykChannels InterpolateCmyk(uint8_t C, uint8_t M, uint8_t Y, uint8_t K) {
  const TCmykChannels* corners = CmykBlackLevels()[K].Corners;
  const float y = Y / 255.0f, m = M / 255.0f;
  const TCmykChannels cm00 = Lerp(corners[0], corners[1], y), cm01 = Lerp(corners[2], corners[3], y);
  const TCmykChannels cm10 = Lerp(corners[4], corners[5], y), cm11 = Lerp(corners[6], corners[7], y);
  return Lerp(Lerp(cm00, cm01, m), Lerp(cm10, cm11, m), C / 255.0f);
}

// Rounds 0..255 to the nearest integer, ties to even, as nearbyint does in the default rounding
// mode, without the library call.
inline float RoundByteValue(float AValue) {
  constexpr float kShift = 12582912.0f;  // 1.5 * 2^23: adding it leaves no fraction bits
  // Floats of this size are whole numbers, so the addition does the rounding: 127.5 becomes 128
  // and 126.5 becomes 126. The two operations must not be cancelled against each other, as relaxed
  // floating-point settings would allow.
  return (AValue + kShift) - kShift;
}

// The clamp keeps the product within the 0 to 255 that RoundByteValue expects.
uint8_t UnitToByte(float AValue) { return static_cast<uint8_t>(RoundByteValue(std::clamp(AValue, 0.0f, 1.0f) * 255.0f)); }

// Red sits above green and blue here, the reverse of TColor, whose red is the low byte; the two
// are not interchangeable.
uint32_t Pixel(uint8_t AAlpha, uint8_t ARed, uint8_t AGreen, uint8_t ABlue) {
  return (static_cast<uint32_t>(AAlpha) << 24) | (static_cast<uint32_t>(ARed) << 16) |
         (static_cast<uint32_t>(AGreen) << 8) | ABlue;
}

// Calls AVisit(i, rgb) for each CMYK pixel of a row; runs of one colour, common in images, are
// converted once.
template <typename TVisit>
void ForEachCmykPixel(const uint8_t* ASrcRow, int32_t AWidth, TVisit AVisit) {
  // Zero and white already belong together, as no ink is white, so a row that begins with blank
  // pixels needs no conversion until the first ink.
  uint32_t previous = 0;
  uint8_t rgb[3] = {255, 255, 255};
  for (int32_t i = 0; i < AWidth; ++i, ASrcRow += 4) {
    uint32_t sample;
    // Copying avoids any alignment demand on the row. The byte order of sample is irrelevant,
    // since it is compared only for equality.
    std::memcpy(&sample, ASrcRow, 4);
    if (sample != previous) {
      ConvertCmykToRgb(ASrcRow[0], ASrcRow[1], ASrcRow[2], ASrcRow[3], rgb[0], rgb[1], rgb[2]);
      previous = sample;
    }
    AVisit(i, rgb);
  }
}

}  // namespace

// Components beyond the input stay at their defaults: two bytes for a count of 4 set the first two
// only. The count is also held to MaxColorComponents, so surplus input cannot overrun the colour.
void CopyColorBytes(std::span<const uint8_t> AInput, int32_t ACount, TPsColor& AColor) {
  AColor = TPsColor{};
  const size_t count = std::min<size_t>(AInput.size(), static_cast<size_t>(std::clamp(ACount, 0, MaxColorComponents)));
  std::copy_n(AInput.begin(), count, AColor.Values.begin());
}

void ConvertCmykToRgb(uint8_t C, uint8_t M, uint8_t Y, uint8_t K, uint8_t& R, uint8_t& G, uint8_t& B) {
  // No ink and all inks full have exact answers, which spares the interpolation. The AND below is
  // 255 only when all four bytes are.
  if ((C | M | Y | K) == 0) {
    R = G = B = 255;
    return;
  }
  if ((C & M & Y & K) == 255) {
    R = G = B = 0;
    return;
  }
  const TCmykChannels rgb = InterpolateCmyk(C, M, Y, K);
  R = UnitToByte(rgb.Values[0]);
  G = UnitToByte(rgb.Values[1]);
  B = UnitToByte(rgb.Values[2]);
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
  // Other sample depths are refused before anything is written to the destination.
  if (FBitsPerComponent != 8) return false;
  if (!FTransform) {
    for (int32_t i = 0; i < AWidth; ++i) ADstRow[i] = Pixel(FAlpha, ASrcRow[i], ASrcRow[i], ASrcRow[i]);
    return true;
  }
  // The buffer grows but never shrinks here, so rows of equal width reuse it.
  if (FRgbRow.size() < static_cast<size_t>(AWidth) * 3) FRgbRow.resize(static_cast<size_t>(AWidth) * 3);
  // Equal red, green and blue let a gray sample go through an RGB transform.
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
  // Reached without a transform: the samples are already RGB and only need packing with alpha.
  for (int32_t i = 0; i < AWidth; ++i, ASrcRow += 3) ADstRow[i] = Pixel(FAlpha, ASrcRow[0], ASrcRow[1], ASrcRow[2]);
  return true;
}

// ---- DeviceCMYK ------------------------------------------------------------------------------

TPsColorSpaceDevCmyk::TPsColorSpaceDevCmyk() : TPsCustomDeviceColorSpace(TPsColorSpaceType::cstDeviceCmyk) {
  FColorComponents = 4;
}

TColor TPsColorSpaceDevCmyk::RenderColor(const TPsColor& InputColor) {
  const auto& v = InputColor.Values;
  // Black ink alone at 255 gives true black here. The table's corner for it is a dark gray, RGB
  // 35, 31, 32, which is what ConvertCmykToRgb returns for the same ink.
  if ((v[0] | v[1] | v[2]) == 0) {
    if (v[3] == 0) return 0xFFFFFF;
    if (v[3] == 255) return 0;
  }
  const TCmykChannels rgb = InterpolateCmyk(v[0], v[1], v[2], v[3]);
  // No clamp is needed, as blending corners that lie in 0 to 1 stays in that range.
  return RGB(static_cast<uint8_t>(std::nearbyint(rgb.Values[0] * 255.0f)),
             static_cast<uint8_t>(std::nearbyint(rgb.Values[1] * 255.0f)),
             static_cast<uint8_t>(std::nearbyint(rgb.Values[2] * 255.0f)));
}

// The inks go out unconverted, so they fit a transform from a CMYK output intent; for other
// channel counts the renderer calls RenderColor.
int32_t TPsColorSpaceDevCmyk::TransformColor(const TPsColor& InputColor, TColorValues& ColorValues) {
  std::copy_n(InputColor.Values.begin(), 4, ColorValues.begin());
  return 4;
}

void TPsColorSpaceDevCmyk::DoGetDefaultColor(TPsColor& AColor) {
  AColor = TPsColor{};
  // Full black with no other ink, which RenderColor turns into 0; all zeros would be white.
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
    // The visitor gets the same rgb buffer for every pixel, so it has to copy the bytes out before
    // it returns.
    ForEachCmykPixel(ASrcRow, AWidth, [&](int32_t i, const uint8_t* rgb) { ADstRow[i] = Pixel(FAlpha, rgb[0], rgb[1], rgb[2]); });
    return true;
  }
  if (FRgbRow.size() < static_cast<size_t>(AWidth) * 3) FRgbRow.resize(static_cast<size_t>(AWidth) * 3);
  uint8_t* out = FRgbRow.data();
  // The blended RGB, not the inks, is what the transform receives.
  ForEachCmykPixel(ASrcRow, AWidth, [out](int32_t i, const uint8_t* rgb) { std::memcpy(out + 3 * i, rgb, 3); });
  TransformRow(FTransform, FRgbRow.data(), ADstRow, AWidth);
  return true;
}

}  // namespace vl
