/*
 * Describes a colour in one of six forms with a list of transforms, and resolves it to a plain UI
 * colour. ToColor gets the base colour of the active form, asking the workbook for theme colours,
 * and then runs the transforms in list order, each on the result of the one before. The forms that
 * are not active hold white or zero, and the getters refuse to return them. Name and index tables
 * translate presets, system colours, theme colours and transforms; presets and system colours
 * count from 1, with 0 for none. Changing a colour yields a new one, and comparison gives an order
 * over form, transforms and value.
 */
#include "DrawingColor.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "HashCoder.h"
#include "KV_CssColors.h"
#include "WbConvert.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// A preset's number is its position here plus one: 1 is aliceBlue, 140 is yellowGreen. Inserting
// or reordering names would change the meaning of every number after that point.
const char16_t* const kPresetNames[140] = {
    u"aliceBlue", u"antiqueWhite", u"aqua", u"aquamarine", u"azure", u"beige", u"bisque", u"black", u"blanchedAlmond",
    u"blue", u"blueViolet", u"brown", u"burlyWood", u"cadetBlue", u"chartreuse", u"chocolate", u"coral",
    u"cornflowerBlue", u"cornsilk", u"crimson", u"cyan", u"deepPink", u"deepSkyBlue", u"dimGray", u"dkBlue",
    u"dkCyan", u"dkGoldenrod", u"dkGray", u"dkGreen", u"dkKhaki", u"dkMagenta", u"dkOliveGreen", u"dkOrange",
    u"dkOrchid", u"dkRed", u"dkSalmon", u"dkSeaGreen", u"dkSlateBlue", u"dkSlateGray", u"dkTurquoise", u"dkViolet",
    u"dodgerBlue", u"firebrick", u"floralWhite", u"forestGreen", u"fuchsia", u"gainsboro", u"ghostWhite", u"gold",
    u"goldenrod", u"gray", u"green", u"greenYellow", u"honeydew", u"hotPink", u"indianRed", u"indigo", u"ivory",
    u"khaki", u"lavender", u"lavenderBlush", u"lawnGreen", u"lemonChiffon", u"lime", u"limeGreen", u"linen",
    u"ltBlue", u"ltCoral", u"ltCyan", u"ltGoldenrodYellow", u"ltGray", u"ltGreen", u"ltPink", u"ltSalmon",
    u"ltSeaGreen", u"ltSkyBlue", u"ltSlateGray", u"ltSteelBlue", u"ltYellow", u"magenta", u"maroon", u"medAquamarine",
    u"medBlue", u"medOrchid", u"medPurple", u"medSeaGreen", u"medSlateBlue", u"medSpringGreen", u"medTurquoise",
    u"medVioletRed", u"midnightBlue", u"mintCream", u"mistyRose", u"moccasin", u"navajoWhite", u"navy", u"oldLace",
    u"olive", u"oliveDrab", u"orange", u"orangeRed", u"orchid", u"paleGoldenrod", u"paleGreen", u"paleTurquoise",
    u"paleVioletRed", u"papayaWhip", u"peachPuff", u"peru", u"pink", u"plum", u"powderBlue", u"purple", u"red",
    u"rosyBrown", u"royalBlue", u"saddleBrown", u"salmon", u"sandyBrown", u"seaGreen", u"seaShell", u"sienna",
    u"silver", u"skyBlue", u"slateBlue", u"slateGray", u"snow", u"springGreen", u"steelBlue", u"tan", u"teal",
    u"thistle", u"tomato", u"turquoise", u"violet", u"wheat", u"white", u"whiteSmoke", u"yellow", u"yellowGreen",
};

// One system colour under its different names. Resolve is a function, so the colour is fetched at
// each use instead of being fixed in the table. LegacyName is empty and Biff8 is -1 where there is
// no counterpart.
struct TSystemColorEntry {
  const char16_t* DrawingName;
  TUIColor (*Resolve)();
  const char16_t* LegacyName;
  int32_t Biff8;
};

