/*
 * Builds the built-in theme and tells whether a given theme still matches it. Creation nests: the
 * theme creates its elements, and these create the colour, font and format schemes, whose style
 * lists start out empty. The built-in fill and line styles are made on request by index and are
 * not stored in a new theme; the standard test compares fill entries with freshly made ones.
 * Cloning goes down the same nesting.
 */
#include "UTheme.h"

#include "KV_SysExceptions.h"
#include "UDrawingValuesWorkbook.h"

namespace vl::xls {

namespace {

// The placeholder colour with transforms on it. The theme colour None stands for the colour that
// TStyleList::GetRealFillStyle puts in later, so the built-in styles name no colour of their own.
TDrawingColor PhClr(std::initializer_list<TColorTransform> transforms) {
  return TDrawingColor::FromTheme(TThemeColor::None).AddTransform(transforms);
}

TColorTransform Tint(double v) { return TColorTransform::Create(TColorTransformType::Tint, v); }
TColorTransform Shade(double v) { return TColorTransform::Create(TColorTransformType::Shade, v); }
TColorTransform SatMod(double v) { return TColorTransform::Create(TColorTransformType::SatMod, v); }

IFillStylePtr Gradient(std::unique_ptr<TDrawingGradientDef> def, std::vector<TDrawingGradientStop> stops) {
  return TGradientFill_Create(std::nullopt, true, TFlipMode::None, stops, std::move(def));
}

TDrawingGradientStop Stop(double position, std::initializer_list<TColorTransform> transforms) {
  return TDrawingGradientStop::Create(position, PhClr(transforms));
}

void CheckIndex(int32_t index, int32_t count) {
  if (index < 0 || index >= count) throw ERangeError(u"Argument out of range");
}

}  // namespace

// Scheme 1 picks the minor font and 2 the major one; other numbers, or no theme, give null. The
// pointer leads into the font scheme itself and is not owned by the caller, so replacing that font
// in the scheme ends its life.
const TThemeFont* IDrawingValuesWorkbook::GetThemeFont(int32_t scheme) const {
  const IThemePtr theme = GetThemeNoClone();
  if (!theme || (scheme != 1 && scheme != 2)) return nullptr;
  const IThemeFontSchemePtr& fonts = theme->Get_Elements()->Get_FontScheme();
  return scheme == 1 ? &fonts->Get_MinorFont() : &fonts->Get_MajorFont();
}

// The reference points into the list's vector, so a later Add can leave it dangling; copy the
// pointer to keep the style.
template <typename Style>
const typename TStyleList<Style>::TStylePtr& TStyleList<Style>::Get_Item(int32_t index) const {
  CheckIndex(index, Get_Count());
  return items_[static_cast<size_t>(index)];
}

// Get_Item is defined in this source, not in the header, so a further style type needs its own
// instantiation here for other sources to link.
template class TStyleList<IFillStyle>;
template class TStyleList<TLineStyle>;

// An empty list passes, as in a new theme, and so does an empty entry. Four or more entries fail
// at once, since there are built-in styles for indexes 0 to 2 only.
bool TFillStyleList::IsStandard(bool background) const {
  if (items_.size() >= 4) return false;
  for (int32_t i = 0; i < Get_Count(); ++i) {
    const IFillStylePtr& style = items_[static_cast<size_t>(i)];
    if (style && !style->Equals(*(background ? GetDefaultBkFillStyle(i) : GetDefaultFillStyle(i)))) return false;
  }
  return true;
}

IFillStylePtr TFillStyleList::GetDefaultFillStyle(int32_t index) {
  switch (index) {
    case 0: return TSolidFill_Create(PhClr({}));
    case 1:
      return Gradient(std::make_unique<TDrawingLinearGradient>(270, true),
                      {Stop(0, {Tint(0.5), SatMod(3)}), Stop(0.35, {Tint(0.37), SatMod(3)}),
                       Stop(1, {Tint(0.15), SatMod(3.5)})});
    case 2:
      return Gradient(std::make_unique<TDrawingLinearGradient>(270, false),
                      {Stop(0, {Shade(0.51), SatMod(1.3)}), Stop(0.8, {Shade(0.93), SatMod(1.3)}),
                       Stop(1, {Shade(0.94), SatMod(1.35)})});
    default: return TNoFill_Create();
  }
}

// The rectangle values may lie outside 0 to 1, as -0.8 and 1.8 do here; limiting them to that
// range would change the built-in gradient.
IFillStylePtr TFillStyleList::GetDefaultBkFillStyle(int32_t index) {
  switch (index) {
    case 0: return TSolidFill_Create(PhClr({}));
    case 1:
      return Gradient(std::make_unique<TDrawingPathGradient>(TDrawingRelativeRect::Create(0.5, -0.8, 0.5, 1.8),
                                                             TPathShadeType::Circle),
                      {Stop(0, {Tint(0.4), SatMod(3.5)}), Stop(0.4, {Tint(0.45), Shade(0.99), SatMod(3.5)}),
                       Stop(1, {Shade(0.2), SatMod(2.55)})});
    case 2:
      return Gradient(std::make_unique<TDrawingPathGradient>(TDrawingRelativeRect::Create(0.5, 0.5, 0.5, 0.5),
                                                             TPathShadeType::Circle),
                      {Stop(0, {Tint(0.8), SatMod(3)}), Stop(1, {Shade(0.3), SatMod(2)})});
    default: return TNoFill_Create();
  }
}

// An index outside 0 to 2 gives a line of width 0 without fill, not an error.
ILineStylePtr TLineStyleList::GetDefaultLineStyle(int32_t index) {
  int32_t width = 0;
  IFillStylePtr fill;
  switch (index) {
    case 0:
      width = TLineStyle_DefaultWidth;
      fill = TSolidFill_Create(PhClr({Shade(0.95), SatMod(1.05)}));
      break;
    case 1: width = 25400; fill = TSolidFill_Create(PhClr({})); break;
    case 2: width = 38100; fill = TSolidFill_Create(PhClr({})); break;
    default: return TLineStyle_Create(TNoFill_Create(), 0);
  }
  return std::make_shared<TLineStyle>(fill, width, TPenAlignment::Center, TLineCap::Flat, TCompoundLineType::Single,
                                      TLineDashing::Solid);
}

// Takes over the four lists. None may be null, because the getters and Clone dereference them
// without a test.
TThemeFormatScheme::TThemeFormatScheme(UnicodeString name, std::unique_ptr<TFillStyleList> fills,
                                       std::unique_ptr<TLineStyleList> lines, std::unique_ptr<TEffectStyleList> effects,
                                       std::unique_ptr<TFillStyleList> bk_fills)
    : name_(std::move(name)), fills_(std::move(fills)), lines_(std::move(lines)), effects_(std::move(effects)),
      bk_fills_(std::move(bk_fills)) {}

IThemeFormatSchemePtr TThemeFormatScheme::Clone() const {
  return std::make_shared<TThemeFormatScheme>(name_, fills_->Clone(), lines_->Clone(), effects_->Clone(),
                                              bk_fills_->Clone());
}

// Looks at the name and the two fill lists; line and effect styles have no part in the answer.
bool TThemeFormatScheme::Get_IsStandard() const {
  return name_ == u"Office" && fills_->IsStandard(false) && bk_fills_->IsStandard(true);
}

IThemeFormatSchemePtr TThemeFormatScheme_Create() {
  return std::make_shared<TThemeFormatScheme>(u"Office", std::make_unique<TFillStyleList>(),
                                              std::make_unique<TLineStyleList>(), std::make_unique<TEffectStyleList>(),
                                              std::make_unique<TFillStyleList>());
}

IThemeElementsPtr TThemeElements::Clone() const {
  return std::make_shared<TThemeElements>(colors_->Clone(), fonts_->Clone(), formats_->Clone());
}

bool TThemeElements::Get_IsStandard() const {
  return colors_->Get_IsStandard() && fonts_->Get_IsStandard() && formats_->Get_IsStandard();
}

IThemeElementsPtr TThemeElements_Create() {
  return std::make_shared<TThemeElements>(TThemeColorScheme_Create(), TThemeFontScheme_Create(),
                                          TThemeFormatScheme_Create());
}

IThemePtr TTheme::Clone() const {
  auto copy = std::make_shared<TTheme>(elements_->Clone());
  // The constructor takes the elements only, so name and version are carried over by hand; a new
  // field of TTheme has to be added here too.
  copy->name_ = name_;
  copy->version_ = version_;
  return copy;
}

// The version alone is enough: with 124226 neither name nor elements are looked at. Code that
// alters such a theme has to set another version, or the theme goes on counting as standard.
bool TTheme::Get_IsStandard() const {
  if (version_ == kStandardThemeVersion) return true;
  return name_ == u"Office Theme" && elements_->Get_IsStandard();
}

IThemePtr TTheme_Create() {
  auto theme = std::make_shared<TTheme>(TThemeElements_Create());
  theme->Set_Name(u"Office Theme");
  theme->Set_ThemeVersion(kStandardThemeVersion);
  return theme;
}

}  // namespace vl::xls
