/*
 * Works out what a shape is painted with: an explicit style wins, and otherwise the theme style
 * with the shape's zero-based style number is combined with the shape's theme colour. The
 * workbook's format scheme supplies the theme lists, and built-in defaults stand in when the
 * number is past the end of a list. Fills resolve as a whole, while an outline resolves width,
 * dashing, join and arrows one by one. Nothing resolved is cached, so a call uses the theme the
 * workbook holds at that moment. The has-fill and has-line flags play no part in resolving; they
 * count in the index, equality and hash.
 */
#include "UShapeFill.h"

#include "HashCoder.h"
#include "KV_SysExceptions.h"
#include "UDrawingValuesWorkbook.h"

namespace vl::xls {

namespace {

// A workbook without a theme gets one shared default scheme, built on the first call and kept from
// then on. The local theme pointer is released on return, so the reference relies on the workbook
// still holding its theme.
const IThemeFormatScheme& FormatScheme(const IDrawingValuesWorkbook& workbook) {
  static const IThemeFormatSchemePtr none = TThemeFormatScheme_Create();
  const IThemePtr theme = workbook.GetThemeNoClone();
  return theme ? *theme->Get_Elements()->Get_FormatScheme() : *none;
}

int32_t HashColor(const std::optional<TDrawingColor>& color) { return color ? color->GetHashCode() : 0; }

// Sign-extends the low byte: 200 gives -56 and 300 gives 44. It serves the hashes alone, so styles
// 256 apart merely collide there and Equals still tells them apart.
int32_t LowByte(int32_t value) { return static_cast<int8_t>(static_cast<uint8_t>(value)); }

// Throws instead of wrapping, as signed overflow is undefined in C++: 2147483647 plus 1 raises
// EIntOverflow.
int32_t CheckedAdd(int32_t a, int32_t b) {
  int32_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) throw EIntOverflow(u"Integer overflow");
  return sum;
}

}  // namespace

IFillStylePtr TShapeFill::GetFill(const IDrawingValuesWorkbook& workbook) const {
  if (fill_) return fill_;
  const IThemeFormatScheme& scheme = FormatScheme(workbook);
  return GetThemeFill(use_theme_bk_ ? scheme.Get_BkFillStyleList() : scheme.Get_FillStyleList());
}

IFillStylePtr TShapeFill::GetThemeFill(const TFillStyleList& list) const {
  // Without a theme colour there is nothing to pass into the style, so the result is a no-fill
  // object and not null.
  if (!theme_color_) return TNoFill_Create();
  // With three styles in the list, 0 to 2 come from the theme and 3 goes to the default, taken
  // from the background or the ordinary set by the same flag that picks the list in GetFill.
  if (theme_style_ < list.Get_Count()) return list.GetRealFillStyle(theme_style_, *theme_color_);
  const IFillStylePtr fallback =
      use_theme_bk_ ? TFillStyleList::GetDefaultBkFillStyle(theme_style_) : TFillStyleList::GetDefaultFillStyle(theme_style_);
  return fallback->ReplacePhClr(*theme_color_);
}

int32_t TShapeFill::GetIdx() const {
  // Style 2 gives 3, or 1003 from the background list; without fill the background flag alone
  // still gives 1000.
  const int32_t idx = has_fill_ ? CheckedAdd(theme_style_, 1) : 0;
  return use_theme_bk_ ? CheckedAdd(idx, 1000) : idx;
}

bool TShapeFill::Equals(const IShapeFill& other) const {
  // Another implementation of the interface fails the cast and compares unequal.
  const auto* fill = dynamic_cast<const TShapeFill*>(&other);
  return fill && fill->has_fill_ == has_fill_ && EqualFills(fill_, fill->fill_) && fill->theme_color_ == theme_color_ &&
         fill->theme_style_ == theme_style_ && fill->use_theme_bk_ == use_theme_bk_;
}

int32_t TShapeFill::GetHashCode() const {
  // The explicit fill counts as a constant 0, so fills that differ only there share a hash, which
  // is a collision and not a match.
  return THashCoder::Combine({has_fill_, 0, HashColor(theme_color_), LowByte(theme_style_), use_theme_bk_});
}

IShapeFillPtr TShapeFill_Create(bool has_fill, const IFillStylePtr& fill) {
  // No theme colour is set, so a null fill passed here resolves to a no-fill object whatever the
  // theme holds.
  return std::make_shared<TShapeFill>(fill, has_fill, 0, std::nullopt, false);
}

IShapeFillPtr TShapeFill_Create(const IFillStylePtr& fill, bool has_fill, int32_t theme_style,
                                const TDrawingColor& theme_color, bool use_theme_bk) {
  return std::make_shared<TShapeFill>(fill, has_fill, theme_style, theme_color, use_theme_bk);
}

IShapeLinePtr TShapeLine::Clone() const {
  // The line style is cloned as well, while TShapeFill::Clone shares its fill.
  return std::make_shared<TShapeLine>(has_line_, line_ ? line_->Clone() : nullptr, theme_color_, theme_style_);
}

