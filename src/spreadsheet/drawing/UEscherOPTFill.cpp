// The fill of a shape in both forms: the DrawingML fill kept for the XLSX writer and the Office
// Drawing fill options BIFF8 stores, and the decoding of Office Drawing colour values.
#include <algorithm>
#include <cmath>

#include "UDrawingValuesWorkbook.h"
#include "UEscherOPTRecord.h"
#include "UImageUtils.h"
#include "UXlsBlipStore.h"

namespace vl::xls {

namespace {

// Fills are written and read here along separate paths that meet in the options. SetFillColor
// keeps the DrawingML fill, sets the has-fill bit and then writes solid, gradient or picture
// options according to the style. GetFillColor returns a copy of the kept fill if there is one,
// and otherwise rebuilds a fill from the options. Stored colours are decoded by ColorFromLong,
// which can come back to itself through GetSysIndexColor when a colour is defined by another
// option, so a depth count travels with each call.
constexpr uint32_t kPaletteFlag = 0x08000000;
constexpr int32_t kPaletteCount = 56;
constexpr int32_t kMaxColorDepth = 20;

// Clamping comes before the cast because converting an out-of-range double to uint8_t is
// undefined. Fractions are cut off, not rounded.
uint8_t Clamp255(double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)); }

uint8_t Light(uint8_t component, double x) { return Clamp255(std::floor(component * x)); }

// The sum is made in double so that it saturates instead of wrapping: 250 plus 20 gives 255, not
// 14.
uint8_t ChangeComponent(uint8_t component, int32_t delta) { return Clamp255(static_cast<double>(component) + delta); }

TDrawingColor SolidPalette(uint32_t index) {
  static constexpr TPresetColor presets[] = {8, 137, 114, 64, 10, 139, 46, 3};
  return index < 8 ? TDrawingColor::FromPreset(presets[index]) : TDrawingColor::Get_Transparent();
}

// The opacities move with their colours because GetGradientBrush still uses o1 and o2 for the
// shade colours after the swap.
void SwapColors(TDrawingColor& c1, TDrawingColor& c2, double& o1, double& o2) {
  std::swap(c1, c2);
  std::swap(o1, o2);
}

// Takes c2 for position 0 and c1 for position 1, in that order. An empty list gets both: the first
// insertion makes back() valid, and its position of 0 then triggers the second.
void EnsureMinimumAndMaximum(std::vector<TDrawingGradientStop>& stops, const TDrawingColor& c2, const TDrawingColor& c1) {
  if (stops.empty() || stops.front().Position != 0) stops.insert(stops.begin(), TDrawingGradientStop{0, c2});
  if (stops.back().Position != 1) stops.push_back(TDrawingGradientStop{1, c1});
}

// Reversing the list as well as mirroring the positions keeps them ascending: 0, 0.25, 1 becomes
// 0, 0.75, 1.
void InvertColorBlend(std::vector<TDrawingGradientStop>& stops) {
  std::reverse(stops.begin(), stops.end());
  for (TDrawingGradientStop& stop : stops) stop.Position = 1 - stop.Position;
}

// Mirrors the blend around m: the stops run backwards from 0 to m, then forwards from m to 1. With
// A at 0, B at 1 and m 0.5 the result is B at 0, A at 0.5, B at 1.
void ChangeFocus(std::vector<TDrawingGradientStop>& stops, double m) {
  const size_t n = stops.size();
  if (n == 0) return;
  // The stop at position 0 is shared by both halves, hence one less than double. The last pass
  // writes that middle element twice with the same value. With n of 0 the size would wrap round,
  // so the early return must stay.
  std::vector<TDrawingGradientStop> focused(2 * n - 1);
  for (size_t i = 0; i < n; ++i) {
    const TDrawingGradientStop& b = stops[n - 1 - i];
    focused[i] = {(1 - b.Position) * m, b.Color};
    focused[2 * n - 2 - i] = {m + (1 - m) * b.Position, b.Color};
  }
  stops = std::move(focused);
}

}  // namespace

// Setting

