/*
 * Converts UTF-16 text to UTF-8 for markup files, one code point at a time. ASCII goes through a
 * switch that escapes, drops or copies it; the rest has its surrogates resolved first and is then
 * written as two to four bytes.
 */
#include "Output.Markup.h"

#include <cstdint>

namespace vl {

namespace {

void AppendUTF8(std::string& AOut, char32_t c) {
  if (c < 0x80) {
    AOut += static_cast<char>(c);
  } else if (c < 0x800) {
    AOut += static_cast<char>(0xC0 | (c >> 6));
    AOut += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC gives the bytes E2 82 AC.
    AOut += static_cast<char>(0xE0 | (c >> 12));
    AOut += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    AOut += static_cast<char>(0xF0 | (c >> 18));
    AOut += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    AOut += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    AOut += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendAscii(std::string& AOut, char c, bool AKeepFormFeed) {
  switch (c) {
    case '\t': AOut += "&#x9;"; return;
    case '\n': AOut += "&#xA;"; return;
    case '\r': AOut += "&#xD;"; return;
    case '\f':
      if (AKeepFormFeed) AOut += "&#xC;";
      return;
    case '"': AOut += "&quot;"; return;
    case '&': AOut += "&amp;"; return;
    case '\'': AOut += "&apos;"; return;
    case '<': AOut += "&lt;"; return;
    case '>': AOut += "&gt;"; return;
    default:
      // Tab, line feed and carriage return never get here, as their cases return above.
      if (static_cast<unsigned char>(c) >= 0x20) AOut += c;
  }
}

}  // namespace

std::string MarkupEncode(std::u16string_view AText, bool AKeepFormFeed) {
  std::string out;
  out.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    char32_t c = AText[i];
    if (c < 0x80) {
      AppendAscii(out, static_cast<char>(c), AKeepFormFeed);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < AText.size() && AText[i + 1] >= 0xDC00 && AText[i + 1] <= 0xDFFF) {
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The low half is then skipped,
      // or it would be read again as unpaired.
      c = 0x10000 + ((c - 0xD800) << 10) + (AText[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // The pair test comes first, so only unpaired halves reach this; encoded as they are, they
      // would make invalid UTF-8.
      c = 0xFFFD;
    } else if (c == 0xFFFE || c == 0xFFFF) {
      continue;
    }
    AppendUTF8(out, c);
  }
  return out;
}

}  // namespace vl