// The row is the system colour's number minus one, and SysColorFromBiff8 uses those numbers
// literally, so rows must keep their places. For example, 10 is btnText and 29 is windowFrame.
const TSystemColorEntry kSystemColorEntries[30] = {
    {u"3dDkShadow", TUISystemColors::ControlDarkDark, u"threeDDarkShadow", -1},
    {u"3dLight", TUISystemColors::ControlLight, u"threeDFace", -1},
    {u"activeBorder", TUISystemColors::ActiveBorder, u"activeBorder", -1},
    {u"activeCaption", TUISystemColors::ActiveCaption, u"activeCaption", -1},
    {u"appWorkspace", TUISystemColors::AppWorkspace, u"appWorkspace", -1},
    {u"background", TUISystemColors::Control, u"background", -1},
    {u"btnFace", TUISystemColors::ButtonFace, u"buttonFace", 67},
    {u"btnHighlight", TUISystemColors::ButtonHighlight, u"buttonHighlight", 69},
    {u"btnShadow", TUISystemColors::ButtonShadow, u"buttonShadow", 70},
    {u"btnText", TUISystemColors::ControlText, u"buttonText", 68},
    {u"captionText", TUISystemColors::ActiveCaptionText, u"captionText", -1},
    {u"gradientActiveCaption", TUISystemColors::GradientActiveCaption, u"", -1},
    {u"gradientInactiveCaption", TUISystemColors::GradientInactiveCaption, u"", -1},
    {u"grayText", TUISystemColors::GrayText, u"grayText", -1},
    {u"highlight", TUISystemColors::Highlight, u"highlight", 71},
    {u"highlightText", TUISystemColors::HighlightText, u"highlightText", -1},
    {u"hotLight", TUISystemColors::ControlLightLight, u"threeDHighlight", -1},
    {u"inactiveBorder", TUISystemColors::InactiveBorder, u"inactiveBorder", -1},
    {u"inactiveCaption", TUISystemColors::InactiveCaption, u"inactiveCaption", -1},
    {u"inactiveCaptionText", TUISystemColors::InactiveCaptionText, u"inactiveCaptionText", -1},
    {u"infoBk", TUISystemColors::Info, u"infoBackground", 80},
    {u"infoText", TUISystemColors::InfoText, u"infoText", -1},
    {u"menu", TUISystemColors::Menu, u"menu", -1},
    {u"menuBar", TUISystemColors::MenuBar, u"", -1},
    {u"menuHighlight", TUISystemColors::MenuHighlight, u"", -1},
    {u"menuText", TUISystemColors::MenuText, u"menuText", -1},
    {u"scrollBar", TUISystemColors::ScrollBar, u"scrollbar", 73},
    {u"window", TUISystemColors::Window, u"window", 65},
    {u"windowFrame", TUISystemColors::WindowFrame, u"windowFrame", 66},
    {u"windowText", TUISystemColors::WindowText, u"windowText", 64},
};

// Indexed by the numeric value of TColorTransformType, so the order must follow that enumeration.
const char16_t* const kTransformNames[] = {
    u"tint", u"shade", u"comp", u"inv", u"gray", u"alpha", u"alphaOff", u"alphaMod", u"hue", u"hueOff",
    u"hueMod", u"sat", u"satOff", u"satMod", u"lum", u"lumOff", u"lumMod", u"red", u"redOff", u"redMod",
    u"green", u"greenOff", u"greenMod", u"blue", u"blueOff", u"blueMod", u"gamma", u"invGamma"};

// Indexed by the theme colour's number, with the light colour of each pair before the dark one: 0
// is lt1 and 1 is dk1.
const char16_t* const kThemeElementNames[] = {u"lt1", u"dk1", u"lt2", u"dk2", u"accent1", u"accent2", u"accent3",
                                              u"accent4", u"accent5", u"accent6", u"hlink", u"folHlink"};