void TEscherOPTRecord::SetBoolFillProp(bool value, TShapeOption option, int32_t bit) {
  // The value sits in the low half of the option and a mark that it is in use sits 16 bits higher.
  // Bit 4 gives flag 0x10 and use 0x100000.
  const uint32_t flag = uint32_t{1} << bit, use = flag << 16;
  const bool current = GetBool(option, static_cast<uint16_t>(flag), true);
  if (value == current) return;
  // Other booleans share this option, so their bits are read and kept. Clearing still sets the use
  // bit, which tells an explicit false from a value that was not stored.
  const uint32_t bits = GetUInt(option, 0);
  SetLongProperty(option, value ? bits | flag | use : (bits & ~flag) | use);
}

uint32_t TEscherOPTRecord::GetBiff8Fill(const IDrawingValuesWorkbook& workbook, TSystemColor default_system,
                                        const TDrawingColor& color) {
  if (color.Get_ColorType() == TDrawingColorType::System) {
    int32_t index = TDrawingColor::SysColorToBiff8(color.Get_System());
    // A negative index means the system colour has no BIFF8 number, so the caller's default takes
    // its place.
    if (index < 0) index = TDrawingColor::SysColorToBiff8(default_system);
    // This flag is the 0x08 that InternalColorFromLong tests in the top byte.
    return static_cast<uint32_t>(index) | kPaletteFlag;
  }
  const TUIColor rgb = color.ToColor(workbook.Colors());
  // Red is the lowest byte: 255, 128, 0 is stored as 0x0080FF.
  return rgb.Get_R() + rgb.Get_G() * 0x100u + rgb.Get_B() * 0x10000u;
}

void TEscherOPTRecord::SetBiff8Fill(const IDrawingValuesWorkbook& workbook, TShapeOption option,
                                    const TDrawingColor& color, TSystemColor default_system) {
  SetLongProperty(option, GetBiff8Fill(workbook, default_system, color));
}

// Alpha is the one transform written here, as an opacity option of its own. The others are passed
// over.
void TEscherOPTRecord::SetBiff8Transform(const std::vector<TColorTransform>& transforms, bool back) {
  for (const TColorTransform& transform : transforms)
    if (transform.ColorTransformType == TColorTransformType::Alpha)
      SetInt1616Property(back ? kOptFillBackOpacity : kOptFillOpacity, 1.0, transform.Value);
}

TBytes TEscherOPTRecord::GetBiff8Blending(const std::vector<TDrawingGradientStop>& stops,
                                          const IDrawingValuesWorkbook& workbook, bool invert,
                                          TSystemColor default_system) {
  const size_t n = stops.size();
  // The header holds the count in 16 bits, so a larger one would be cut silently.
  if (n > 0xFFFF) throw EIntOverflow(u"Arithmetic overflow");
  TBytes bytes(8 * n + 6);
  BitOps::SetWord(bytes, 0, static_cast<uint16_t>(n));
  BitOps::SetWord(bytes, 2, static_cast<uint16_t>(n));
  BitOps::SetWord(bytes, 4, 8);
  for (size_t k = 0; k < n; ++k) {
    const TDrawingGradientStop& stop = stops[invert ? n - 1 - k : k];
    BitOps::SetCardinal(bytes, 6 + 8 * k, GetBiff8Fill(workbook, default_system, stop.Color));
    BitOps::SetCardinal(bytes, 10 + 8 * k, To1616(invert ? 1 - stop.Position : stop.Position));
  }
  return bytes;
}

void TEscherOPTRecord::SetGradient(const TGradientFill& gradient, const IDrawingValuesWorkbook& workbook,
                                   TSystemColor default_system) {
  const std::vector<TDrawingGradientStop>& stops = gradient.Get_GradientStops();
  const bool path = dynamic_cast<const TDrawingPathGradient*>(gradient.Get_GradientDef()) != nullptr;
  // The back argument must agree with the option passed, or the opacity would land on the other
  // colour.
  auto set_color = [&](TShapeOption option, const TDrawingGradientStop& stop, bool back) {
    SetBiff8Fill(workbook, option, stop.Color, default_system);
    SetBiff8Transform(stop.Color.GetColorTransform(), back);
  };
  if (!path) SetLongProperty(kOptFillType, 7);
  if (!stops.empty()) {
    // The first stop is the fill colour of a path gradient but the back colour of any other.
    // GetGradientBrush relies on the same order when it puts c2 at position 0.
    set_color(path ? kOptFillColor : kOptFillBackColor, stops.front(), !path);
    set_color(path ? kOptFillBackColor : kOptFillColor, stops.back(), path);
  }
  // Two stops are already described by the two colours. Beyond that the full list is needed,
  // inverted for gradients that are not paths.
  if (stops.size() > 2) SetByteArrayProperty(kOptFillShadeColors, GetBiff8Blending(stops, workbook, !path, default_system));
  if (path) {
    SetLongProperty(kOptFillType, 5);
  } else if (const auto* linear = dynamic_cast<const TDrawingLinearGradient*>(gradient.Get_GradientDef())) {
    // The angle is turned round and measured from 90 degrees. fmod keeps the sign, so 135 gives
    // -45 and becomes 315.
    double angle = std::fmod(90 - linear->Angle, 360.0);
    if (angle < 0) angle += 360;
    SetInt1616Property(kOptFillAngle, 0.0, angle);
  }
}

