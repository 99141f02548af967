#include "WbFormat.h"

#include "HashCoder.h"

namespace vl::xls {

namespace {

int32_t EnumHash(auto value) { return static_cast<int32_t>(value); }

}  // namespace

bool TWbOneBorder::Equals(const TWbOneBorder& other) const {
  if (Style == TWbBorderStyle::None && other.Style == TWbBorderStyle::None) return true;
  return Style == other.Style && Color.EqualsAutomaticIsSame(other.Color);
}

int32_t TWbOneBorder::GetHashCode() const {
  if (Style == TWbBorderStyle::None) return THashCoder::Combine({EnumHash(Style)});
  return THashCoder::Combine({EnumHash(Style), Color.GetHashCodeAutomaticIsSame()});
}

TWbBorders TWbBorders::Create() {
  TWbBorders borders;
  borders.SetAllBorders(TWbBorderStyle::None, TExcelColor::Get_Automatic());
  borders.Diagonal = TWbOneBorder::Create(TWbBorderStyle::None, TExcelColor::Get_Automatic());
  borders.HasValueMarker = u"T";
  return borders;
}

void TWbBorders::SetAllBorders(TWbBorderStyle style, const TExcelColor& color) {
  Left = Right = Top = Bottom = TWbOneBorder::Create(style, color);
}

bool TWbBorders::Equals(const TWbBorders& other) const {
  return Left == other.Left && Right == other.Right && Top == other.Top && Bottom == other.Bottom &&
         Diagonal == other.Diagonal && DiagonalStyle == other.DiagonalStyle;
}

int32_t TWbBorders::GetHashCode() const {
  return THashCoder::Combine({Left.GetHashCode(), Right.GetHashCode(), Top.GetHashCode(), Bottom.GetHashCode(),
                              Diagonal.GetHashCode(), EnumHash(DiagonalStyle)});
}

TWbFillPattern TWbFillPattern::Create() { return Create(TWbPatternStyle::None); }

TWbFillPattern TWbFillPattern::Create(TWbPatternStyle pattern) {
  TWbFillPattern fill;
  fill.Pattern = pattern;
  fill.FgColor = fill.BgColor = TExcelColor::Get_Automatic();
  return fill;
}

std::shared_ptr<IExcelGradient> TWbFillPattern::Get_Gradient() const {
  return Pattern == TWbPatternStyle::Gradient ? gradient_ : nullptr;
}

void TWbFillPattern::Set_Gradient(const std::shared_ptr<IExcelGradient>& gradient) {
  if (!gradient) {
    gradient_.reset();
    return;
  }
  gradient_ = gradient->Clone();
  Pattern = TWbPatternStyle::Gradient;
}

TWbFillPattern TWbFillPattern::Clone() const {
  TWbFillPattern copy = *this;
  if (gradient_) copy.gradient_ = gradient_->Clone();
  return copy;
}

bool TWbFillPattern::Equals(const TWbFillPattern& other) const {
  if (Pattern == TWbPatternStyle::None) return other.Pattern == TWbPatternStyle::None;
  if (Pattern != other.Pattern) return false;
  switch (Pattern) {
    case TWbPatternStyle::Gradient: return SameGradient(Get_Gradient(), other.Get_Gradient());
    case TWbPatternStyle::Solid: return FgColor == other.FgColor;
    default: return FgColor == other.FgColor && BgColor == other.BgColor;
  }
}

int32_t TWbFillPattern::GetHashCode() const {
  if (Pattern == TWbPatternStyle::None) return THashCoder::Combine({EnumHash(Pattern)});
  int32_t inner = 0;
  if (auto gradient = Get_Gradient())
    inner = gradient->GetHashCode();
  else if (Pattern == TWbPatternStyle::Solid)
    inner = FgColor.GetHashCode();
  else
    inner = THashCoder::Combine({FgColor.GetHashCode(), BgColor.GetHashCode()});
  return THashCoder::Combine({EnumHash(Pattern), inner});
}

TWbFont TWbFont::Create() {
  return Create(u"Arial", 200, TExcelColor::FromAutomatic(TAutomaticColor::Font), {}, TWbUnderline::None, 0, 0,
                TFontScheme::None);
}

TWbFont TWbFont::Create(const UnicodeString& name, int32_t size, const TExcelColor& color, TWbFontStyles style,
                        TWbUnderline underline, uint8_t family, uint8_t charset, TFontScheme scheme) {
  return {name, size, color, style, underline, family, charset, scheme};
}

TWbFont TWbFont::Null() {
  TWbFont font;
  font.Size = -1;
  font.Color = TExcelColor::Get_Automatic();
  return font;
}

bool TWbFont::Equals(const TWbFont& other) const {
  return Name == other.Name && Size == other.Size && Color == other.Color && Style == other.Style &&
         Underline == other.Underline && Family == other.Family && CharSet == other.CharSet && Scheme == other.Scheme;
}

void TLinkedStyle::Assign(const TLinkedStyle& source) {
  const bool automatic = AutomaticChoice;
  *this = source;
  AutomaticChoice = automatic;
}

bool TLinkedStyle::SameData(const TLinkedStyle& other) const {
  return LinkedNumberFormat == other.LinkedNumberFormat && LinkedFont == other.LinkedFont &&
         LinkedAlignment == other.LinkedAlignment && LinkedBorder == other.LinkedBorder &&
         LinkedFill == other.LinkedFill && LinkedProtection == other.LinkedProtection;
}

int32_t TLinkedStyle::GetHashCode() const {
  return THashCoder::Combine({AutomaticChoice, LinkedNumberFormat, LinkedFont, LinkedAlignment, LinkedBorder,
                              LinkedFill, LinkedProtection});
}

TWbFormat TWbFormat::CreateStandard2007() {
  TWbFormat format = Create();
  format.Font = TWbFont::Create(u"Calibri", 220, TExcelColor::FromTheme(TThemeColor::Foreground1), {},
                                TWbUnderline::None, 2, 0, TFontScheme::Minor);
  format.FillPattern.Pattern = TWbPatternStyle::None;
  format.Borders = TWbBorders::Create();
  format.VAlignment = TVWbAlignment::Bottom;
  format.Locked = true;
  return format;
}

TWbFormat TWbFormat::Null() {
  TWbFormat format = Create();
  format.Font = TWbFont::Null();
  return format;
}

TWbFormat TWbFormat::Clone() const {
  TWbFormat copy = *this;
  copy.FillPattern = FillPattern.Clone();
  return copy;
}

bool TWbFormat::Get_WillWrap() const {
  return WrapText || HAlignment == THWbAlignment::Justify || HAlignment == THWbAlignment::Distributed ||
         VAlignment == TVWbAlignment::Justify || VAlignment == TVWbAlignment::Distributed;
}

void TWbFormat::FixColors(const IWorkbookColors* source, const IWorkbookColors* target) {
  for (TExcelColor* color : {&Font.Color, &FillPattern.FgColor, &FillPattern.BgColor, &Borders.Left.Color,
                             &Borders.Top.Color, &Borders.Right.Color, &Borders.Bottom.Color, &Borders.Diagonal.Color})
    *color = color->Copy(source, target);
}

bool TWbCellAlignment::operator==(const TWbCellAlignment& other) const {
  return HAlignment == other.HAlignment && VAlignment == other.VAlignment && Rotation == other.Rotation &&
         WrapText == other.WrapText && Indent == other.Indent && JustLast == other.JustLast &&
         ShrinkToFit == other.ShrinkToFit && ReadingOrder == other.ReadingOrder &&
         RelativeIndent == other.RelativeIndent;
}

int32_t TWbCellAlignment::GetHashCode() const {
  return THashCoder::Combine({EnumHash(HAlignment), EnumHash(VAlignment), Rotation, WrapText, Indent, JustLast,
                              ShrinkToFit, ReadingOrder, RelativeIndent});
}

int32_t TWbProtection::GetHashCode() const { return THashCoder::Combine({Locked, Hidden}); }

}  // namespace vl::xls