// The CSS keyword of a preset: "dk", "lt" and "med" read as dark, light and medium.
UnicodeString CssNameOfPreset(std::u16string_view preset) {
  UnicodeString name = LowerCase(preset);
  for (const auto& [prefix, full] : {std::pair<std::u16string_view, std::u16string_view>{u"dk", u"dark"},
                                     {u"lt", u"light"}, {u"med", u"medium"}})
    if (name.compare(0, prefix.size(), prefix) == 0) {
      // The name is already in lower case here: dkBlue becomes darkblue and medAquamarine becomes
      // mediumaquamarine. At most one prefix can match, so the loop ends.
      name.replace(0, prefix.size(), full);
      break;
    }
  // ltGray alone is looked up with the "grey" spelling; ltSlateGray stays lightslategray.
  return name == u"lightgray" ? UnicodeString(u"lightgrey") : name;
}

// Built once, on first use. Slot 0 is left empty so that a preset number indexes the table
// directly, and a name without a CSS colour stays empty too. The colours found are made fully
// opaque.
const std::vector<TUIColor>& PresetColors() {
  static const std::vector<TUIColor> colors = [] {
    std::vector<TUIColor> table(141, TUIColor::Empty());
    for (int32_t i = 1; i <= 140; ++i)
      if (const auto rgb = FindCssColor(CssNameOfPreset(kPresetNames[i - 1])))
        table[static_cast<size_t>(i)] = TUIColor::Create(static_cast<int32_t>(0xFF000000u | *rgb));
    return table;
  }();
  return colors;
}

const std::map<int32_t, TPresetColor>& PresetsByColor() {
  static const std::map<int32_t, TPresetColor> presets = [] {
    std::map<int32_t, TPresetColor> map;
    const std::vector<TUIColor>& colors = PresetColors();
    // Several names can share a colour, and the later one overwrites the earlier: aqua (3) and
    // cyan (21) are the same colour, so a lookup finds cyan.
    for (int32_t i = 0; i <= 140; ++i) map[colors[static_cast<size_t>(i)].ToArgb()] = i;
    return map;
  }();
  return presets;
}

[[noreturn]] void RaiseInvalidMember(const char16_t* member) {
  TWbMessages::ThrowException(WbErr::feColorEnumInvalid, {member});
}

// Rounds to the nearest integer, by default to the even one at a half, and limits the result to
// 0-255: half of 255 is 127.5 and gives 128.
int32_t ClampedByte(double value) {
  const double rounded = std::nearbyint(value);
  // The negated test also catches NaN, for which the cast below would be undefined.
  if (!(rounded >= 0)) return 0;
  return rounded > 255 ? 255 : static_cast<int32_t>(rounded);
}

// Works on the scRGB parts of the colour. These carry no alpha, so it is taken from the original
// colour at the end.
TUIColor TransformLinear(TUIColor color, TColorTransformType type, double v) {
  TScRGBColor c = TScRGBColor::Create(color);
  double* parts[] = {&c.ScR, &c.ScG, &c.ScB};
  switch (type) {
    // A tint mixes with white: v is the share of the colour that remains. A part of 0.5 with v =
    // 0.4 becomes 0.2 + 0.6 = 0.8, while shade, the mix with black, gives 0.2.
    case TColorTransformType::Tint: for (double* p : parts) *p = *p * v + 1 - v; break;
    case TColorTransformType::Shade: for (double* p : parts) *p *= v; break;
    case TColorTransformType::Inv: for (double* p : parts) *p = 1 - *p; break;
    case TColorTransformType::Red: c.ScR = v; break;
    case TColorTransformType::RedOff: c.ScR += v; break;
    case TColorTransformType::RedMod: c.ScR *= v; break;
    case TColorTransformType::Green: c.ScG = v; break;
    case TColorTransformType::GreenOff: c.ScG += v; break;
    case TColorTransformType::GreenMod: c.ScG *= v; break;
    case TColorTransformType::Blue: c.ScB = v; break;
    case TColorTransformType::BlueOff: c.ScB += v; break;
    case TColorTransformType::BlueMod: c.ScB *= v; break;
    default: break;
  }
  return TUIColor::FromArgb(color.Get_A(), c.ToUIColor());
}

