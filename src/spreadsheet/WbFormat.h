#pragma once
// A cell format as one value: font, borders, fill, number format, alignment, protection and parent style.
#include <cstdint>
#include <memory>

#include "ExcelColor.h"
#include "ExcelGradient.h"
#include "KV_Strings.h"

namespace vl::xls {

enum class TWbBorderStyle : int32_t {
  None = 0, Thin = 1, Medium = 2, Dashed = 3, Dotted = 4, Thick = 5, Double = 6, Hair = 7, MediumDashed = 8,
  DashDot = 9, MediumDashDot = 10, DashDotDot = 11, MediumDashDotDot = 12, SlantDashDot = 13
};
enum class TWbDiagonalBorder : int32_t { None = 0, DiagDown = 1, DiagUp = 2, Both = 3 };
enum class THWbAlignment : int32_t {
  General = 0, Left = 1, Center = 2, Right = 3, Fill = 4, Justify = 5, CenterAcrossSelection = 6, Distributed = 7
};
enum class TVWbAlignment : int32_t { Top = 0, Center = 1, Bottom = 2, Justify = 3, Distributed = 4 };
enum class TWbReadingOrder : int32_t { Context = 0, LeftToRight = 1, RightToLeft = 2 };
enum class TWbPatternStyle : int32_t {
  Unset = 0, None = 1, Solid = 2, MediumGray = 3, DarkGray = 4, LightGray = 5, DarkHorizontal = 6, DarkVertical = 7,
  DarkDown = 8, DarkUp = 9, DarkGrid = 10, DarkTrellis = 11, LightHorizontal = 12, LightVertical = 13,
  LightDown = 14, LightUp = 15, LightGrid = 16, LightTrellis = 17, Gray125 = 18, Gray0625 = 19, Gradient = 40
};
enum class TWbUnderline : int32_t { None = 0, Single = 1, Double = 2, SingleAccounting = 3, DoubleAccounting = 4 };
enum class TFontScheme : int32_t { None = 0, Minor = 1, Major = 2 };

enum class TWbFontStyle : int32_t {
  Bold = 0, Italic = 1, StrikeOut = 2, Superscript = 3, Subscript = 4, Outline = 5, Shadow = 6, Condense = 7,
  Extend = 8
};

// A set of font styles, bit n for member n.
struct TWbFontStyles {
  uint16_t Bits = 0;
  static constexpr uint16_t kFull = 0x1FF;

  static TWbFontStyles Of(std::initializer_list<TWbFontStyle> members) {
    TWbFontStyles styles;
    for (TWbFontStyle m : members) styles.Include(m);
    return styles;
  }
  bool Contains(TWbFontStyle m) const { return (Bits >> static_cast<int>(m)) & 1; }
  void Include(TWbFontStyle m) { Bits = static_cast<uint16_t>(Bits | (1u << static_cast<int>(m))); }
  void Exclude(TWbFontStyle m) { Bits = static_cast<uint16_t>(Bits & ~(1u << static_cast<int>(m))); }
  bool Empty() const { return Bits == 0; }
  bool operator==(const TWbFontStyles& other) const { return Bits == other.Bits; }
};

struct TWbOneBorder {
  TWbBorderStyle Style = TWbBorderStyle::None;
  TExcelColor Color;

  static TWbOneBorder Create(TWbBorderStyle style, const TExcelColor& color) { return {style, color}; }
  // Lines of style None are equal whatever their colours; automatic colours count as one colour.
  bool Equals(const TWbOneBorder& other) const;
  bool operator==(const TWbOneBorder& other) const { return Equals(other); }
  bool operator!=(const TWbOneBorder& other) const { return !Equals(other); }
  int32_t GetHashCode() const;
};

struct TWbBorders {
  TWbOneBorder Left, Right, Top, Bottom, Diagonal;
  TWbDiagonalBorder DiagonalStyle = TWbDiagonalBorder::None;
  UnicodeString HasValueMarker;  // "T" once made by Create

  static TWbBorders Create();
  static TWbBorders Null() { return {}; }
  void SetAllBorders(TWbBorderStyle style, const TExcelColor& color);
  TWbBorders Clone() const { return *this; }
  bool IsNull() const { return HasValueMarker.empty(); }
  bool HasValue() const { return !IsNull(); }
  bool Equals(const TWbBorders& other) const;
  bool operator==(const TWbBorders& other) const { return Equals(other); }
  int32_t GetHashCode() const;
};

struct TWbFillPattern {
  TWbPatternStyle Pattern = TWbPatternStyle::Unset;
  TExcelColor FgColor;
  TExcelColor BgColor;

