#pragma once
// The colours of DrawingML: HSL, preset, RGB, scRGB, system and theme colours with their ordered
// colour transforms, and the workbook view that resolves theme and palette colours.
#include <cstdint>
#include <vector>

#include "KV_Strings.h"
#include "UIColor.h"

namespace vl::xls {

enum class TDrawingColorType : int32_t { HSL = 0, Preset = 1, RGB = 2, scRGB = 3, System = 4, Theme = 5 };
UnicodeString TDrawingColorTypeRTTI(TDrawingColorType kind);

// 1 to 30, in the alphabetical order of the DrawingML names; 0 is none.
using TSystemColor = int32_t;
inline constexpr TSystemColor kSystemColorBtnFace = 7, kSystemColorWindow = 28, kSystemColorWindowText = 30;
bool TSystemColorRTTI(TSystemColor value);
UnicodeString SystemColorDrawingName(TSystemColor value);

// 1 to 140, the DrawingML preset names in alphabetical order; 0 is none.
using TPresetColor = int32_t;
bool TPresetColorRTTI(TPresetColor value);
UnicodeString PresetColorName(TPresetColor value);

// An entry of the theme's colour scheme; None is the placeholder "phClr".
enum class TThemeColor : int32_t {
  None = -1, Background1, Foreground1, Background2, Foreground2, Accent1, Accent2, Accent3, Accent4, Accent5,
  Accent6, HyperLink, FollowedHyperLink
};
bool TThemeColorRTTI(int32_t value);
UnicodeString ThemeColorElementName(TThemeColor theme);  // "lt1", ..., "folHlink"; "phClr" for None

enum class TColorTransformType : int32_t {
  Tint, Shade, Comp, Inv, Gray, Alpha, AlphaOff, AlphaMod, Hue, HueOff, HueMod, Sat, SatOff, SatMod, Lum, LumOff,
  LumMod, Red, RedOff, RedMod, Green, GreenOff, GreenMod, Blue, BlueOff, BlueMod, Gamma, InvGamma
};
UnicodeString ColorTransformElementName(TColorTransformType type);

struct TColorTransform {
  TColorTransformType ColorTransformType = TColorTransformType::Tint;
  double Value = 0;  // a fraction (1.0 = 100 %), degrees for hue and hueOff

  static TColorTransform Create(TColorTransformType type, double value) { return {type, value}; }
  TUIColor Transform(TUIColor color) const;
  int32_t CompareTo(const TColorTransform& other) const;
};

class IWorkbookColors;

class TDrawingColor {
 public:
  TDrawingColor();
  static TDrawingColor Create(TDrawingColorType kind, THSLColor hsl, TScRGBColor scrgb, int64_t rgb, TPresetColor preset,
                              TSystemColor system, TThemeColor theme, std::vector<TColorTransform> transforms);
  static TDrawingColor FromHSL(THSLColor hsl);
  static TDrawingColor FromPreset(TPresetColor preset);
  static TDrawingColor FromRgb(uint8_t red, uint8_t green, uint8_t blue);
  static TDrawingColor FromColor(TUIColor color);  // opaque: transparency comes only from transforms
  static TDrawingColor FromScRgb(TScRGBColor scrgb);
  static TDrawingColor FromSystem(TSystemColor system);
  static TDrawingColor FromTheme(TThemeColor theme);
  // Black with the single transform "alpha" 0.
  static TDrawingColor Get_Transparent();

  TDrawingColorType Get_ColorType() const { return kind_; }
  const THSLColor& Get_HSL() const;
  int64_t Get_RGB() const;
  const TScRGBColor& Get_ScRGB() const;
  TPresetColor Get_Preset() const;
  TSystemColor Get_System() const;
  TThemeColor Get_Theme() const;
  std::vector<TColorTransform> GetColorTransform() const { return transforms_; }
  TDrawingColor AddTransform(const std::vector<TColorTransform>& transforms) const;

  // Theme colours resolve through the workbook's scheme; without one they give the empty colour.
  TUIColor ToColor(const IWorkbookColors* workbook) const;
  TUIColor Transform(TUIColor color) const;
  void GetComponents(const IWorkbookColors* workbook, uint8_t& red, uint8_t& green, uint8_t& blue) const;
  // The placeholder theme colour takes the given colour, its transforms first.
  TDrawingColor ReplacePhClr(const TDrawingColor& color) const;

  static TUIColor GetSystemColor(TSystemColor system);
  static UnicodeString GetSystemColorName(TSystemColor system);
  static TDrawingColor SysColorFromBiff8(int32_t index);
  static int32_t SysColorToBiff8(TSystemColor system);
  static TUIColor GetPresetColor(TPresetColor preset);
  // The preset of exactly this colour, the later of two presets with one colour; 0 for none.
  static TPresetColor GetPresetColor(TUIColor color);

  int32_t CompareTo(const TDrawingColor& other) const;
  bool Equals(const TDrawingColor& other) const { return CompareTo(other) == 0; }
  bool operator==(const TDrawingColor& other) const { return Equals(other); }
  int32_t GetHashCode() const;

 private:
  void CheckColorType(TDrawingColorType kind, const char16_t* property) const;
  TUIColor BaseColor(const IWorkbookColors* workbook) const;

  TDrawingColorType kind_ = TDrawingColorType::RGB;
  THSLColor hsl_;
  int64_t rgb_ = 0xFFFFFFFF;
  TScRGBColor scrgb_;
  TPresetColor preset_ = 0;
  TSystemColor system_ = 0;
  TThemeColor theme_ = TThemeColor::None;
  std::vector<TColorTransform> transforms_;
};

// What colours need of a workbook: its palette and its theme's colour scheme.
class IWorkbookColors {
 public:
  virtual ~IWorkbookColors() = default;
  virtual TUIColor GetColorPalette(int32_t index) const = 0;  // 1 to 56
  virtual TDrawingColor GetColorTheme(TThemeColor theme) const = 0;
  virtual int32_t NearestColorIndex(TUIColor color) const = 0;  // 1 to 56
  virtual int32_t GetColorPaletteVersion() const = 0;
};

}  // namespace vl::xls
