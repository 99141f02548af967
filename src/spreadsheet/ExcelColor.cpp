/*
 * Turns a colour of one of four kinds into what its users need: a screen colour, a BIFF8 or Pxl
 * index, an ordering or a hash. The factories end in Create, which normalises the tint and the
 * index, so the conversions can rely on the stored kind and read only the field belonging to it.
 * Theme and indexed colours mean nothing without a workbook's palette and scheme, so those are
 * passed into each conversion and not kept. Index lookups can go through a caller's cache, which
 * is checked against the palette version and the theme colour before it is used.
 */
#include "ExcelColor.h"

#include <cmath>

#include "BitOps.h"
#include "HashCoder.h"
#include "WbConvert.h"
#include "WbMessages.h"
#include "WorkbookColors.h"

namespace vl::xls {

namespace {

constexpr TSystemColor kSystemInfoText = 22;

double ClampedTint(double tint) {
  // Written as a negated comparison so that NaN, which fails each comparison, also ends at -1. A
  // tint of 1.5 becomes 1.
  if (!(tint >= -1)) return -1;
  return tint > 1 ? 1 : tint;
}

const IWorkbookColors& OrStandard(const IWorkbookColors* workbook) {
  return workbook ? *workbook : StandardWorkbookColors();
}

}  // namespace

UnicodeString TColorTypeRTTI(TColorType kind) {
  static const char16_t* const kNames[] = {u"Automatic", u"RGB", u"Theme", u"Indexed"};
  // The names stand in enum order. A negative kind turns into a huge size_t, so the one bound
  // check covers both ends.
  const auto index = static_cast<size_t>(kind);
  return index < std::size(kNames) ? kNames[index] : u"";
}

TExcelColor TExcelColor::Create(TColorType kind, TAutomaticColor automatic, TThemeColor theme, double tint,
                                int32_t index, int64_t argb, bool keep_index) {
  TExcelColor color;
  color.kind_ = kind;
  color.automatic_ = automatic;
  color.theme_ = theme;
  color.tint_ = ClampedTint(tint);
  color.index_ = index;
  // The mask keeps the value as an unsigned 32-bit number inside the 64-bit field, so a
  // sign-extended argument is stored the same as an unsigned one and CompareTo orders both alike.
  color.rgb_ = argb & 0xFFFFFFFF;
  const auto theme_value = static_cast<int32_t>(theme);
  // Only the Theme kind is checked, because the other kinds pass TThemeColor::None as a filler.
  if (kind == TColorType::Theme && (!TThemeColorRTTI(theme_value) || theme_value == -1))
    TWbMessages::ThrowException(WbErr::feColorEnumInvalid, {u"Theme"});
  // Palette index n is BIFF8 index n + 7, so an index past the palette may still name an automatic
  // colour: 57 gives 64 (0x40), DefaultForeground, and 58 gives 0x41, DefaultBackground. Numbers
  // without such a meaning become None. With `keep_index` the values from -7 to 0, the fixed
  // colours, survive.
  if (kind == TColorType::Indexed && !keep_index && (index <= 0 || index > 56)) {
    color.kind_ = TColorType::Automatic;
    color.automatic_ = GetAutomaticTypeFromIndex(index + 7);
  }
  return color;
}

TExcelColor TExcelColor::FromArgb(uint32_t argb, double tint) {
  return Create(TColorType::RGB, TAutomaticColor::None, TThemeColor::None, tint, -9, argb);
}

TExcelColor TExcelColor::FromArgb(uint8_t red, uint8_t green, uint8_t blue, double tint) {
  // The alpha byte is set to 0xFF, so a colour given by its components is opaque.
  return FromArgb(0xFF000000u + red * 65536u + green * 256u + blue, tint);
}

TExcelColor TExcelColor::FromIndex(int32_t index, double tint) {
  return Create(TColorType::Indexed, TAutomaticColor::None, TThemeColor::None, tint, index, 0xFFFFFFFF);
}

TExcelColor TExcelColor::FromTheme(TThemeColor theme, double tint) {
  return Create(TColorType::Theme, TAutomaticColor::None, theme, tint, -9, 0xFFFFFFFF);
}

TExcelColor TExcelColor::FromAutomatic(TAutomaticColor automatic) {
  return Create(TColorType::Automatic, automatic, TThemeColor::None, 0, -9, 0xFFFFFFFF);
}

TExcelColor TExcelColor::FromBiff8ColorIndex(uint16_t value) {
  const int32_t index = value & 0x7FFF;
  // BIFF8 index 10 is stored as 3 and index 8 as 1. The fixed colours 0 to 7 become -7 to 0, which
  // is why the index must be kept here: without `true` Create would turn them into automatic
  // colours.
  if (index < 64) return Create(TColorType::Indexed, TAutomaticColor::None, TThemeColor::None, 0, index - 7, 0xFFFFFFFF, true);
  return FromAutomatic(GetAutomaticTypeFromIndex(index));
}

TExcelColor TExcelColor::FromBiff8(const TBytes& data, size_t type_offset, size_t tint_offset, size_t byte_offset,
                                   size_t value_offset, bool tint_is_int16, std::optional<uint16_t> type) {
  const uint16_t kind = type ? *type : BitOps::GetWord(data, type_offset);
  // Dividing by 32767 maps the largest 16-bit value to exactly 1, but -32768 comes out slightly
  // below -1 and is raised to -1 below.
  double tint = tint_is_int16 ? static_cast<int16_t>(BitOps::GetWord(data, tint_offset)) / 32767.0
                              : BitConverter::ToDouble(data, tint_offset);
  if (tint < -1) tint = -1;
  const auto byte_at = [&](size_t offset) {
    if (offset >= data.size()) throw ERangeError(u"Range check error");
    return data[offset];
  };
  switch (kind) {
    // A palette colour drops the tint; only the RGB and theme cases carry it on.
    case 1: return FromBiff8ColorIndex(byte_at(byte_offset));
    case 2: {
      // Red is the lowest byte, then green, then blue: the value 0x000000FF is pure red. The top
      // byte is ignored and the colour made opaque.
      const uint32_t value = BitOps::GetCardinal(data, value_offset);
      return FromArgb(static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
                      tint);
    }
    case 3: return FromTheme(static_cast<TThemeColor>(byte_at(byte_offset)), tint);
    default: return Get_Automatic();
  }
}

TExcelColor TExcelColor::FromBiff8(const TBytes& data, size_t offset) {
  return FromBiff8(data, offset, offset + 2, offset + 4, offset + 4, true);
}

// Guards the typed getters: reading a property of another kind raises feColorTypeMismatch with the
// property, the actual kind and the wanted kind, instead of returning a leftover field. Test
// ColorType() first.
void TExcelColor::CheckColorType(TColorType kind, const char16_t* property) const {
  if (kind_ != kind)
    TWbMessages::ThrowException(WbErr::feColorTypeMismatch,
                                {UnicodeString(u"TExcelColor.") + property, TColorTypeRTTI(kind_), TColorTypeRTTI(kind)});
}

uint32_t TExcelColor::Get_RGB() const {
  CheckColorType(TColorType::RGB, u"RGB");
  return static_cast<uint32_t>(rgb_);
}

int32_t TExcelColor::Get_Index() const {
  CheckColorType(TColorType::Indexed, u"Index");
  // Folds the fixed colours onto the first eight palette entries: stored -7 gives 1 and stored 0
  // gives 8. RawIndex returns the unfolded number.
  return index_ <= 0 ? index_ + 8 : index_;
}

TThemeColor TExcelColor::Get_Theme() const {
  CheckColorType(TColorType::Theme, u"Theme");
  return theme_;
}

TAutomaticColor TExcelColor::Get_AutomaticFillType() const {
  CheckColorType(TColorType::Automatic, u"Automatic");
  return automatic_;
}

// The colour before its tint. `resolved` turns false only when a theme or indexed colour comes
// without a workbook; the empty colour returned then must not be tinted, which is why ToColor
// checks the flag.
TUIColor TExcelColor::BaseColor(const IWorkbookColors* workbook, bool& resolved) const {
  resolved = true;
  switch (kind_) {
    case TColorType::Automatic: {
      // GetAutomaticRGB uses 0 to say black, so it must not reach GetSystemColor as a system
      // colour number.
      const TSystemColor system = GetAutomaticRGB();
      return system == 0 ? TUIColor::FromArgb(0, 0, 0) : TDrawingColor::GetSystemColor(system);
    }
    case TColorType::RGB: return TUIColor::Create(static_cast<int32_t>(static_cast<uint32_t>(rgb_) | 0xFF000000u));
    case TColorType::Theme:
      if (workbook) return workbook->GetColorTheme(theme_).ToColor(workbook);
      break;
    case TColorType::Indexed:
      if (workbook) return workbook->GetColorPalette(Get_Index());
      break;
  }
  resolved = false;
  return TUIColor::Empty();
}

TUIColor TExcelColor::ToColor(const IWorkbookColors* workbook, TUIColor automatic) const {
  // A caller's own automatic colour replaces the system colour, but the tint still applies to it.
  if (!automatic.Get_IsEmpty() && kind_ == TColorType::Automatic) return ApplyTint(automatic);
  bool resolved = false;
  const TUIColor base = BaseColor(workbook, resolved);
  return resolved ? ApplyTint(base) : base;
}

TUIColor TExcelColor::ApplyTint(TUIColor color) const {
  // An untinted colour skips the conversion to HSL and back, so it returns exactly as it came.
  // Otherwise only the luminance changes; hue and saturation stay.
  if (tint_ == 0) return color;
  const THSLColor hsl = THSLColor::Create(color);
  return THSLColor::Create(hsl.Hue, hsl.Sat, THSLColor::ApplyTint(hsl.Lum, tint_)).ToUIColor();
}

int32_t TExcelColor::NearestIndex(const IWorkbookColors* workbook) const {
  // With the standard colours as fallback there is a workbook for each kind, so the flag needs no
  // test here.
  const IWorkbookColors& colors = OrStandard(workbook);
  bool resolved = false;
  const TUIColor color = ApplyTint(BaseColor(&colors, resolved));
  return colors.NearestColorIndex(color);
}

int32_t TExcelColor::GetBiff8ColorIndex(const IWorkbookColors* workbook, TAutomaticColor default_automatic) const {
  switch (kind_) {
    case TColorType::Automatic: return GetAutomaticColorIndex(default_automatic);
    case TColorType::RGB:
    // Palette entry 1 is BIFF8 index 8. The indexed case adds the same 7 to the raw index, so a
    // fixed colour stored as -7 is written back as 0.
    case TColorType::Theme: return NearestIndex(workbook) + 7;
    case TColorType::Indexed: return index_ + 7;
  }
  return GetAutomaticColorIndex(default_automatic);
}

int32_t TExcelColor::GetBiff8ColorIndex(const IWorkbookColors* workbook, TAutomaticColor default_automatic,
                                        TColorIndexCache& cache) const {
  if (TColorIndexCache::ColorIsValid(cache, *this, workbook)) return cache.PaletteIndex + 7;
  // On a miss the cache is refilled as a whole, since ColorIsValid compares these fields together.
  // PaletteIndex is held without the offset of 7 that both return paths add: BIFF8 index 10 is
  // cached as 3.
  const int32_t index = GetBiff8ColorIndex(workbook, default_automatic);
  cache.Color = *this;
  cache.PaletteVersion = workbook ? workbook->GetColorPaletteVersion() : 0;
  cache.Argb = ToColor(workbook).ToArgb();
  cache.PaletteIndex = index - 7;
  cache.ThemeColor = kind_ == TColorType::Theme && workbook
                         ? std::make_shared<const TDrawingColor>(workbook->GetColorTheme(theme_))
                         : nullptr;
  return index;
}

int32_t TExcelColor::GetAutomaticColorIndex(TAutomaticColor default_automatic) const {
  // The colour's own sub-kind wins over the caller's default. If both are None the result is
  // 0x7FFF, which reads back as Font.
  const TAutomaticColor kind = automatic_ == TAutomaticColor::None ? default_automatic : automatic_;
  switch (kind) {
    case TAutomaticColor::DefaultForeground: return 0x40;
    case TAutomaticColor::DefaultBackground: return 0x41;
    case TAutomaticColor::DefaultChartForeground: return 0x4D;
    case TAutomaticColor::DefaultChartBackground: return 0x4E;
    case TAutomaticColor::ChartNeutralColor: return 0x4F;
    case TAutomaticColor::TooltipTextColor: return 0x51;
    case TAutomaticColor::Other: return 0x7F;
    default: return 0x7FFF;
  }
}

TAutomaticColor TExcelColor::GetAutomaticTypeFromIndex(int32_t index) {
  switch (index) {
    case 0x40: return TAutomaticColor::DefaultForeground;
    case 0x41: return TAutomaticColor::DefaultBackground;
    case 0x4D: return TAutomaticColor::DefaultChartForeground;
    case 0x4E: return TAutomaticColor::DefaultChartBackground;
    case 0x4F: return TAutomaticColor::ChartNeutralColor;
    case 0x51: return TAutomaticColor::TooltipTextColor;
    case 0x7F: return TAutomaticColor::Other;
    case 0x7FFF: return TAutomaticColor::Font;
    default: return TAutomaticColor::None;
  }
}

TSystemColor TExcelColor::GetAutomaticRGB() const {
  switch (automatic_) {
    case TAutomaticColor::Font:
    case TAutomaticColor::DefaultForeground:
    case TAutomaticColor::DefaultChartForeground: return kSystemColorWindowText;
    case TAutomaticColor::DefaultBackground:
    case TAutomaticColor::DefaultChartBackground:
    case TAutomaticColor::Other: return kSystemColorWindow;
    case TAutomaticColor::TooltipTextColor: return kSystemInfoText;
    default: return 0;
  }
}

// Zero-based palette numbers: entry 1 is written as 0 and entry 56 as 55. Automatic colours of any
// sub-kind give 255.
int32_t TExcelColor::GetPxlColorIndex(const IWorkbookColors* workbook) const {
  switch (kind_) {
    case TColorType::RGB:
    case TColorType::Theme: return NearestIndex(workbook) - 1;
    case TColorType::Indexed: return Get_Index() - 1;
    default: return 255;
  }
}

TExcelColor TExcelColor::Copy(const IWorkbookColors* source, const IWorkbookColors* target) const {
  // Only a palette index changes meaning between workbooks. If entry 3 is red in the source and
  // green in the target, the copy becomes RGB red; where both entries agree the index is kept.
  if (kind_ != TColorType::Indexed || !source || !target) return *this;
  const TUIColor from = source->GetColorPalette(Get_Index());
  if (from.ToArgb() == target->GetColorPalette(Get_Index()).ToArgb()) return *this;
  return FromArgb(static_cast<uint32_t>(from.ToArgb()));
}

int32_t TExcelColor::CompareTo(const TExcelColor& other) const {
  if (kind_ != other.kind_) return kind_ < other.kind_ ? -1 : 1;
  // The tolerance hides rounding noise yet keeps neighbouring 16-bit tints apart, as these differ
  // by 1/32767, about 0.00003. Tint ranks before the colour value in the order.
  if (std::fabs(tint_ - other.tint_) > 0.000001) return tint_ < other.tint_ ? -1 : 1;
  switch (kind_) {
    case TColorType::Automatic:
      return CompareToValues(static_cast<int32_t>(automatic_), static_cast<int32_t>(other.automatic_));
    case TColorType::RGB: return CompareToValues(rgb_, other.rgb_);
    case TColorType::Theme: return CompareToValues(static_cast<int32_t>(theme_), static_cast<int32_t>(other.theme_));
    case TColorType::Indexed: return CompareToValues(index_, other.index_);
  }
  return 0;
}

int32_t TExcelColor::GetHashCode() const {
  int32_t value = 0;
  switch (kind_) {
    case TColorType::Automatic: value = static_cast<int32_t>(automatic_); break;
    case TColorType::RGB: value = THashCoder::Of(rgb_); break;
    case TColorType::Theme: value = static_cast<int32_t>(theme_); break;
    case TColorType::Indexed: value = index_; break;
  }
  return THashCoder::Combine({static_cast<int32_t>(kind_), value, THashCoder::Of(tint_)});
}

bool TExcelColor::EqualsAutomaticIsSame(const TExcelColor& other) const {
  if (Get_IsAutomatic() && other.Get_IsAutomatic()) return true;
  return Equals(other);
}

// One constant for all automatic colours, so that colours EqualsAutomaticIsSame treats as equal
// also hash alike.
int32_t TExcelColor::GetHashCodeAutomaticIsSame() const { return Get_IsAutomatic() ? 6473 : GetHashCode(); }

bool TColorIndexCache::ColorIsValid(const TColorIndexCache& cache, const TExcelColor& color,
                                    const IWorkbookColors* workbook) {
  if (!workbook || workbook->GetColorPaletteVersion() != cache.PaletteVersion) return false;
  const int32_t index = cache.PaletteIndex <= 0 ? cache.PaletteIndex + 8 : cache.PaletteIndex;
  // Automatic colours never pass: their lowest BIFF8 index, 0x40, is cached as 57. They are worked
  // out anew each time, so a different `default_automatic` cannot meet an old result.
  if (index < 1 || index > 56 || !cache.Color.Equals(color)) return false;
  if (color.ColorType() == TColorType::Theme &&
      (!cache.ThemeColor || !workbook->GetColorTheme(color.Get_Theme()).Equals(*cache.ThemeColor)))
    return false;
  // Requires the palette entry to be exactly the cached colour. A colour that was only
  // approximated by its nearest entry is therefore searched again on each call.
  return workbook->GetColorPalette(index).ToArgb() == cache.Argb;
}

}  // namespace vl::xls