  static TWbFillPattern Create();
  static TWbFillPattern Create(TWbPatternStyle pattern);
  // The gradient only while the pattern is a gradient.
  std::shared_ptr<IExcelGradient> Get_Gradient() const;
  // A clone of the gradient, and the pattern becomes Gradient; none removes it and keeps the pattern.
  void Set_Gradient(const std::shared_ptr<IExcelGradient>& gradient);
  TWbFillPattern Clone() const;
  bool Equals(const TWbFillPattern& other) const;
  bool operator==(const TWbFillPattern& other) const { return Equals(other); }
  bool operator!=(const TWbFillPattern& other) const { return !Equals(other); }
  int32_t GetHashCode() const;

 private:
  std::shared_ptr<IExcelGradient> gradient_;
};

struct TWbFont {
  UnicodeString Name;
  int32_t Size = 0;  // twips
  TExcelColor Color;
  TWbFontStyles Style;
  TWbUnderline Underline = TWbUnderline::None;
  uint8_t Family = 0;
  uint8_t CharSet = 0;
  TFontScheme Scheme = TFontScheme::None;

  static TWbFont Create();  // Arial, 10 points
  static TWbFont Create(const UnicodeString& name, int32_t size, const TExcelColor& color, TWbFontStyles style,
                        TWbUnderline underline, uint8_t family, uint8_t charset, TFontScheme scheme);
  static TWbFont Null();
  void CopyTo(TWbFont& target) const { target = *this; }
  bool IsNull() const { return Name.empty(); }
  bool HasValue() const { return !IsNull(); }
  bool Equals(const TWbFont& other) const;
  bool operator==(const TWbFont& other) const { return Equals(other); }
  bool operator!=(const TWbFont& other) const { return !Equals(other); }
};

struct TLinkedStyle {
  bool AutomaticChoice = false;
  bool LinkedNumberFormat = false;
  bool LinkedFont = false;
  bool LinkedAlignment = false;
  bool LinkedBorder = false;
  bool LinkedFill = false;
  bool LinkedProtection = false;

  static TLinkedStyle Create() { return {true, true, true, true, true, true, true}; }
  void Assign(const TLinkedStyle& source);  // the six linked flags
  bool SameData(const TLinkedStyle& other) const;
  TLinkedStyle Clone() const { return *this; }
  bool Equals(const TLinkedStyle& other) const { return AutomaticChoice == other.AutomaticChoice && SameData(other); }
  bool operator==(const TLinkedStyle& other) const { return Equals(other); }
  int32_t GetHashCode() const;
};

struct TWbFormat {
  TWbFillPattern FillPattern;
  bool IsStyle = false;
  TWbFont Font;
  TWbBorders Borders;
  UnicodeString Format;  // empty is General
  THWbAlignment HAlignment = THWbAlignment::General;
  TVWbAlignment VAlignment = TVWbAlignment::Top;
  bool Locked = false;
  bool Hidden = false;
  bool WrapText = false;
  bool ShrinkToFit = false;
  uint8_t Rotation = 0;
  uint8_t Indent = 0;
  bool QuotePrefix = false;
  UnicodeString ParentStyle;  // empty is "Normal"
  TLinkedStyle LinkedStyle = TLinkedStyle::Create();
  TWbReadingOrder ReadingOrder = TWbReadingOrder::Context;

  static TWbFormat Create() { return {}; }
  static TWbFormat CreateStandard2007();
  static TWbFormat Null();
  bool IsNull() const { return Font.IsNull() && Format.empty() && ParentStyle.empty(); }
  bool HasValue() const { return !IsNull(); }
  TWbFormat Clone() const;
  void CloneTo(TWbFormat& target) const { target = Clone(); }
  UnicodeString Get_NotNullParentStyle() const { return ParentStyle.empty() ? UnicodeString(u"Normal") : ParentStyle; }
  bool Get_WillWrap() const;
  // Every colour converted so that it means the same in the target workbook.
  void FixColors(const IWorkbookColors* source, const IWorkbookColors* target);
};

struct TWbCellAlignment {
  THWbAlignment HAlignment = THWbAlignment::General;
  TVWbAlignment VAlignment = TVWbAlignment::Top;
  uint8_t Rotation = 0;
  bool WrapText = false;
  uint8_t Indent = 0;
  bool JustLast = false;
  bool ShrinkToFit = false;
  uint8_t ReadingOrder = 0;
  int32_t RelativeIndent = 0;

  static TWbCellAlignment Create() { return {}; }
  bool operator==(const TWbCellAlignment& other) const;
  bool operator!=(const TWbCellAlignment& other) const { return !(*this == other); }
  int32_t GetHashCode() const;
};

struct TWbProtection {
  bool Locked = false;
  bool Hidden = false;

  static TWbProtection Create() { return {}; }
  bool operator==(const TWbProtection& other) const { return Locked == other.Locked && Hidden == other.Hidden; }
  bool operator!=(const TWbProtection& other) const { return !(*this == other); }
  int32_t GetHashCode() const;
};

}  // namespace vl::xls
