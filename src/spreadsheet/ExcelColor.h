#pragma once
// The colours of the cell-format model: automatic, RGB, theme colour with tint, and palette index,
// resolved against a workbook's palette and theme colour scheme.
#include <cstdint>
#include <memory>
#include <optional>

#include "DrawingColor.h"
#include "KV_Strings.h"

namespace vl::xls {

enum class TColorType : int32_t { Automatic = 0, RGB = 1, Theme = 2, Indexed = 3 };
UnicodeString TColorTypeRTTI(TColorType kind);

// The sub-kinds of automatic colours, by the BIFF8 index each is written as.
enum class TAutomaticColor : int32_t {
  None = 0,                    // 0x7FFF or the caller's default; black
  Font = 1,                    // 0x7FFF
  DefaultForeground = 2,       // 0x40
  DefaultBackground = 3,       // 0x41
  DefaultChartForeground = 4,  // 0x4D
  DefaultChartBackground = 5,  // 0x4E
  ChartNeutralColor = 6,       // 0x4F
  TooltipTextColor = 7,        // 0x51
  Other = 8                    // 0x7F
};

struct TColorIndexCache;

class TExcelColor {
 public:
  TExcelColor() = default;  // automatic
  // Tints are clamped to -1..1 (NaN to -1); a palette index outside 1 to 56 makes an automatic colour
  // unless `keep_index`; an invalid theme raises feColorEnumInvalid.
  static TExcelColor Create(TColorType kind, TAutomaticColor automatic, TThemeColor theme, double tint, int32_t index,
                            int64_t argb, bool keep_index = false);
  static TExcelColor FromArgb(uint32_t argb, double tint = 0);
  static TExcelColor FromArgb(uint8_t red, uint8_t green, uint8_t blue, double tint);
  static TExcelColor FromIndex(int32_t index, double tint = 0);
  static TExcelColor FromTheme(TThemeColor theme, double tint = 0);
  static TExcelColor FromAutomatic(TAutomaticColor automatic);
  static TExcelColor Get_Automatic() { return FromAutomatic(TAutomaticColor::None); }
  static TExcelColor FromUIColor(TUIColor color) { return FromArgb(static_cast<uint32_t>(color.ToArgb())); }
  static TExcelColor FromPlatform(uint32_t value) { return FromUIColor(TUIColor::FromPlatform(value)); }
  // The low 15 bits: below 64 a palette colour (0 to 7 the fixed colours), else automatic.
  static TExcelColor FromBiff8ColorIndex(uint16_t value);
  // An extended colour structure: type, tint (a signed 16-bit number / 32767 or a double), and the
  // one-byte and four-byte values.
  static TExcelColor FromBiff8(const TBytes& data, size_t type_offset, size_t tint_offset, size_t byte_offset,
                               size_t value_offset, bool tint_is_int16, std::optional<uint16_t> type = std::nullopt);
  // The FullColorExt layout at the offset: type, 16-bit tint, value.
  static TExcelColor FromBiff8(const TBytes& data, size_t offset = 0);

  TColorType ColorType() const { return kind_; }
  double Tint() const { return tint_; }
  bool Get_IsAutomatic() const { return kind_ == TColorType::Automatic; }
  uint32_t Get_RGB() const;
  int32_t Get_Index() const;  // 1 to 56, the fixed colours as 1 to 8
  int32_t RawIndex() const { return index_; }
  TThemeColor Get_Theme() const;
  TAutomaticColor Get_AutomaticFillType() const;

  TUIColor ToColor(const IWorkbookColors* workbook, TUIColor automatic) const;
  TUIColor ToColor(const IWorkbookColors* workbook) const { return ToColor(workbook, TUIColor::Empty()); }
  TUIColor ApplyTint(TUIColor color) const;

  // Without a workbook, RGB and theme colours map against the standard palette and scheme.
  int32_t GetBiff8ColorIndex(const IWorkbookColors* workbook, TAutomaticColor default_automatic,
                             TColorIndexCache& cache) const;
  int32_t GetBiff8ColorIndex(const IWorkbookColors* workbook, TAutomaticColor default_automatic) const;
  int32_t GetAutomaticColorIndex(TAutomaticColor default_automatic) const;
  static TAutomaticColor GetAutomaticTypeFromIndex(int32_t index);
  TSystemColor GetAutomaticRGB() const;  // 0 for black
  int32_t GetPxlColorIndex(const IWorkbookColors* workbook) const;
  // The colour to use when a format moves between workbooks.
  TExcelColor Copy(const IWorkbookColors* source, const IWorkbookColors* target) const;

  int32_t CompareTo(const TExcelColor& other) const;
  bool Equals(const TExcelColor& other) const { return CompareTo(other) == 0; }
  bool operator==(const TExcelColor& other) const { return Equals(other); }
  int32_t GetHashCode() const;
  // Every automatic colour counts as the same colour.
  bool EqualsAutomaticIsSame(const TExcelColor& other) const;
  int32_t GetHashCodeAutomaticIsSame() const;

 private:
  void CheckColorType(TColorType kind, const char16_t* property) const;
  TUIColor BaseColor(const IWorkbookColors* workbook, bool& resolved) const;
  int32_t NearestIndex(const IWorkbookColors* workbook) const;

  TColorType kind_ = TColorType::Automatic;
  TAutomaticColor automatic_ = TAutomaticColor::None;
  int64_t rgb_ = 0xFFFFFFFF;
  int32_t index_ = -9;
  TThemeColor theme_ = TThemeColor::None;
  double tint_ = 0;
};

// The last palette lookup of one colour field.
struct TColorIndexCache {
  TExcelColor Color;
  int32_t Argb = 0;
  std::shared_ptr<const TDrawingColor> ThemeColor;  // the scheme's colour, for theme colours only
  int32_t PaletteIndex = -9;
  int32_t PaletteVersion = -1;

  static bool ColorIsValid(const TColorIndexCache& cache, const TExcelColor& color, const IWorkbookColors* workbook);
};

}  // namespace vl::xls
