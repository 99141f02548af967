/*
 * Converts text between UTF-16, UTF-8, Windows-1252 and plain bytes, and adds ASCII-only case
 * folding and trimming. No conversion reports an error: bad UTF-8 and lone surrogates become
 * U+FFFD, and a character Windows-1252 lacks becomes '?'. On the way to UTF-8, AppendUTF8
 * alternates between a fast copy of ASCII and a measured encoding of the rest. UTF8Length and
 * EncodeUTF8 therefore have to agree on the byte count of every unit, since the buffer is sized by
 * the first and filled by the second.
 */
#include "KV_Strings.h"

#include <cstring>

namespace vl {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Code points of bytes 0x80..0x9F in Windows-1252; 0 marks an unassigned byte.
constexpr char16_t kWin1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Units outside a..z pass through unchanged, so 'ä' stays 'ä'; the result never depends on a
// locale.
char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? c - 32 : c; }
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? c + 32 : c; }

// Writes the leading ASCII units as bytes at p, four units at a time where it can: a word of them
// with no bit set above the low seven of each unit. Answers how many it wrote.
size_t NarrowAsciiPrefix(std::u16string_view s, char* p) {
  // Nine high bits of each 16-bit unit: one of them set means the unit is 0x80 or more.
  constexpr uint64_t kNonAscii = 0xFF80FF80FF80FF80ull;
  size_t i = 0;
  for (; i + 4 <= s.size(); i += 4) {
    uint64_t units;
    // memcpy because the view may start at an address not aligned for a 64-bit load.
    std::memcpy(&units, s.data() + i, sizeof units);
    if (units & kNonAscii) break;
    // Drops the zero upper byte of each unit: "ABCD" loads on a little-endian machine as
    // 0x0044004300420041 and packs to 0x44434241, which is stored as the bytes A B C D.
    const auto bytes = static_cast<uint32_t>((units & 0xFF) | ((units >> 8) & 0xFF00) | ((units >> 16) & 0xFF0000) |
                                             ((units >> 24) & 0xFF000000));
    std::memcpy(p + i, &bytes, sizeof bytes);
  }
  // Takes the last one to three units, and also the ASCII units that precede the one that stopped
  // the word loop.
  for (; i < s.size() && s[i] < 0x80; ++i) p[i] = static_cast<char>(s[i]);
  return i;
}

}  // namespace

// Expects cp to be at most 0x10FFFF, which UTF8ToString checks before it calls. U+1F600 leaves
// 0xF600 after the subtraction and gives the pair D83D DE00.
void AppendCodePoint(UnicodeString& out, uint32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Decodes strictly. A bad sequence costs one U+FFFD and one byte, then decoding restarts at the
// next byte, so E2 82 at the end of the input yields two replacements.
UnicodeString UTF8ToString(std::string_view s) {
  UnicodeString out;
  // Enough for any input: a sequence of one to three bytes gives one unit, one of four bytes gives
  // two.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    // Runs of ASCII are copied in one step.
    size_t ascii = i;
    while (ascii < s.size() && static_cast<uint8_t>(s[ascii]) < 0x80) ++ascii;
    if (ascii > i) {
      const size_t at = out.size();
      out.resize(at + (ascii - i));
      for (size_t k = 0; k < ascii - i; ++k) out[at + k] = static_cast<char16_t>(s[i + k]);
      i = ascii;
      continue;
    }
    const auto b = static_cast<uint8_t>(s[i]);
    // The lead byte tells how many bytes follow: 110xxxxx one, 1110xxxx two, 11110xxx three. A
    // stray continuation byte gives -1.
    int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // The length test has to come before the loop below, which reads s[i + extra] without a check
    // of its own.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // The mask keeps the payload of the lead byte, 5, 4 or 3 bits. For E2 82 AC, cp runs 0x2,
    // 0x82, 0x20AC.
    uint32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto c = static_cast<uint8_t>(s[i + k]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    // Smallest code point each length may carry; C0 80 decodes to 0 and is refused as overlong.
    static constexpr uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    AppendCodePoint(out, cp);
    i += extra + 1;
  }
  return out;
}

namespace {

// Needs i < s.size(); a high surrogate as the last unit is no pair.
bool IsSurrogatePair(std::u16string_view s, size_t i) {
  return s[i] >= 0xD800 && s[i] <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
}

}  // namespace

// A lone surrogate becomes U+FFFD, three bytes like any other unit from U+0800 up.
size_t UTF8Length(std::u16string_view s) {
  size_t length = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] < 0x80) {
      ++length;
    } else if (s[i] < 0x800) {
      length += 2;
    } else if (IsSurrogatePair(s, i)) {
      length += 4;
      // The low surrogate is already counted in the four bytes.
      ++i;
    } else {
      length += 3;
    }
  }
  return length;
}