void TEscherOPTRecord::SetBlipFill(const TBlipFill& fill) {
  SetLongProperty(kOptFillType, dynamic_cast<const TBlipFillStretch*>(fill.Get_FillMode()) ? 3 : 2);
  const TBytes& picture = fill.Get_Blip()->Get_PictureData();
  // AddImg throws when there is no blip store, so the store can be used without a test on the next
  // line.
  const int32_t index = AddImg(group_cache_, dwg_cache_, picture, TImageUtils::GetImageType(picture));
  StoreBlip(kOptFillBlip, static_cast<TEscherBSERecord*>(group_cache_->BStore->FRecords.Get_Item(index)));
}

void TEscherOPTRecord::SetFillColor(const IDrawingValuesWorkbook& workbook, const IShapeFillPtr& fill,
                                    TSystemColor default_system) {
  shape_fill_ = fill;
  // Holding the style here keeps the object alive that the casts below point into.
  const IFillStylePtr style = fill ? fill->GetFill(workbook) : nullptr;
  // This is written for every style and for a null fill, which turns the fill off and leaves the
  // colour options as they were.
  SetBoolFillProp(fill && fill->Get_HasFill(), kOptFillBooleans, 4);
  if (const auto* solid = dynamic_cast<const TSolidFill*>(style.get())) {
    SetBiff8Fill(workbook, kOptFillColor, solid->Get_Color(), default_system);
    SetBiff8Transform(solid->Get_Color().GetColorTransform(), false);
  } else if (const auto* gradient = dynamic_cast<const TGradientFill*>(style.get())) {
    SetGradient(*gradient, workbook, default_system);
  } else if (const auto* blip = dynamic_cast<const TBlipFill*>(style.get())) {
    if (blip->Get_Blip() && !blip->Get_Blip()->Get_PictureData().empty()) SetBlipFill(*blip);
  }
}

// Reading

IShapeFillPtr TEscherOPTRecord::GetFillColor(const IDrawingValuesWorkbook& workbook, bool has_fill_default) const {
  if (shape_fill_) return shape_fill_->Clone();
  const uint32_t fill_type = GetUInt(kOptFillType, 0);
  // Types 2 and 3 are the picture fills SetBlipFill writes. Without a kept fill they are reported,
  // like type 1, as no fill.
  if (fill_type >= 1 && fill_type <= 3) return TShapeFill_Create(false, TNoFill_Create());
  if (fill_type >= 4 && fill_type <= 8) return GetGradientBrush(workbook, has_fill_default);
  return GetSolidBrush(workbook, has_fill_default);
}

IShapeFillPtr TEscherOPTRecord::GetSolidBrush(const IDrawingValuesWorkbook& workbook, bool has_fill_default) const {
  const TDrawingColor color =
      ColorFromLong(kOptFillColor, 0xFFFFFF, workbook, 0, true, Get1616(kOptFillOpacity, 1.0));
  return TShapeFill_Create(HasFill(has_fill_default), TSolidFill_Create(color));
}

