#include "PDF.GlyphNames.h"


#include "platform/KV_Utils.h"

namespace vl {

namespace {

struct TLigatureRow {
  int32_t Unicode;
  const char16_t* Text;
};

const TLigatureRow kLigatureTable[] = {
    {0x0132, u"IJ"}, {0x0133, u"ij"}, {0x0152, u"OE"}, {0x0153, u"oe"}, {0xFB00, u"ff"}, {0xFB01, u"fi"},
    {0xFB02, u"fl"}, {0xFB03, u"ffi"}, {0xFB04, u"ffl"}, {0xFB05, u"\u017Ft"}, {0xFB06, u"st"},
};

// The value of exactly four hexadecimal digits, -1 when they are not.
int32_t FourHexDigits(std::u16string_view digits) {
  int32_t value = 0;
  for (char16_t c : digits) {
    const int digit = c < 0x80 ? HexDigitValue(static_cast<uint8_t>(c)) : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

const std::vector<TGlyphListRow>& GlyphList() {
  static const std::vector<TGlyphListRow> rows = {
#include "../../../resources/pdf-fonts/GlyphList.inc"
  };
  return rows;
}

TNameUnicodeMapper::TNameUnicodeMapper() : FUnicodeMap(0x10000, -1) {
  const std::vector<TGlyphListRow>& rows = GlyphList();
  FValueByName.reserve(rows.size());
  for (const TGlyphListRow& row : rows) FValueByName.emplace(row.Name, row.Unicode);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int32_t value = rows[i].Unicode;
    if (value < 0 || value > 0xFFFF) continue;
    if (value == 0x20 && std::u16string_view(rows[i].Name) != u"space") continue;
    FUnicodeMap[static_cast<size_t>(value)] = static_cast<int32_t>(i);
  }
}

int32_t TNameUnicodeMapper::GetUnicode(std::u16string_view AName) const {
  if (AName.size() == 5 && AName[0] == u'u') {
    if (const int32_t value = FourHexDigits(AName.substr(1)); value >= 0) return value;
  }
  if (AName.size() == 7 && AName.substr(0, 3) == u"uni") {
    if (const int32_t value = FourHexDigits(AName.substr(3)); value >= 0) return value;
  }
  const size_t dot = AName.find(u'.');
  if (dot != std::u16string_view::npos && dot > 0) AName = AName.substr(0, dot);
  const auto found = FValueByName.find(AName);
  return found != FValueByName.end() ? found->second : -1;
}

UnicodeString TNameUnicodeMapper::GetGlyphName(int32_t Unicode) const {
  if (Unicode < 0 || Unicode > 0xFFFF) return u".notdef";
  const int32_t row = FUnicodeMap[static_cast<size_t>(Unicode)];
  if (row < 0) return u".notdef";
  UnicodeString name = GlyphList()[static_cast<size_t>(row)].Name;
  return name == u"euro" ? u"Euro" : name;
}

UnicodeString TNameUnicodeMapper::GetUnicodeLigature(int32_t Unicode) const {
  for (const TLigatureRow& row : kLigatureTable)
    if (row.Unicode == Unicode) return row.Text;
  return {};
}

UnicodeString TNameUnicodeMapper::TranslateLigature(std::u16string_view AName) const {
  if (AName.find(u'_') == std::u16string_view::npos) return {};
  UnicodeString text;
  size_t start = 0;
  while (true) {
    const size_t end = AName.find(u'_', start);
    const int32_t value = GetUnicode(AName.substr(start, end == std::u16string_view::npos ? end : end - start));
    if (value < 0 || value > 0xFFFF) return {};
    text += static_cast<char16_t>(value);
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  const int32_t single = GetUnicode(text);
  if (single >= 0 && single <= 0xFFFF) return UnicodeString(1, static_cast<char16_t>(single));
  return text;
}

const TNameUnicodeMapper& NameUnicodeMapper() {
  static const TNameUnicodeMapper mapper;
  return mapper;
}

}  // namespace vl