IFillStylePtr TShapeLine::GetLineFill(const IDrawingValuesWorkbook& workbook) const {
  // An explicit line may lack a fill of its own, and then the theme supplies it.
  if (line_ && line_->Get_Fill()) return line_->Get_Fill();
  return GetFill(FormatScheme(workbook).Get_LineStyleList());
}

IFillStylePtr TShapeLine::GetFill(const TLineStyleList& list) const {
  // Null, unlike TShapeFill, which answers with a no-fill object; GetLineFill passes this null on
  // to its caller.
  if (!theme_color_) return nullptr;
  if (theme_style_ < list.Get_Count()) return list.GetRealFillStyle(theme_style_, *theme_color_);
  return TLineStyleList::GetDefaultLineStyle(theme_style_)->ReplacePhClr(*theme_color_);
}

ILineStylePtr TShapeLine::ThemeLineStyle(const IDrawingValuesWorkbook& workbook) const {
  const TLineStyleList& list = FormatScheme(workbook).Get_LineStyleList();
  if (theme_style_ >= list.Get_Count()) return TLineStyleList::GetDefaultLineStyle(theme_style_);
  // An entry of the list can be null and then yields no theme style; an existing one is cloned so
  // that the theme's own object is not handed out.
  const ILineStylePtr& style = list.Get_Item(theme_style_);
  return style ? style->Clone() : nullptr;
}

// The return type is deduced, so this body has to stand above the getters that call it. What get
// returns must be an optional: presence decides, not the value, so an explicit width of 0 still
// beats the theme's.
template <typename Get>
auto TShapeLine::Effective(const IDrawingValuesWorkbook& workbook, Get get) const {
  if (line_)
    if (auto value = get(*line_)) return value;
  const ILineStylePtr theme = ThemeLineStyle(workbook);
  // Without a theme style the result is an empty optional of the same type, and value_or in the
  // getter then picks the final default.
  return theme ? get(*theme) : decltype(get(*theme)){};
}

int32_t TShapeLine::GetWidth(const IDrawingValuesWorkbook& workbook, int32_t default_width) const {
  return Effective(workbook, [](const TLineStyle& s) { return s.Get_Width(); }).value_or(default_width);
}

TLineDashing TShapeLine::GetDashing(const IDrawingValuesWorkbook& workbook) const {
  return Effective(workbook, [](const TLineStyle& s) { return s.Get_Dashing(); }).value_or(TLineDashing::Solid);
}

TLineJoin TShapeLine::GetJoin(const IDrawingValuesWorkbook& workbook) const {
  return Effective(workbook, [](const TLineStyle& s) { return s.Get_Join(); }).value_or(TLineJoin::Miter);
}

TLineArrow TShapeLine::GetHeadArrow(const IDrawingValuesWorkbook& workbook) const {
  return Effective(workbook, [](const TLineStyle& s) { return s.Get_HeadArrow(); }).value_or(TLineArrow::GetNone());
}

TLineArrow TShapeLine::GetTailArrow(const IDrawingValuesWorkbook& workbook) const {
  return Effective(workbook, [](const TLineStyle& s) { return s.Get_TailArrow(); }).value_or(TLineArrow::GetNone());
}

// Outlines have no background list, hence no 1000 offset: style 0 gives 1.
int32_t TShapeLine::GetIdx() const { return has_line_ ? CheckedAdd(theme_style_, 1) : 0; }

bool TShapeLine::Equals(const IShapeLine& other) const {
  const auto* line = dynamic_cast<const TShapeLine*>(&other);
  return line && line->has_line_ == has_line_ && EqualLines(line_, line->line_) && line->theme_color_ == theme_color_ &&
         line->theme_style_ == theme_style_;
}

int32_t TShapeLine::GetHashCode() const {
  return THashCoder::Combine({has_line_, 0, HashColor(theme_color_), LowByte(theme_style_)});
}

IShapeLinePtr TShapeLine_Create() {
  // The overload called here sets style 0 and no theme colour, so members this black line leaves
  // open are read from the theme's first line style.
  return TShapeLine_Create(true, TLineStyle_Create(TSolidFill_Create(TDrawingColor::FromColor(TUIColor::FromArgb(0, 0, 0)))));
}

IShapeLinePtr TShapeLine_Create(bool has_line, const ILineStylePtr& line) {
  return std::make_shared<TShapeLine>(has_line, line, std::nullopt, 0);
}

IShapeLinePtr TShapeLine_Create(bool has_line, const ILineStylePtr& line, const std::optional<TDrawingColor>& theme_color,
                                int32_t theme_style) {
  return std::make_shared<TShapeLine>(has_line, line, theme_color, theme_style);
}

bool TShapeEffects::Equals(const IShapeEffects& other) const {
  const auto* effects = dynamic_cast<const TShapeEffects*>(&other);
  return effects && effects->theme_style_ == theme_style_ && effects->theme_color_ == theme_color_;
}

int32_t TShapeEffects::GetHashCode() const {
  return THashCoder::Combine({LowByte(theme_style_), theme_color_.GetHashCode()});
}

IShapeEffectsPtr TShapeEffects_Create(int32_t theme_style, const TDrawingColor& theme_color) {
  return std::make_shared<TShapeEffects>(theme_style, theme_color);
}

}  // namespace vl::xls