IShapeFillPtr TEscherOPTRecord::GetGradientBrush(const IDrawingValuesWorkbook& workbook, bool has_fill_default) const {
  double o1 = Get1616(kOptFillOpacity, 1.0), o2 = Get1616(kOptFillBackOpacity, 1.0);
  TDrawingColor c1 = ColorFromLong(kOptFillColor, 0xFFFFFF, workbook, 0, true, o1);
  TDrawingColor c2 = ColorFromLong(kOptFillBackColor, 0xFFFFFF, workbook, 0, true, o2);
  double angle = Get1616(kOptFillAngle, 0);
  while (angle <= -360) angle += 360;
  while (angle >= 360) angle -= 360;
  // The clamp keeps m between 0 and 1. A negative focus is replaced by a positive one with the
  // colours swapped: -30 becomes 70, so m is 0.3.
  int32_t focus = std::clamp(GetInt(kOptFillFocus, 0), -100, 100);
  bool swap = false;
  if (focus < 0) {
    focus += 100;
    swap = true;
  }
  const double m = 1 - focus / 100.0;
  if (angle < 0) {
    angle += 180;
    if (m > 0 && m < 1) swap = !swap;
  }
  // The swap must precede the shade colours, whose opacity ramp starts from o2, and the filling of
  // the end stops from c2 and c1.
  if (swap) SwapColors(c1, c2, o1, o2);
  const uint32_t fill_type = GetUInt(kOptFillType, 0);
  std::unique_ptr<TDrawingGradientDef> def;
  if (fill_type == 5 || fill_type == 6)
    def = std::make_unique<TDrawingPathGradient>(TNullableRelativeRect(), TPathShadeType::Rect);
  else
    def = std::make_unique<TDrawingLinearGradient>(angle, false);

  // The shade colours come reversed and mirrored, with their opacity running from o2 to o1.
  const TBytes shades = GetByteArrayProp(kOptFillShadeColors);
  // Data shorter than the header would make the subtraction wrap. A partial entry at the end is
  // dropped: 29 bytes give 2 stops.
  const size_t n = shades.size() >= 6 ? (shades.size() - 6) / 8 : 0;
  std::vector<TDrawingGradientStop> stops(n);
  for (size_t i = 0; i < n; ++i) {
    // A single stop would divide by zero. With 3 stops, o2 0.4 and o1 1 the opacities are 0.4, 0.7
    // and 1.
    const double opacity = n == 1 ? o2 : o2 + (o1 - o2) * static_cast<double>(i) / static_cast<double>(n - 1);
    const TDrawingColor color = ColorFromLong(BitOps::GetCardinal(shades, 6 + 8 * i), workbook, 0, true, opacity);
    // Reads the middle two bytes of the 16.16 position, which count 256ths: 0.5 is stored as
    // 0x00008000 and gives 128.
    const double p = std::min(1.0, BitOps::GetWord(shades, 6 + 8 * i + 5) / 256.0);
    stops[n - 1 - i] = {1 - p, color};
  }
  // Both ends must exist before the blend is inverted or mirrored, since ChangeFocus joins its
  // halves at the stop at 0.
  EnsureMinimumAndMaximum(stops, c2, c1);
  if (swap) InvertColorBlend(stops);
  // With m at 0 the first half would collapse onto position 0, so the stops stay as they are.
  if (m > 0) ChangeFocus(stops, m);
  return TShapeFill_Create(HasFill(has_fill_default),
                           TGradientFill_Create(TNullableRelativeRect(), true, TFlipMode::XY, stops, std::move(def)));
}

// Colour values

TDrawingColor TEscherOPTRecord::ColorFromLong(TShapeOption option, uint32_t default_value,
                                              const IDrawingValuesWorkbook& workbook, int32_t depth,
                                              bool white_beyond_palette, double opacity) const {
  return ColorFromLong(GetUInt(option, default_value), workbook, depth, white_beyond_palette, opacity);
}

TDrawingColor TEscherOPTRecord::ColorFromLong(uint32_t value, const IDrawingValuesWorkbook& workbook, int32_t depth,
                                              bool white_beyond_palette, double opacity) const {
  TDrawingColor color = InternalColorFromLong(value, workbook, depth, white_beyond_palette);
  // Full opacity adds no transform. Otherwise an alpha is appended after the colour's own
  // transforms.
  if (opacity >= 1) return color;
  std::vector<TColorTransform> transforms = color.GetColorTransform();
  transforms.push_back(TColorTransform::Create(TColorTransformType::Alpha, opacity));
  return color.AddTransform(transforms);
}

