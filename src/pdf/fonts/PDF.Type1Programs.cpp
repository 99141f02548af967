#include "PDF.Type1Programs.h"

#include <cctype>

#include "PDF.StandardFonts.h"

namespace vl {

namespace {

// The clear-text part: after a PFB segment header, up to "eexec".
std::string_view Type1ClearText(std::string_view AData) {
  if (AData.size() >= 6 && static_cast<uint8_t>(AData[0]) == 0x80 && AData[1] == 1) {
    const size_t length = static_cast<uint8_t>(AData[2]) | static_cast<uint8_t>(AData[3]) << 8 |
                          static_cast<uint8_t>(AData[4]) << 16 | static_cast<size_t>(static_cast<uint8_t>(AData[5])) << 24;
    AData = AData.substr(6, length);
  }
  const size_t end = AData.find("eexec");
  return end == std::string_view::npos ? AData : AData.substr(0, end);
}

bool Type1HasHeader(std::string_view AClearText) {
  return AClearText.substr(0, 14) == "%!PS-AdobeFont" || AClearText.substr(0, 11) == "%!FontType1";
}

// Reads "dup <code> /<name> put" entries after /Encoding.
void Type1ReadEncodingEntries(std::string_view AText, TStringArray& AEncoding) {
  for (size_t at = AText.find("dup "); at != std::string_view::npos; at = AText.find("dup ", at + 4)) {
    size_t p = at + 4;
    int32_t code = 0;
    size_t digits = 0;
    while (p < AText.size() && std::isdigit(static_cast<unsigned char>(AText[p])) && digits < 4) {
      code = code * 10 + (AText[p++] - '0');
      ++digits;
    }
    while (p < AText.size() && AText[p] == ' ') ++p;
    if (digits == 0 || code > 255 || p >= AText.size() || AText[p] != '/') continue;
    const size_t start = ++p;
    while (p < AText.size() && !std::isspace(static_cast<unsigned char>(AText[p])) && AText[p] != '/') ++p;
    AEncoding.SetItem(code, UnicodeString(AText.begin() + static_cast<std::ptrdiff_t>(start),
                                          AText.begin() + static_cast<std::ptrdiff_t>(p)));
  }
}

}  // namespace

bool Type1FontProgramLoads(std::string_view AData) { return Type1HasHeader(Type1ClearText(AData)); }

bool Type1FontProgramEncoding(std::string_view AData, TStringArray& AEncoding) {
  const std::string_view text = Type1ClearText(AData);
  const size_t at = text.find("/Encoding");
  if (!Type1HasHeader(text) || at == std::string_view::npos) return false;
  if (AEncoding.GetCount() < 256) AEncoding.SetCount(256);
  const std::string_view rest = text.substr(at + 9);
  const size_t first = rest.find_first_not_of(" \r\n\t");
  if (first != std::string_view::npos && rest.substr(first, 16) == "StandardEncoding") {
    for (int32_t code = 0; code < 256; ++code) {
      const std::u16string_view name = StandardEncodingNames[static_cast<size_t>(code)];
      AEncoding.SetItem(code, name == u".notdef" ? UnicodeString() : UnicodeString(name));
    }
    return true;
  }
  Type1ReadEncodingEntries(rest.substr(0, rest.find("readonly def") == std::string_view::npos
                                              ? rest.find(" def")
                                              : rest.find("readonly def")),
                           AEncoding);
  return true;
}

bool ConvertType1FontFile(std::string_view /*AData*/, TMemoryStream& /*ATarget*/) { return false; }

}  // namespace vl
