#pragma once
// Resolved ARGB colours with an empty state, the built-in system colours, and the HSL, scRGB and
// CIELAB colour spaces.
#include <cstdint>

namespace vl::xls {

class TUIColor {
 public:
  TUIColor() = default;
  static TUIColor Create(int32_t argb) { return TUIColor(argb, 0); }
  static TUIColor FromArgb(int32_t argb) { return Create(argb); }
  static TUIColor FromArgb(int32_t alpha, int32_t red, int32_t green, int32_t blue);
  static TUIColor FromArgb(int32_t red, int32_t green, int32_t blue) { return FromArgb(255, red, green, blue); }
  static TUIColor FromArgb(int32_t alpha, TUIColor color);
  static TUIColor Empty() { return TUIColor(-1, -1); }
  // A platform colour value: 0x00BBGGRR, 0xFF000000 + n for system colour n, 0x1FFFFFFF for none.
  static TUIColor FromPlatform(uint32_t value);

  bool Get_IsEmpty() const { return argb_ == -1 && marker_ == -1; }
  int32_t ToArgb() const { return Get_IsEmpty() ? 0x00FFFFFF : argb_; }
  uint8_t Get_A() const { return Get_IsEmpty() ? 0 : static_cast<uint8_t>(static_cast<uint32_t>(argb_) >> 24); }
  uint8_t Get_R() const { return static_cast<uint8_t>(static_cast<uint32_t>(argb_) >> 16); }
  uint8_t Get_G() const { return static_cast<uint8_t>(static_cast<uint32_t>(argb_) >> 8); }
  uint8_t Get_B() const { return static_cast<uint8_t>(argb_); }
  double Rd() const { return Get_R() / 255.0; }
  double Gd() const { return Get_G() / 255.0; }
  double Bd() const { return Get_B() / 255.0; }
  bool Get_IsNamedColor() const { return false; }
  // Bytes 0 and 2 exchanged, byte 3 cleared.
  static uint32_t BgrToRgb(uint32_t value) {
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
  }
  bool operator==(const TUIColor&) const = default;

 private:
  TUIColor(int32_t argb, int32_t marker) : argb_(argb), marker_(marker) {}
  int32_t argb_ = 0;
  int32_t marker_ = 0;
};

// System colour n of the platform value 0xFF000000 + n; opaque white outside 0 to 30.
TUIColor SysColor(uint32_t value);

// The built-in system colours by name.
struct TUISystemColors {
  static TUIColor ScrollBar() { return SysColor(0xFF000000); }
  static TUIColor ActiveCaption() { return SysColor(0xFF000002); }
  static TUIColor InactiveCaption() { return SysColor(0xFF000003); }
  static TUIColor Menu() { return SysColor(0xFF000004); }
  static TUIColor Window() { return SysColor(0xFF000005); }
  static TUIColor WindowFrame() { return SysColor(0xFF000006); }
  static TUIColor MenuText() { return SysColor(0xFF000007); }
  static TUIColor WindowText() { return SysColor(0xFF000008); }
  static TUIColor ActiveCaptionText() { return SysColor(0xFF000009); }
  static TUIColor ActiveBorder() { return SysColor(0xFF00000A); }
  static TUIColor InactiveBorder() { return SysColor(0xFF00000B); }
  static TUIColor AppWorkspace() { return SysColor(0xFF00000C); }
  static TUIColor Highlight() { return SysColor(0xFF00000D); }
  static TUIColor HighlightText() { return SysColor(0xFF00000E); }
  static TUIColor Control() { return SysColor(0xFF00000F); }
  static TUIColor ButtonFace() { return SysColor(0xFF00000F); }
  static TUIColor ButtonShadow() { return SysColor(0xFF000010); }
  static TUIColor ControlDark() { return SysColor(0xFF000010); }
  static TUIColor ControlDarkDark() { return SysColor(0xFF000010); }
  static TUIColor GrayText() { return SysColor(0xFF000011); }
  static TUIColor ControlText() { return SysColor(0xFF000012); }
  static TUIColor InactiveCaptionText() { return SysColor(0xFF000013); }
  static TUIColor ButtonHighlight() { return SysColor(0xFF000014); }
  static TUIColor ControlLight() { return SysColor(0xFF000016); }
  static TUIColor ControlLightLight() { return SysColor(0xFF000016); }
  static TUIColor InfoText() { return SysColor(0xFF000017); }
  static TUIColor Info() { return SysColor(0xFF000018); }
  static TUIColor GradientActiveCaption() { return SysColor(0xFF00001B); }
  static TUIColor GradientInactiveCaption() { return SysColor(0xFF00001C); }
  static TUIColor MenuHighlight() { return SysColor(0xFF00001D); }
  static TUIColor MenuBar() { return SysColor(0xFF00001E); }
};

struct THSLColor {
  double Hue = 0, Sat = 0, Lum = 0;  // degrees 0 <= hue < 360; 0 to 1
  uint8_t Red = 0, Green = 0, Blue = 0;

  static THSLColor Create(TUIColor color);
  static THSLColor Create(double hue, double saturation, double luminance);
  TUIColor ToUIColor() const { return TUIColor::FromArgb(Red, Green, Blue); }

  static double CheckBounds01(double value);
  static double CheckBoundsHue(double hue);
  static double CheckBoundsTint(double tint);
  static uint8_t ColorToByte(double value);
  static double ApplyTint(double luminance, double tint);
  // The tint that ApplyTint needs to turn `from` into `to`.
  static double GetTint(double from, double to);
  static double DistanceSquared(double hue1, double sat1, double hue2, double sat2);
  int32_t CompareTo(const THSLColor& other) const;
  int32_t GetHashCode() const;
};

// Linear-light components of the scRGB space.
struct TScRGBColor {
  double ScR = 0, ScG = 0, ScB = 0;

  static TScRGBColor Create(TUIColor color);
  static TScRGBColor Create(double r, double g, double b) { return {r, g, b}; }
  uint8_t Get_R() const { return To255(SRGBtoRGB(ScR)); }
  uint8_t Get_G() const { return To255(SRGBtoRGB(ScG)); }
  uint8_t Get_B() const { return To255(SRGBtoRGB(ScB)); }
  TUIColor ToUIColor() const { return TUIColor::FromArgb(Get_R(), Get_G(), Get_B()); }

  static double RGBtoSRGB(double value);  // 8-bit-derived value to linear light
  static double SRGBtoRGB(double value);  // linear light to 8-bit-derived value
  static uint8_t To255(double value);
  static double CheckBounds01(double value) { return THSLColor::CheckBounds01(value); }
  int32_t CompareTo(const TScRGBColor& other) const;
  int32_t GetHashCode() const;
};

struct TLabColor {
  double L = 0, a = 0, b = 0;
  uint8_t Red = 0, Green = 0, Blue = 0;

  static TLabColor Create(TUIColor color);
  // Components on opposite sides of the grey axis weigh 100000 times.
  double DistanceSquared(const TLabColor& other) const;
};

}  // namespace vl::xls