char* EncodeUTF8(std::u16string_view s, char* p) {
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp < 0x80) {
      *p++ = static_cast<char>(cp);
      continue;
    }
    if (IsSurrogatePair(s, i)) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // Has to stay a three-byte character, the size UTF8Length counts for a lone surrogate.
      cp = kReplacement;
    }
    if (cp < 0x800) {
      *p++ = static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
      *p++ = static_cast<char>(0xE0 | (cp >> 12));
      *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
      *p++ = static_cast<char>(0xF0 | (cp >> 18));
      *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    *p++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return p;
}

void AppendUTF8(std::string& out, std::u16string_view s) {
  // Every unit takes one byte at least and ASCII, most text, no more: the output keeps a byte for
  // each unit left and grows by what the runs of other characters take beyond that.
  size_t at = out.size();
  // From here on, out.size() - at equals s.size() at the top of each round, which is the room
  // NarrowAsciiPrefix needs.
  out.resize(at + s.size());
  while (!s.empty()) {
    const size_t ascii = NarrowAsciiPrefix(s, out.data() + at);
    at += ascii;
    s.remove_prefix(ascii);
    if (s.empty()) break;
    // Surrogates are no ASCII: a pair stays within its run.
    size_t run = 1;
    while (run < s.size() && s[run] >= 0x80) ++run;
    const std::u16string_view others = s.substr(0, run);
    // For "aé€" the output starts at 3 bytes; after 'a' the run has 2 units and 5 bytes, so it
    // grows to 6. The resize may move the buffer, so out.data() is read again afterwards.
    out.resize(out.size() + UTF8Length(others) - run);
    at = static_cast<size_t>(EncodeUTF8(others, out.data() + at) - out.data());
    s.remove_prefix(run);
  }
}

std::string StringToUTF8(std::u16string_view s) {
  std::string out;
  AppendUTF8(out, s);
  return out;
}

// An unassigned byte keeps its own value, 0x81 as U+0081, so StringToWin1252 can restore it.
UnicodeString Win1252ToString(std::string_view bytes) {
  UnicodeString out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<uint8_t>(ch);
    if (b >= 0x80 && b < 0xA0)
      out.push_back(kWin1252High[b - 0x80] ? kWin1252High[b - 0x80] : static_cast<char16_t>(b));
    else
      out.push_back(static_cast<char16_t>(b));
  }
  return out;
}

RawByteString StringToWin1252(std::u16string_view text) {
  RawByteString out;
  out.reserve(text.size());
  for (char16_t c : text) {
    // In these two ranges the code page and Unicode share their values.
    if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // A byte the code page leaves unassigned was widened to itself and narrows back the same.
    char mapped = (c < 0xA0 && kWin1252High[c - 0x80] == 0) ? static_cast<char>(c) : '?';
    // Searches the table backwards from character to byte: U+20AC sits at index 0 and becomes
    // 0x80. U+0080 is not in the table and its slot is assigned, so it ends as '?'.
    for (int k = 0; k < 32; ++k)
      if (kWin1252High[k] == c && c != 0) mapped = static_cast<char>(0x80 + k);
    out.push_back(mapped);
  }
  return out;
}

UnicodeString BytesToWide(std::string_view bytes) {
  UnicodeString out(bytes.size(), u'\0');
  // Through uint8_t, or a signed char would widen 0xE9 to U+FFE9 instead of U+00E9.
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<uint8_t>(bytes[i]);
  return out;
}

RawByteString WideToBytes(std::u16string_view text) {
  RawByteString out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i] & 0xFF);
  return out;
}

UnicodeString UpperCase(std::u16string_view text) {
  UnicodeString out(text);
  for (auto& c : out) c = AsciiUpper(c);
  return out;
}

UnicodeString LowerCase(std::u16string_view text) {
  UnicodeString out(text);
  for (auto& c : out) c = AsciiLower(c);
  return out;
}

bool SameText(std::u16string_view a, std::u16string_view b) {
  // ASCII folding never changes the length, so texts of different size cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

// The result points into the storage of text and is valid only as long as that is. Text made up of
// blanks alone gives an empty view.
std::u16string_view TrimmedView(std::u16string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] <= u' ') ++b;
  while (e > b && text[e - 1] <= u' ') --e;
  return text.substr(b, e - b);
}

UnicodeString Trim(std::u16string_view text) { return UnicodeString(TrimmedView(text)); }

}  // namespace vl