// Works on hue, saturation and luminance and, like the linear variant, restores the alpha of the
// original colour afterwards.
TUIColor TransformHsl(TUIColor color, TColorTransformType type, double v) {
  const THSLColor hsl = THSLColor::Create(color);
  double h = hsl.Hue, s = hsl.Sat, l = hsl.Lum;
  switch (type) {
    // Hue is in degrees, so the complement lies half a turn away.
    case TColorTransformType::Comp: h += 180; break;
    case TColorTransformType::Gray: s = 0; break;
    case TColorTransformType::Hue: h = v; break;
    // An offset stops at the ends of the circle instead of wrapping: 350 plus 20 gives 360, not
    // 10.
    case TColorTransformType::HueOff: h = std::clamp(h + v, 0.0, 360.0); break;
    case TColorTransformType::HueMod: h *= v; break;
    case TColorTransformType::Sat: s = v; break;
    case TColorTransformType::SatOff: s += v; break;
    case TColorTransformType::SatMod: s *= v; break;
    case TColorTransformType::Lum: l = v; break;
    case TColorTransformType::LumOff: l += v; break;
    case TColorTransformType::LumMod: l *= v; break;
    default: break;
  }
  return TUIColor::FromArgb(color.Get_A(), THSLColor::Create(h, s, l).ToUIColor());
}

TUIColor TransformBytes(TUIColor color, double (*curve)(double)) {
  // The curve takes and returns fractions: a byte of 51 enters as 0.2 and its result is scaled
  // back to 255. Alpha does not pass through the curve.
  const auto map = [curve](uint8_t c) { return TScRGBColor::To255(curve(c / 255.0)); };
  return TUIColor::FromArgb(color.Get_A(), map(color.Get_R()), map(color.Get_G()), map(color.Get_B()));
}

// Length decides first, so a shorter list precedes a longer one whatever it holds; lists of equal
// length are ordered by their first differing transform.
int32_t CompareTransformLists(const std::vector<TColorTransform>& a, const std::vector<TColorTransform>& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i)
    if (const int32_t order = a[i].CompareTo(b[i])) return order;
  return 0;
}

}  // namespace

UnicodeString TDrawingColorTypeRTTI(TDrawingColorType kind) {
  static const char16_t* const kNames[] = {u"HSL", u"Preset", u"RGB", u"scRGB", u"System", u"Theme"};
  const auto index = static_cast<size_t>(kind);
  // As an unsigned index a negative value becomes huge, so the one comparison rejects values on
  // both sides of the table.
  return index < std::size(kNames) ? kNames[index] : u"";
}

// Accepts 0, the number for no system colour; Create refuses it separately where a real colour is
// needed.
bool TSystemColorRTTI(TSystemColor value) { return value >= 0 && value <= 30; }

UnicodeString SystemColorDrawingName(TSystemColor value) {
  return value >= 1 && value <= 30 ? kSystemColorEntries[value - 1].DrawingName : u"";
}

bool TPresetColorRTTI(TPresetColor value) { return value >= 0 && value <= 140; }

UnicodeString PresetColorName(TPresetColor value) { return value >= 1 && value <= 140 ? kPresetNames[value - 1] : u""; }

// The range starts at -1 because that number has an element name too, phClr, the placeholder that
// ReplacePhClr fills in.
bool TThemeColorRTTI(int32_t value) { return value >= -1 && value <= 11; }

UnicodeString ThemeColorElementName(TThemeColor theme) {
  const auto index = static_cast<int32_t>(theme);
  if (index == -1) return u"phClr";
  return index >= 0 && index < 12 ? kThemeElementNames[index] : u"";
}

