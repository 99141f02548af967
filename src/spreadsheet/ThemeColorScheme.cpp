#include "ThemeColorScheme.h"

#include "WbMessages.h"

namespace vl::xls {

void TThemeColorScheme::Reset() {
  name_ = u"Office";
  FillStandardColors(colors_);
}

size_t TThemeColorScheme::CheckedIndex(TThemeColor index) const {
  const auto value = static_cast<int32_t>(index);
  if (!TThemeColorRTTI(value) || value < 0 || static_cast<size_t>(value) >= colors_.size())
    TWbMessages::ThrowException(WbErr::feColorEnumInvalid, {u"Theme"});
  return static_cast<size_t>(value);
}

TDrawingColor TThemeColorScheme::Get_Item(TThemeColor index) const { return colors_[CheckedIndex(index)]; }

void TThemeColorScheme::Set_Item(TThemeColor index, const TDrawingColor& color) {
  const size_t at = CheckedIndex(index);
  if (color.Get_ColorType() == TDrawingColorType::Theme) TWbMessages::ThrowException(WbErr::feThemeColorFromTheme);
  colors_[at] = color;
}

bool TThemeColorScheme::Get_IsStandard() const {
  if (name_ != u"Office" || colors_.size() != 12) return false;
  for (size_t i = 0; i < colors_.size(); ++i)
    if (!colors_[i].Equals(StandardColors(static_cast<int32_t>(i)))) return false;
  return true;
}

TDrawingColor TThemeColorScheme::StandardColors(int32_t index) {
  static const uint32_t kRgb[] = {0, 0, 0xEEECE1, 0x1F497D, 0x4F81BD, 0xC0504D,
                                  0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646, 0x0000FF, 0x800080};
  if (index == 0) return TDrawingColor::FromSystem(kSystemColorWindow);
  if (index == 1) return TDrawingColor::FromSystem(kSystemColorWindowText);
  if (index < 0 || index >= 12) return TDrawingColor::Get_Transparent();
  const uint32_t rgb = kRgb[index];
  return TDrawingColor::FromRgb(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                static_cast<uint8_t>(rgb));
}

void TThemeColorScheme::FillStandardColors(std::vector<TDrawingColor>& colors) {
  colors.clear();
  for (int32_t i = 0; i < 12; ++i) colors.push_back(StandardColors(i));
}

std::shared_ptr<IThemeColorScheme> TThemeColorScheme_Create() { return std::make_shared<TThemeColorScheme>(); }

}  // namespace vl::xls
