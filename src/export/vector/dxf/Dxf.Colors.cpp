#include "Dxf.Colors.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace vl {

namespace {

struct TRgb {
  int32_t R, G, B;
};

TRgb Channels(TColor AColor) {
  return {static_cast<int32_t>(AColor & 0xFF), static_cast<int32_t>((AColor >> 8) & 0xFF),
          static_cast<int32_t>((AColor >> 16) & 0xFF)};
}

bool IsNear(const TRgb& C, int32_t ALow, int32_t AHigh) {
  const auto in = [&](int32_t v) { return v >= ALow && v <= AHigh; };
  return in(C.R) && in(C.G) && in(C.B);
}

// The share of each channel at full value for a hue in degrees.
std::array<double, 3> HueShares(int32_t AHue) {
  const double h = AHue % 360;
  const auto share = [h](double ACentre) {
    double d = std::fabs(h - ACentre);
    if (d > 180) d = 360 - d;
    return d <= 60 ? 1.0 : d >= 120 ? 0.0 : (120 - d) / 60;
  };
  return {share(0), share(120), share(240)};
}

std::array<TDxfAciRgb, 256> MakePalette() {
  std::array<TDxfAciRgb, 256> palette{};
  const TDxfAciRgb fixed[] = {{0, 0, 0},       {255, 0, 0},     {255, 255, 0},   {0, 255, 0},    {0, 255, 255},
                              {0, 0, 255},     {255, 0, 255},   {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
  for (int i = 0; i < 10; ++i) palette[i] = fixed[i];
  static constexpr int32_t kValues[] = {255, 204, 153, 127, 76};
  for (int32_t i = 10; i <= 249; ++i) {
    const std::array<double, 3> shares = HueShares((i / 10 - 1) * 15);
    const double value = kValues[(i % 10) / 2];
    const bool pale = i % 2 == 1;
    std::array<int32_t, 3> c{};
    for (int k = 0; k < 3; ++k)
      c[k] = static_cast<int32_t>(pale ? value * (1 + shares[k]) / 2 : value * shares[k]);
    palette[i] = {c[0], c[1], c[2]};
  }
  static constexpr int32_t kGreys[] = {51, 91, 132, 173, 214, 255};
  for (int i = 0; i < 6; ++i) palette[250 + i] = {kGreys[i], kGreys[i], kGreys[i]};
  return palette;
}

const std::array<TDxfAciRgb, 256>& Palette() {
  static const std::array<TDxfAciRgb, 256> palette = MakePalette();
  return palette;
}

int32_t GrayScaleArrayIndex(int32_t v) {
  if (v <= 25) return 7;
  if (v <= 71) return 250;
  if (v <= 109) return 251;
  if (v <= 150) return 8;
  if (v <= 182) return 253;
  if (v <= 202) return 9;
  if (v <= 234) return 254;
  return 0;
}

bool IdenticRelation(const std::string& AColor, const std::string& AEntry, bool AHasSame) {
  if (AEntry == "sss") return false;
  if (AColor == AEntry) return true;
  if (!AHasSame) return false;
  static constexpr char kNames[] = "rgb";
  const size_t high = AColor.find('h');
  if (high != std::string::npos) return AEntry[0] == kNames[high];
  size_t low = AColor.find('l');
  if (low == std::string::npos || low > 1) low = 2;
  return AEntry[2] == kNames[low];
}

int32_t RelationArrayIndex(const TRgb& C, const std::string& ARelation, bool AHasSame) {
  int32_t best = 7, bestDistance = INT_MAX;
  const std::string plain = ColorRelationString(C.R, C.G, C.B, false);
  for (int32_t i = 1; i <= 255; ++i) {
    const TDxfAciRgb& e = Palette()[static_cast<size_t>(i)];
    if (!IdenticRelation(ARelation, ColorRelationString(e.R, e.G, e.B, true), AHasSame)) continue;
    const int32_t d = std::abs(e.R - C.R) + std::abs(e.G - C.G) + std::abs(e.B - C.B);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
    if (d == bestDistance && ColorRelationString(e.R, e.G, e.B, false) == plain) best = i;
  }
  return best;
}

}  // namespace

TDxfAciRgb AciPaletteEntry(int32_t AIndex) { return Palette()[static_cast<size_t>(AIndex & 0xFF)]; }

std::string ColorRelationString(int32_t R, int32_t G, int32_t B, bool ATolerance) {
  if (ATolerance) {
    const auto same = [](int32_t a, int32_t b) { return std::abs(a - b) < 20; };
    const auto differ = [](int32_t a, int32_t b) { return std::abs(a - b) > 20; };
    if (same(R, G) && same(R, B) && same(G, B)) return "sss";
    if (same(R, G) && differ(R, B)) return R > B ? "ssl" : "ssh";
    if (same(R, B) && differ(R, G)) return R > G ? "sls" : "shs";
    if (same(G, B) && differ(R, B)) return R > B ? "hss" : "lss";
  }
  if (R > G && R > B) return G > B ? "rgb" : "rbg";
  if (R > G) return "brg";
  if (R > B) return "grb";
  return G > B ? "gbr" : "bgr";
}

int32_t GetTrueColorSwitched(TColor AColor, bool AGrayscale) {
  const TRgb c = Channels(AColor);
  if (AGrayscale || IsNear(c, 0, 1)) return 0xFFFFFF;
  const int32_t mostDiff = std::max({std::abs(c.R - c.G), std::abs(c.R - c.B), std::abs(c.G - c.B)});
  if (mostDiff >= 30 || c.R + c.G + c.B >= 150) return c.R * 65536 + c.G * 256 + c.B;
  return 0xFFFFFF;
}

int32_t GetACIIndex(TColor AColor, bool AGrayscale) {
  const TRgb c = Channels(AColor);
  if (AGrayscale || IsNear(c, 0, 1)) return 7;
  if (IsNear(c, 254, 255)) return 0;
  for (int32_t i = 1; i <= 255; ++i) {
    const TDxfAciRgb& e = Palette()[static_cast<size_t>(i)];
    if (e.R == c.R && e.G == c.G && e.B == c.B) return i;
  }
  const std::string relation = ColorRelationString(c.R, c.G, c.B, true);
  if (relation == "sss") return GrayScaleArrayIndex(static_cast<int32_t>(std::nearbyint((c.R + c.G + c.B) / 3.0)));
  return RelationArrayIndex(c, relation, relation.find('s') != std::string::npos);
}

}  // namespace vl
