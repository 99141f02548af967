#include "Office.Colors.h"

#include <charconv>

#include "platform/KV_CssColors.h"
#include "platform/KV_SysUtils.h"

namespace vl {

namespace {

// The sixteen colour names of VML; in both tables the first match wins, so 00FFFF is aqua.
constexpr TCssColor kVmlColors[] = {
    {u"aqua", 0x00FFFF},   {u"black", 0x000000}, {u"blue", 0x0000FF},  {u"fuchsia", 0xFF00FF},
    {u"gray", 0x808080},   {u"green", 0x008000}, {u"lime", 0x00FF00},  {u"maroon", 0x800000},
    {u"navy", 0x000080},   {u"olive", 0x808000}, {u"purple", 0x800080}, {u"red", 0xFF0000},
    {u"silver", 0xC0C0C0}, {u"teal", 0x008080},  {u"white", 0xFFFFFF}, {u"yellow", 0xFFFF00},
};

UnicodeString NamedOrHex(TColor AColor, const TCssColor* ATable, size_t ACount) {
  const uint32_t rgb = TColor2RGB(AColor);
  for (size_t i = 0; i < ACount; ++i)
    if (ATable[i].Rgb == rgb) return ATable[i].Name;
  return u"#" + ColorToHex(AColor);
}

}  // namespace

uint32_t RGB2TColor(uint32_t AValue) { return (AValue & 0xFF) << 16 | (AValue & 0xFF00) | ((AValue >> 16) & 0xFF); }

uint32_t TColor2RGB(uint32_t AValue) { return RGB2TColor(AValue); }

UnicodeString ColorToHex(TColor AColor) { return IntToHex(TColor2RGB(AColor), 6); }

UnicodeString Color2String(TColor AColor) {
  size_t count = 0;
  const TCssColor* table = CssColorTable(count);
  return NamedOrHex(AColor, table, count);
}

UnicodeString VMLColor2String(TColor AColor) { return NamedOrHex(AColor, kVmlColors, std::size(kVmlColors)); }

TColor TranslateColorName(std::u16string_view AName) {
  size_t count = 0;
  const TCssColor* table = CssColorTable(count);
  for (size_t i = 0; i < count; ++i)
    if (AName == table[i].Name) return RGB2TColor(table[i].Rgb);
  return 0;
}

TColor String2Color(std::u16string_view AText) {
  if (!AText.empty() && AText[0] == u'#') AText.remove_prefix(1);
  const std::string digits = StringToUTF8(AText);
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size() && value != 0xFFFFFFFF)
    return RGB2TColor(value);
  return TranslateColorName(LowerCase(AText));
}

}  // namespace vl