UnicodeString ColorTransformElementName(TColorTransformType type) {
  const auto index = static_cast<size_t>(type);
  return index < std::size(kTransformNames) ? kTransformNames[index] : u"";
}

// Chooses the space a transform is computed in: scRGB parts, HSL, the alpha byte alone, or a curve
// over the colour bytes. Each result is a UI colour again, so the next transform starts from
// rounded bytes.
TUIColor TColorTransform::Transform(TUIColor color) const {
  const double v = Value;
  switch (ColorTransformType) {
    case TColorTransformType::Tint: case TColorTransformType::Shade: case TColorTransformType::Inv:
    case TColorTransformType::Red: case TColorTransformType::RedOff: case TColorTransformType::RedMod:
    case TColorTransformType::Green: case TColorTransformType::GreenOff: case TColorTransformType::GreenMod:
    case TColorTransformType::Blue: case TColorTransformType::BlueOff: case TColorTransformType::BlueMod:
      return TransformLinear(color, ColorTransformType, v);
    case TColorTransformType::Comp: case TColorTransformType::Gray: case TColorTransformType::Hue:
    case TColorTransformType::HueOff: case TColorTransformType::HueMod: case TColorTransformType::Sat:
    case TColorTransformType::SatOff: case TColorTransformType::SatMod: case TColorTransformType::Lum:
    case TColorTransformType::LumOff: case TColorTransformType::LumMod:
      return TransformHsl(color, ColorTransformType, v);
    case TColorTransformType::Alpha: return TUIColor::FromArgb(ClampedByte(v * 255), color);
    // Alpha is brought to a fraction before the offset is added: 255 with -0.25 gives 0.75, which
    // is stored as 191. A factor needs no such scaling: 128 times 0.5 is 64.
    case TColorTransformType::AlphaOff: return TUIColor::FromArgb(ClampedByte((color.Get_A() / 255.0 + v) * 255), color);
    case TColorTransformType::AlphaMod: return TUIColor::FromArgb(ClampedByte(color.Get_A() * v), color);
    case TColorTransformType::Gamma: return TransformBytes(color, TScRGBColor::SRGBtoRGB);
    case TColorTransformType::InvGamma: return TransformBytes(color, TScRGBColor::RGBtoSRGB);
  }
  // Reached only for a value outside the enumeration, which leaves the colour as it was.
  return color;
}

int32_t TColorTransform::CompareTo(const TColorTransform& other) const {
  if (ColorTransformType != other.ColorTransformType) return ColorTransformType < other.ColorTransformType ? -1 : 1;
  return CompareToValues(Value, other.Value);
}

TDrawingColor::TDrawingColor() {
  // White in every form, converted once: colour caches make many of these.
  static const THSLColor white_hsl = THSLColor::Create(TUIColor::FromArgb(255, 255, 255));
  static const TScRGBColor white_scrgb = TScRGBColor::Create(TUIColor::FromArgb(255, 255, 255));
  hsl_ = white_hsl;
  scrgb_ = white_scrgb;
}

TDrawingColor TDrawingColor::Create(TDrawingColorType kind, THSLColor hsl, TScRGBColor scrgb, int64_t rgb,
                                    TPresetColor preset, TSystemColor system, TThemeColor theme,
                                    std::vector<TColorTransform> transforms) {
  // Only the number that belongs to the chosen form is checked, because the factories pass 0 for
  // the others. Zero itself is refused as it stands for no colour, although the RTTI checks accept
  // it.
  if (kind == TDrawingColorType::Preset && (preset == 0 || !TPresetColorRTTI(preset))) RaiseInvalidMember(u"Preset");
  if (kind == TDrawingColorType::System && (system == 0 || !TSystemColorRTTI(system))) RaiseInvalidMember(u"System");
  TDrawingColor color;
  color.kind_ = kind;
  color.hsl_ = hsl;
  color.scrgb_ = scrgb;
  color.rgb_ = rgb;
  color.preset_ = preset;
  color.system_ = system;
  color.theme_ = theme;
  color.transforms_ = std::move(transforms);
  return color;
}