TDrawingColor TEscherOPTRecord::InternalColorFromLong(uint32_t value, const IDrawingValuesWorkbook& workbook,
                                                      int32_t depth, bool white_beyond_palette) const {
  uint32_t flags = value >> 24;
  // A top byte of 0xFF would match every flag below. It is read as no flags, so 0xFF0000FF is
  // plain red.
  if (flags == 0xFF) flags = 0;
  auto explicit_color = [&] {
    return TDrawingColor::FromRgb(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
  };
  if (flags & 0x01) return explicit_color();
  if (flags & 0x08) {
    const uint32_t index = value & 0xFFFF;
    if (index <= 7) return SolidPalette(index);
    const IWorkbookColors* colors = workbook.Colors();
    // Indexes 8 to 63 map to palette entries 1 to 56. Without workbook colours they fall through
    // to the system colours.
    if (colors && static_cast<int32_t>(index) - 7 <= kPaletteCount)
      return TDrawingColor::FromColor(colors->GetColorPalette(static_cast<int32_t>(index) - 7));
    if (index <= 80) return TDrawingColor::SysColorFromBiff8(static_cast<int32_t>(index));
    return white_beyond_palette ? TDrawingColor::FromRgb(255, 255, 255) : TDrawingColor::FromRgb(0, 0, 0);
  }
  if (flags & 0x10) return GetSysIndexColor(value, workbook, depth);
  return explicit_color();
}

// The low byte names the source colour, bits 8 to 11 a modifier and bits 16 to 23 its amount. For
// 0x108001F0 the fill colour is darkened by 128/255, so a component of 200 becomes 100.
TDrawingColor TEscherOPTRecord::GetSysIndexColor(uint32_t value, const IDrawingValuesWorkbook& workbook,
                                                 int32_t depth) const {
  // An option can refer to itself or to another that refers back. The depth limit ends such a loop
  // with transparent.
  if (depth > kMaxColorDepth) return TDrawingColor::Get_Transparent();
  auto option_color = [&](TShapeOption option, uint32_t default_value, TShapeOption opacity) {
    return ColorFromLong(option, default_value, workbook, depth + 1, true, opacity ? Get1616(opacity, 1.0) : 1.0);
  };
  TDrawingColor color = value & 0x8000 ? TDrawingColor::FromRgb(128, 128, 128) : TDrawingColor::Get_Transparent();
  switch (value & 0xFF) {
    case 0xF0: case 0xF7: color = option_color(kOptFillColor, 0, kOptFillOpacity); break;
    case 0xF1:
      color = Get_HasLine() ? option_color(kOptLineColor, 0x808080, kOptLineOpacity) : option_color(kOptFillColor, 0, kOptFillOpacity);
      break;
    case 0xF2: color = option_color(kOptLineColor, 0, kOptLineOpacity); break;
    case 0xF3: color = option_color(kOptShadowColor, 0, kOptShadowOpacity); break;
    case 0xF5: color = option_color(kOptFillBackColor, 0, kOptFillBackOpacity); break;
    case 0xF6: color = option_color(kOptLineBackColor, 0, 0); break;
    case 0xFF: color = TDrawingColor::FromRgb((value >> 8) & 0xFF, (value >> 16) & 0xFF, (value >> 24) & 0xFF); break;
    default: break;
  }
  const uint32_t modifier = (value >> 8) & 0xF;
  const int32_t p = static_cast<int32_t>((value >> 16) & 0xFF);
  const bool flip = value & 0x4000, invert = value & 0x2000;
  // With nothing to change the colour is returned whole. Past this point it is reduced to three
  // components.
  if ((modifier < 1 || modifier > 6) && !flip && !invert) return color;
  uint8_t rgb[3];
  color.GetComponents(workbook.Colors(), rgb[0], rgb[1], rgb[2]);
  for (uint8_t& c : rgb) {
    switch (modifier) {
      case 1: c = Light(c, p / 255.0); break;
      // Darkens the distance from white instead of the component: 200 at amount 128 has distance
      // 55, which shrinks to 27 and gives 228.
      case 2: c = static_cast<uint8_t>(255 - Light(static_cast<uint8_t>(255 - c), p / 255.0)); break;
      case 3: case 5: c = ChangeComponent(c, p); break;
      case 4: c = ChangeComponent(c, -p); break;
      case 6: c = c < p ? 0 : 255; break;
      default: break;
    }
    // Toggling the top bit shifts a component by half the range, so 200 becomes 72. Inversion
    // follows, making it 183 when both are set.
    if (flip) c ^= 0x80;
    if (invert) c = static_cast<uint8_t>(255 - c);
  }
  return TDrawingColor::FromRgb(rgb[0], rgb[1], rgb[2]);
}

}  // namespace vl::xls
