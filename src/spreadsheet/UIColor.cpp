#include "UIColor.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "HashCoder.h"
#include "WbConvert.h"

namespace vl::xls {

namespace {

constexpr uint32_t kSystemColors[] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xFFFFE1, 0xFFFFFF, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0};

double HslComponent(double p, double q, double t) {
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 0.5) return q;
  if (t < 2.0 / 3) return p + (q - p) * 6 * (2.0 / 3 - t);
  return p;
}

double LabF(double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; }

}  // namespace

TUIColor TUIColor::FromArgb(int32_t alpha, int32_t red, int32_t green, int32_t blue) {
  const uint32_t argb = (static_cast<uint32_t>(alpha & 0xFF) << 24) | (static_cast<uint32_t>(red & 0xFF) << 16) |
                        (static_cast<uint32_t>(green & 0xFF) << 8) | static_cast<uint32_t>(blue & 0xFF);
  return Create(static_cast<int32_t>(argb));
}

TUIColor TUIColor::FromArgb(int32_t alpha, TUIColor color) {
  return FromArgb(alpha, color.Get_R(), color.Get_G(), color.Get_B());
}

TUIColor TUIColor::FromPlatform(uint32_t value) {
  if (value == 0x1FFFFFFF) return Empty();
  if ((value >> 24) == 0) return FromArgb(static_cast<int32_t>(value & 0xFF), static_cast<int32_t>((value >> 8) & 0xFF),
                                          static_cast<int32_t>((value >> 16) & 0xFF));
  return SysColor(value);
}

TUIColor SysColor(uint32_t value) {
  const uint32_t n = value - 0xFF000000u;
  const uint32_t rgb = n < std::size(kSystemColors) ? kSystemColors[n] : 0xFFFFFF;
  return TUIColor::Create(static_cast<int32_t>(0xFF000000u | rgb));
}

THSLColor THSLColor::Create(TUIColor color) {
  THSLColor hsl;
  hsl.Red = color.Get_R();
  hsl.Green = color.Get_G();
  hsl.Blue = color.Get_B();
  const double r = hsl.Red / 255.0, g = hsl.Green / 255.0, b = hsl.Blue / 255.0;
  const double max = std::max({r, g, b}), min = std::min({r, g, b});
  hsl.Lum = (max + min) / 2;
  const double d = max - min;
  if (d <= 1e-323) return hsl;
  hsl.Sat = hsl.Lum < 0.5 ? d / (max + min) : d / (2 - max - min);
  if (r == max)
    hsl.Hue = WbMath::Modulus((g - b) * 60 / d + 360, 360);
  else if (g == max)
    hsl.Hue = (b - r) * 60 / d + 120;
  else
    hsl.Hue = (r - g) * 60 / d + 240;
  return hsl;
}

THSLColor THSLColor::Create(double hue, double saturation, double luminance) {
  THSLColor hsl;
  hsl.Hue = CheckBoundsHue(hue);
  hsl.Sat = CheckBounds01(saturation);
  hsl.Lum = CheckBounds01(luminance);
  const double q = hsl.Lum < 0.5 ? hsl.Lum * (1 + hsl.Sat) : hsl.Lum + hsl.Sat - hsl.Lum * hsl.Sat;
  const double p = 2 * hsl.Lum - q;
  const double h = hsl.Hue / 360;
  hsl.Red = ColorToByte(HslComponent(p, q, h + 1.0 / 3));
  hsl.Green = ColorToByte(HslComponent(p, q, h));
  hsl.Blue = ColorToByte(HslComponent(p, q, h - 1.0 / 3));
  return hsl;
}

double THSLColor::CheckBounds01(double value) {
  if (!(value >= 0)) return 0;
  return value > 1 ? 1 : value;
}

double THSLColor::CheckBoundsHue(double hue) {
  if (hue < 0) hue += 360 * std::ceil(-hue / 360);
  return WbMath::Modulus(hue, 360);
}