TDrawingColor TDrawingColor::FromHSL(THSLColor hsl) {
  // A default colour supplies white for the forms not in use, so every field is defined whichever
  // form is active. The other factories do the same.
  const TDrawingColor base;
  return Create(TDrawingColorType::HSL, hsl, base.scrgb_, base.rgb_, 0, 0, TThemeColor::None, {});
}

TDrawingColor TDrawingColor::FromPreset(TPresetColor preset) {
  const TDrawingColor base;
  return Create(TDrawingColorType::Preset, base.hsl_, base.scrgb_, base.rgb_, preset, 0, TThemeColor::None, {});
}

TDrawingColor TDrawingColor::FromRgb(uint8_t red, uint8_t green, uint8_t blue) {
  const TDrawingColor base;
  // The sum is formed in 64 bits, which keeps it positive: red 1, green 2, blue 3 give 0xFF010203,
  // a value that would be negative as a signed 32-bit number.
  const int64_t rgb = 0xFF000000LL + red * 65536 + green * 256 + blue;
  return Create(TDrawingColorType::RGB, base.hsl_, base.scrgb_, rgb, 0, 0, TThemeColor::None, {});
}

TDrawingColor TDrawingColor::FromColor(TUIColor color) {
  // The alpha of the colour is lost here; a caller that needs it adds an Alpha transform.
  return FromRgb(color.Get_R(), color.Get_G(), color.Get_B());
}

TDrawingColor TDrawingColor::FromScRgb(TScRGBColor scrgb) {
  const TDrawingColor base;
  return Create(TDrawingColorType::scRGB, base.hsl_, scrgb, base.rgb_, 0, 0, TThemeColor::None, {});
}

TDrawingColor TDrawingColor::FromSystem(TSystemColor system) {
  const TDrawingColor base;
  return Create(TDrawingColorType::System, base.hsl_, base.scrgb_, base.rgb_, 0, system, TThemeColor::None, {});
}

TDrawingColor TDrawingColor::FromTheme(TThemeColor theme) {
  const TDrawingColor base;
  return Create(TDrawingColorType::Theme, base.hsl_, base.scrgb_, base.rgb_, 0, 0, theme, {});
}

TDrawingColor TDrawingColor::Get_Transparent() {
  // The RGB form is always opaque, so transparency has to come from a transform that sets alpha to
  // 0.
  return FromRgb(0, 0, 0).AddTransform({TColorTransform::Create(TColorTransformType::Alpha, 0)});
}

// Guards the getters: reading a form that is not active raises an error naming the property, the
// actual form and the form asked for, instead of returning the white or zero held there.
void TDrawingColor::CheckColorType(TDrawingColorType kind, const char16_t* property) const {
  if (kind_ != kind)
    TWbMessages::ThrowException(WbErr::feColorTypeMismatch, {UnicodeString(u"TDrawingColor.") + property,
                                                             TDrawingColorTypeRTTI(kind_), TDrawingColorTypeRTTI(kind)});
}

const THSLColor& TDrawingColor::Get_HSL() const {
  CheckColorType(TDrawingColorType::HSL, u"HSL");
  return hsl_;
}
int64_t TDrawingColor::Get_RGB() const {
  CheckColorType(TDrawingColorType::RGB, u"RGB");
  return rgb_;
}
const TScRGBColor& TDrawingColor::Get_ScRGB() const {
  CheckColorType(TDrawingColorType::scRGB, u"ScRGB");
  return scrgb_;
}
TPresetColor TDrawingColor::Get_Preset() const {
  CheckColorType(TDrawingColorType::Preset, u"Preset");
  return preset_;
}
TSystemColor TDrawingColor::Get_System() const {
  CheckColorType(TDrawingColorType::System, u"System");
  return system_;
}
TThemeColor TDrawingColor::Get_Theme() const {
  CheckColorType(TDrawingColorType::Theme, u"Theme");
  return theme_;
}

// Returns a copy whose transforms are exactly the given ones: the list present before is replaced,
// not extended, and an empty list removes it. To extend, pass the old transforms together with the
// new.
TDrawingColor TDrawingColor::AddTransform(const std::vector<TColorTransform>& transforms) const {
  if (transforms.empty() && transforms_.empty()) return *this;
  TDrawingColor copy = *this;
  copy.transforms_ = transforms;
  return copy;
}

TUIColor TDrawingColor::BaseColor(const IWorkbookColors* workbook) const {
  switch (kind_) {
    case TDrawingColorType::HSL: return hsl_.ToUIColor();
    case TDrawingColorType::Preset: return GetPresetColor(preset_);
    // The stored number is cut to its low 32 bits and made opaque, whatever its top byte holds.
    case TDrawingColorType::RGB: return TUIColor::Create(static_cast<int32_t>(static_cast<uint32_t>(rgb_) | 0xFF000000u));
    case TDrawingColorType::scRGB: return scrgb_.ToUIColor();
    case TDrawingColorType::System: return GetSystemColor(system_);
    case TDrawingColorType::Theme: {
      // Without a workbook a theme colour cannot be resolved; the empty result tells the caller
      // so.
      if (!workbook) return TUIColor::Empty();
      const TDrawingColor scheme = workbook->GetColorTheme(theme_);
      // A theme entry that is itself a theme colour could refer back to itself, and the call below
      // would then recurse without end.
      if (scheme.kind_ == TDrawingColorType::Theme) TWbMessages::ThrowException(WbErr::feInternalError);
      // The transforms of the theme entry are applied here, before those of this colour in
      // ToColor.
      return scheme.ToColor(workbook);
    }
  }
  return TUIColor::Empty();
}

TUIColor TDrawingColor::ToColor(const IWorkbookColors* workbook) const {
  const TUIColor base = BaseColor(workbook);
  // An empty colour skips the transforms, which would build a real colour out of its bytes and
  // hide that nothing was resolved.
  return base.Get_IsEmpty() ? base : Transform(base);
}

TUIColor TDrawingColor::Transform(TUIColor color) const {
  // The order matters: luminance 0.6 with LumMod 0.5 and then LumOff 0.2 gives 0.5, the other way
  // round 0.4.
  for (const TColorTransform& transform : transforms_) color = transform.Transform(color);
  return color;
}

// Alpha is not passed on, so a transparent colour yields its plain red, green and blue.
void TDrawingColor::GetComponents(const IWorkbookColors* workbook, uint8_t& red, uint8_t& green, uint8_t& blue) const {
  const TUIColor color = ToColor(workbook);
  red = color.Get_R();
  green = color.Get_G();
  blue = color.Get_B();
}

// Fills in the placeholder of a theme format with an actual colour. Colours of other forms and
// named theme colours come back unchanged.
TDrawingColor TDrawingColor::ReplacePhClr(const TDrawingColor& color) const {
  if (kind_ != TDrawingColorType::Theme || theme_ != TThemeColor::None) return *this;
  if (transforms_.empty()) return color;
  // The replacement's own transforms come first, as they define the colour that the placeholder's
  // transforms were meant to modify.
  std::vector<TColorTransform> transforms = color.transforms_;
  transforms.insert(transforms.end(), transforms_.begin(), transforms_.end());
  TDrawingColor replaced = color;
  replaced.transforms_ = std::move(transforms);
  return replaced;
}

TUIColor TDrawingColor::GetSystemColor(TSystemColor system) {
  return system >= 1 && system <= 30 ? kSystemColorEntries[system - 1].Resolve() : TUIColor::Empty();
}