double THSLColor::CheckBoundsTint(double tint) {
  if (!(tint >= -1)) return -1;
  return tint > 1 ? 1 : tint;
}

uint8_t THSLColor::ColorToByte(double value) { return static_cast<uint8_t>(std::nearbyint(CheckBounds01(value) * 255)); }

double THSLColor::ApplyTint(double luminance, double tint) {
  luminance = CheckBounds01(luminance);
  tint = CheckBoundsTint(tint);
  return tint >= 0 ? luminance + tint * (1 - luminance) : luminance * (1 + tint);
}

double THSLColor::GetTint(double from, double to) {
  from = CheckBounds01(from);
  to = CheckBounds01(to);
  if (from == to) return 0;
  if (to > from) return std::fabs(1 - from) <= 1e-323 ? 0 : (to - from) / (1 - from);
  return std::fabs(from) <= 1e-323 ? 0 : to / from - 1;
}

double THSLColor::DistanceSquared(double hue1, double sat1, double hue2, double sat2) {
  const double delta = std::fabs(hue1 - hue2) * M_PI / 180;
  const double r1 = std::pow(sat1, 0.1), r2 = std::pow(sat2, 0.1);
  const double across = r2 * std::sin(delta), along = r1 - r2 * std::cos(delta);
  return 100 * across * across + 32 * along * along;
}

int32_t THSLColor::CompareTo(const THSLColor& other) const {
  if (const int order = CompareToValues(Hue, other.Hue)) return order;
  if (const int order = CompareToValues(Sat, other.Sat)) return order;
  return CompareToValues(Lum, other.Lum);
}

int32_t THSLColor::GetHashCode() const {
  return THashCoder::Combine({THashCoder::Of(Hue), THashCoder::Of(Sat), THashCoder::Of(Lum)});
}

TScRGBColor TScRGBColor::Create(TUIColor color) {
  return {RGBtoSRGB(color.Rd()), RGBtoSRGB(color.Gd()), RGBtoSRGB(color.Bd())};
}

double TScRGBColor::RGBtoSRGB(double value) {
  value = CheckBounds01(value);
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double TScRGBColor::SRGBtoRGB(double value) {
  value = CheckBounds01(value);
  return value <= 0.0031308 ? 12.92 * value : 1.055 * std::pow(value, 1 / 2.4) - 0.055;
}

uint8_t TScRGBColor::To255(double value) { return THSLColor::ColorToByte(value); }

int32_t TScRGBColor::CompareTo(const TScRGBColor& other) const {
  if (const int order = CompareToValues(ScR, other.ScR)) return order;
  if (const int order = CompareToValues(ScG, other.ScG)) return order;
  return CompareToValues(ScB, other.ScB);
}

int32_t TScRGBColor::GetHashCode() const {
  return THashCoder::Combine({THashCoder::Of(ScR), THashCoder::Of(ScG), THashCoder::Of(ScB)});
}

TLabColor TLabColor::Create(TUIColor color) {
  const double r = TScRGBColor::RGBtoSRGB(color.Rd());
  const double g = TScRGBColor::RGBtoSRGB(color.Gd());
  const double b = TScRGBColor::RGBtoSRGB(color.Bd());
  const double x = 0.412453 * r + 0.35758 * g + 0.180423 * b;
  const double y = 0.212671 * r + 0.71516 * g + 0.072169 * b;
  const double z = 0.019334 * r + 0.119193 * g + 0.950227 * b;
  const double fx = LabF(x / 0.9505), fy = LabF(y / 1.0), fz = LabF(z / 1.089);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz), color.Get_R(), color.Get_G(), color.Get_B()};
}

double TLabColor::DistanceSquared(const TLabColor& other) const {
  const double wa = a * other.a > 0 ? 1 : 100000;
  const double wb = b * other.b > 0 ? 1 : 100000;
  const double dl = other.L - L, da = other.a - a, db = other.b - b;
  return dl * dl + wa * da * da + wb * db * db;
}

}  // namespace vl::xls