UnicodeString TDrawingColor::GetSystemColorName(TSystemColor system) {
  return system >= 1 && system <= 30 ? kSystemColorEntries[system - 1].LegacyName : u"";
}

// Several indexes fold onto one colour, so the way back is not exact: 76 becomes system colour 29,
// which SysColorToBiff8 writes as 66. Indexes not listed give the transparent colour.
TDrawingColor TDrawingColor::SysColorFromBiff8(int32_t index) {
  switch (index) {
    case 64: case 72: case 77: return FromSystem(kSystemColorWindowText);
    case 65: case 75: case 78: return FromSystem(kSystemColorWindow);
    case 66: case 76: return FromSystem(29);
    case 67: return FromSystem(kSystemColorBtnFace);
    case 68: return FromSystem(10);
    case 69: return FromSystem(8);
    case 70: return FromSystem(9);
    case 71: return FromSystem(15);
    case 73: return FromSystem(27);
    case 80: return FromSystem(21);
    default: return Get_Transparent();
  }
}

int32_t TDrawingColor::SysColorToBiff8(TSystemColor system) {
  // -1 tells the caller that the colour has no BIFF8 index and must be stored in some other way.
  return system >= 1 && system <= 30 ? kSystemColorEntries[system - 1].Biff8 : -1;
}

TUIColor TDrawingColor::GetPresetColor(TPresetColor preset) {
  return preset >= 1 && preset <= 140 ? PresetColors()[static_cast<size_t>(preset)] : TUIColor::Empty();
}

// Finds a preset only on an exact match of all four bytes, alpha included: half-transparent red is
// not the preset red. The result is 0 when nothing matches.
TPresetColor TDrawingColor::GetPresetColor(TUIColor color) {
  const auto& presets = PresetsByColor();
  const auto found = presets.find(color.ToArgb());
  return found == presets.end() ? 0 : found->second;
}

// Orders by form, then by transforms, and last by the value of the active form. Fields of the
// inactive forms are ignored, so they cannot make equal colours differ.
int32_t TDrawingColor::CompareTo(const TDrawingColor& other) const {
  if (kind_ != other.kind_) return kind_ < other.kind_ ? -1 : 1;
  if (const int32_t order = CompareTransformLists(transforms_, other.transforms_)) return order;
  switch (kind_) {
    case TDrawingColorType::HSL: return hsl_.CompareTo(other.hsl_);
    case TDrawingColorType::Preset: return CompareToValues(preset_, other.preset_);
    case TDrawingColorType::RGB: return CompareToValues(rgb_, other.rgb_);
    case TDrawingColorType::scRGB: return scrgb_.CompareTo(other.scrgb_);
    case TDrawingColorType::System: return CompareToValues(system_, other.system_);
    case TDrawingColorType::Theme:
      return CompareToValues(static_cast<int32_t>(theme_), static_cast<int32_t>(other.theme_));
  }
  return 0;
}

// The transforms are left out: colours equal under CompareTo still hash alike, while colours
// differing only in transforms share a hash and must be told apart by comparison.
int32_t TDrawingColor::GetHashCode() const {
  const int32_t kind = static_cast<int32_t>(kind_);
  switch (kind_) {
    case TDrawingColorType::HSL: return THashCoder::Combine({kind, hsl_.GetHashCode()});
    case TDrawingColorType::Preset: return THashCoder::Combine({kind, preset_});
    case TDrawingColorType::RGB: return THashCoder::Combine({kind, THashCoder::Of(rgb_)});
    case TDrawingColorType::scRGB: return THashCoder::Combine({kind, scrgb_.GetHashCode()});
    case TDrawingColorType::System: return THashCoder::Combine({kind, system_});
    case TDrawingColorType::Theme: return THashCoder::Combine({kind, static_cast<int32_t>(theme_)});
  }
  return THashCoder::Combine({kind});
}

}  // namespace vl::xls
