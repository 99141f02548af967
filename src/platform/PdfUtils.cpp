/*
 * Converts dates, names and strings between their PDF notation and the program's values, searches
 * streams forwards and backwards, judges hyphens at line ends, and compares and hashes texts
 * without regard to case. Dates are read and written as local time with an offset, while callers
 * see UTC. Both searches start from the stream's current position and leave the stream at the
 * match they return. The comparer's two methods belong together: texts that count as equal must
 * get the same hash.
 */
#include "PdfUtils.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "KV_SysUtils.h"
#include "KV_Utils.h"

namespace vl {

// ---- Dates

UnicodeString DateUTCToPdfString(TDateTime utc) {
  // The local reading is written with its offset, so 12:00 UTC in a zone one hour ahead is written
  // as 13:00 followed by +01'00'.
  const TDateTimeParts p = DecodeDateTime(UTCToLocal(utc));
  UnicodeString text = Format(u"D:%.4d%.2d%.2d%.2d%.2d%.2d", {p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second});
  const int64_t offset = UTCOffsetSecondsAtUTC(utc);
  if (offset == 0) return text + u'Z';
  // Rounds to whole minutes and drops the sign, which is written separately: -12600 seconds give
  // 210 minutes, hence -03'30'.
  const int64_t minutes = (std::llabs(offset) + 30) / 60;
  text += offset > 0 ? u'+' : u'-';
  return text + Format(u"%.2d'%.2d'", {minutes / 60, minutes % 60});
}

namespace {

constexpr int InvalidField = -1;

// The digits at 1-based position `first`, up to `count` of them; InvalidField when they are none.
int DateField(std::u16string_view text, size_t first, size_t count) {
  // Tested first because substr throws when it starts beyond the end. A field cut short by the end
  // of the text is read with the digits it has.
  if (first > text.size()) return InvalidField;
  const std::u16string_view field = text.substr(first - 1, count);
  if (field.empty() || !std::all_of(field.begin(), field.end(), [](char16_t c) { return IsDigit(c); }))
    return InvalidField;
  int value = 0;
  for (char16_t c : field) value = value * 10 + (c - u'0');
  return value;
}

bool StartsWithDatePrefix(std::u16string_view text) {
  return text.size() > 2 && (text[0] == u'D' || text[0] == u'd') && text[1] == u':';
}

// The local date and time the text names; `now` when its date is out of range.
TDateTime LocalDateOfPdfString(std::u16string_view text, TDateTime now) {
  const size_t n = text.size();
  // Positions count from 1 with the D: prefix in place: year 3, month 7, day 9, hour 11, minute
  // 13, second 15. Parts beyond the end become 1 for month and day and 0 for the time.
  const int year = DateField(text, 3, 4);
  const int month = n >= 8 ? DateField(text, 7, 2) : 1;
  const int day = n >= 10 ? DateField(text, 9, 2) : 1;
  if (year == 0 || month < 1 || month > 12 || day < 1 || day > 31) return now;
  TDateTime result = 0;
  // A day its month does not have passes the range test above. If TryEncodeDate refuses it, today
  // is used, the cast dropping the time of day from now.
  if (!TryEncodeDate(year, month, day, result)) result = static_cast<double>(static_cast<int64_t>(now));
  const int hour = n >= 12 ? DateField(text, 11, 2) : 0;
  const int minute = n >= 14 ? DateField(text, 13, 2) : 0;
  const int second = n >= 16 ? DateField(text, 15, 2) : 0;
  // An unusable time costs only the time; the date is returned at midnight.
  if (hour < 0 || minute < 0 || second < 0 || hour >= 24 || minute >= 60 || second >= 60) return result;
  TDateTime time = 0;
  TryEncodeTime(hour, minute, second, 0, time);
  return result + time;
}

// The local reading turned into UTC by the zone of the text, else by the system's.
TDateTime ApplyPdfZone(std::u16string_view text, TDateTime local) {
  const size_t n = text.size();
  // The character after the seconds names the zone relation. Without one of the three signs the
  // text counts as local time of this system.
  const char16_t relation = n > 16 ? text[16] : u' ';
  if (relation != u'+' && relation != u'-' && relation != u'Z')
    return local - static_cast<double>(UTCOffsetSecondsAtLocal(local)) / 86400.0;
  // Hours stand at 18 and 19, an apostrophe at 20, minutes at 21 and 22. A length of 23 is that of
  // the form DateUTCToPdfString writes, closing apostrophe included.
  const int hours = n >= 20 ? std::max(DateField(text, 18, 2), 0) : 0;
  const int minutes = n == 23 ? std::max(DateField(text, 21, 2), 0) : 0;
  const double offset = (hours * 60.0 + minutes) / 1440.0;
  // Plus means local time is ahead of UTC, so the offset comes off: +05'30' is 330 / 1440 of a
  // day, about 0.229.
  if (relation == u'+') return local - offset;
  if (relation == u'-') return local + offset;
  return local;
}

}  // namespace

// Does not report failure: a text without a usable prefix, or a conversion that throws
// EConvertError, yields the current time. A text starting with a digit gets the prefix first, so
// the fixed positions fit it too.
TDateTime PdfStringToDateUTC(std::u16string_view text) {
  const TDateTime now = Now();
  UnicodeString prefixed(text);
  if (prefixed.size() > 1 && IsDigit(prefixed[0])) prefixed.insert(0, u"D:");
  if (!StartsWithDatePrefix(prefixed)) return NowUTC();
  try {
    return ApplyPdfZone(prefixed, LocalDateOfPdfString(prefixed, now));
  } catch (const EConvertError&) {
    return NowUTC();
  }
}

// ---- Names

UnicodeString RemoveSlash(std::u16string_view name) {
  if (!name.empty() && name[0] == u'/') name.remove_prefix(1);
  return UnicodeString(name);
}

namespace {

// The set holds only codes below 0x80. FormatName relies on a small code, since it writes exactly
// two hex digits: a space becomes #20 and # becomes #23.
bool NeedsNameEscape(char16_t c) {
  switch (c) {
    case 0x00: case 0x09: case 0x0A: case 0x0C: case 0x0D: case u' ': case u'%': case u'(': case u')':
    case u'/': case u'<': case u'>': case u'[': case u']': case u'{': case u'}':
    // Readers take "#" as the start of an escape, so a bare one would change the name.
    case u'#':
      return true;
    default:
      return false;
  }
}

constexpr char16_t HexDigit(unsigned v) { return v < 10 ? u'0' + v : u'A' + v - 10; }

}  // namespace

UnicodeString FormatName(std::u16string_view name) {
  UnicodeString out;
  out.reserve(name.size());
  for (char16_t c : name) {
    if (NeedsNameEscape(c)) {
      out += u'#';
      out += HexDigit(c >> 4);
      out += HexDigit(c & 15);
    } else {
      out += c;
    }
  }
  return out;
}

// Decoding ends at a # without two hex digits after it, and the rest is dropped: A#20B gives "A
// B", while A#2 gives "A".
RawByteString DecodeNameEscapes(std::string_view raw) {
  RawByteString decoded;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '#') {
      decoded += raw[i];
      continue;
    }
    const auto high = static_cast<uint8_t>(i + 1 < raw.size() ? raw[i + 1] : 0);
    const auto low = static_cast<uint8_t>(i + 2 < raw.size() ? raw[i + 2] : 0);
    if (i + 2 >= raw.size() || HexDigitValue(high) < 0 || HexDigitValue(low) < 0) break;
    decoded += static_cast<char>(HexDigitValue(high) * 16 + HexDigitValue(low));
    i += 2;
  }
  return decoded;
}

UnicodeString EncodePdfName(std::u16string_view name, int major_version, int minor_version) {
  // The # escape came with PDF 1.2; a 1.1 reader would take it as part of the name.
  if (major_version == 1 && minor_version == 1) return UnicodeString(name);
  if (std::none_of(name.begin(), name.end(), NeedsNameEscape)) return UnicodeString(name);
  return FormatName(name);
}

// ---- Text strings

namespace {

UnicodeString DecodeUTF16(std::string_view bytes, bool big_endian) {
  UnicodeString out;
  out.reserve((bytes.size() + 1) / 2);
  for (size_t i = 0; i < bytes.size(); i += 2) {
    const uint8_t first = static_cast<uint8_t>(bytes[i]);
    // An odd last byte is paired with 0: a lone 0x41 gives 0x4100 in big-endian and 0x0041 in
    // little-endian order.
    const uint8_t second = i + 1 < bytes.size() ? static_cast<uint8_t>(bytes[i + 1]) : 0;
    out += static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first);
  }
  return out;
}

}  // namespace

// The byte order mark selects the decoding and is not part of the result. Without one the bytes
// are taken as Windows-1252.
UnicodeString DecodePdfUnicodeString(std::string_view bytes) {
  if (bytes.size() >= 2) {
    if (bytes[0] == '\xFE' && bytes[1] == '\xFF') return DecodeUTF16(bytes.substr(2), true);
    if (bytes[0] == '\xFF' && bytes[1] == '\xFE') return DecodeUTF16(bytes.substr(2), false);
  }
  return Win1252ToString(bytes);
}

// Writes the mark even for an empty text; "A" becomes FE FF 00 41.
RawByteString EncodePdfUnicodeString(std::u16string_view text) {
  RawByteString out = "\xFE\xFF";
  out.reserve(2 + text.size() * 2);
  for (char16_t c : text) {
    out += static_cast<char>(c >> 8);
    out += static_cast<char>(c & 0xFF);
  }
  return out;
}

// ---- Literal strings

uint8_t OctalToDecimal(int number) {
  // Reads the decimal digits as octal ones: 101 gives 1 + 0 + 64 = 65. Larger results keep their
  // low eight bits, so 777, which is 511, becomes 255.
  return static_cast<uint8_t>((number % 10) + 8 * (number / 10 % 10) + 64 * (number / 100 % 10));
}

namespace {

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// Decodes the escape whose backslash stands at escaped[i]; returns the index of the next byte to read.
size_t DecodeEscape(std::string_view escaped, size_t i, RawByteString& out) {
  ++i;
  if (i >= escaped.size()) return i;
  const char c = escaped[i];
  // Takes three digits at most, so \0533 is code 43, a plus sign, followed by the character 3.
  if (IsOctalDigit(c)) {
    int digits = 0;
    size_t end = i;
    while (end < escaped.size() && end - i < 3 && IsOctalDigit(escaped[end])) digits = digits * 10 + (escaped[end++] - '0');
    out += static_cast<char>(OctalToDecimal(digits));
    return end;
  }
  switch (c) {
    case 'b': out += '\b'; return i + 1;
    case 'f': out += '\f'; return i + 1;
    case 'n': out += '\n'; return i + 1;
    case 'r': out += '\r'; return i + 1;
    case 't': out += '\t'; return i + 1;
    // A backslash before a line end joins the lines and adds nothing; a CR LF pair is skipped
    // whole. A single LF reaches the test below and is dropped there as a control character.
    case '\r': return i + 1 < escaped.size() && escaped[i + 1] == '\n' ? i + 2 : i + 1;
    default: break;
  }
  const uint8_t b = static_cast<uint8_t>(c);
  if (b >= 32 && b != 0xFF) out += c;
  return i + 1;
}

}  // namespace

RawByteString WinAnsiDecode(std::string_view escaped) {
  if (escaped == "\\(" || escaped == "\\)") return RawByteString(1, escaped[1]);
  if (escaped.find_first_of("\\\r") == std::string_view::npos) return RawByteString(escaped);
  RawByteString out;
  out.reserve(escaped.size());
  size_t i = 0;
  while (i < escaped.size()) {
    const char c = escaped[i];
    if (c == '\\') {
      i = DecodeEscape(escaped, i, out);
    } else if (c == '\r') {
      // An end of line in the string, CR or CR LF, reads as LF.
      out += '\n';
      i += i + 1 < escaped.size() && escaped[i + 1] == '\n' ? 2 : 1;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

namespace {

// The escape of the control characters, parentheses and backslash; false for other characters.
bool AppendCommonEscape(unsigned c, RawByteString& out) {
  switch (c) {
    case '\b': out += "\\b"; return true;
    case '\t': out += "\\t"; return true;
    case '\n': out += "\\n"; return true;
    case '\f': out += "\\f"; return true;
    case '\r': out += "\\r"; return true;
    case '(': case ')': case '\\':
      out += '\\';
      out += static_cast<char>(c);
      return true;
    default:
      break;
  }
  if (c >= 32) return false;
  // Writing all three octal digits keeps a digit that follows in the text out of the escape: 0x1F
  // becomes \037.
  out += "\\0";
  out += static_cast<char>('0' + (c >> 3));
  out += static_cast<char>('0' + (c & 7));
  return true;
}

}  // namespace

// The result is 7-bit ASCII, and WinAnsiDecode turns it back into the same bytes. 0xE4 is 228,
// octal digits 3, 4 and 4, so it becomes \344.
RawByteString EncodeText(std::string_view bytes) {
  RawByteString out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const unsigned b = static_cast<uint8_t>(ch);
    if (AppendCommonEscape(b, out)) continue;
    if (b >= 128) {
      out += '\\';
      out += static_cast<char>('0' + (b >> 6));
      out += static_cast<char>('0' + ((b >> 3) & 7));
      out += static_cast<char>('0' + (b & 7));
    } else {
      out += ch;
    }
  }
  return out;
}

UnicodeString EncodeTextStr(std::string_view bytes) { return BytesToWide(EncodeText(bytes)); }

// Escapes first and converts afterwards; characters above 127 are left to the code page
// conversion, where EncodeText would write octal.
RawByteString EncodePsText(std::u16string_view text) {
  UnicodeString escaped;
  escaped.reserve(text.size());
  RawByteString escape;
  for (char16_t c : text) {
    escape.clear();
    if (AppendCommonEscape(c, escape)) escaped += BytesToWide(escape);
    else escaped += c;
  }
  return StringToWin1252(escaped);
}

// ---- Stream search

namespace {

constexpr size_t SearchBlockSize = 65536;

struct TSearchShifts {
  // Distance from the pattern's last byte back to the rightmost place of a byte, or the full
  // length when it is absent. For "abab" b has 0, a has 1 and others 4.
  std::array<size_t, 256> bad_byte;
  std::vector<size_t> good_suffix;  // by the count of matched final bytes, 0 to m
};

// common[g]: the length of the longest common suffix of pattern[0, g) and the pattern.
std::vector<size_t> CommonSuffixes(std::string_view pattern) {
  const size_t m = pattern.size();
  const std::string reversed(pattern.rbegin(), pattern.rend());
  std::vector<size_t> z(m, 0);  // z[k]: common prefix of reversed and reversed[k, m)
  for (size_t k = 1, left = 0, right = 0; k < m; ++k) {
    // [left, right) is the match that reaches furthest. Inside it a known value is reused, capped
    // at right because nothing beyond has been compared; right only moves forward, which keeps the
    // pass linear.
    if (k < right) z[k] = std::min(right - k, z[k - left]);
    while (k + z[k] < m && reversed[z[k]] == reversed[k + z[k]]) ++z[k];
    if (k + z[k] > right) {
      left = k;
      right = k + z[k];
    }
  }
  std::vector<size_t> common(m, 0);
  // pattern[0, g) reversed is the tail of reversed from m - g on. For "abab" common[2] is 2 and
  // the others are 0.
  for (size_t g = 1; g < m; ++g) common[g] = z[m - g];
  return common;
}

// good_suffix[i] = m - g for the largest g < m whose preceding bytes agree with the pattern's
// last i bytes as far as they reach (common[g] >= min(i, g)); built in linear time.
std::vector<size_t> GoodSuffixShifts(std::string_view pattern) {
  const size_t m = pattern.size();
  const std::vector<size_t> common = CommonSuffixes(pattern);
  std::vector<size_t> best_above(m + 1, 0);  // largest g > i with common[g] >= i
  for (size_t g = 1; g < m; ++g) {
    // best_above[i] needs g > i, so reach stops at g - 1. A g that matches whole is taken up by
    // border once i >= g.
    const size_t reach = std::min(common[g], g - 1);
    best_above[reach] = std::max(best_above[reach], g);
  }
  // A match of length t also covers shorter ones, so the maxima are handed down.
  for (size_t t = m; t-- > 0;) best_above[t] = std::max(best_above[t], best_above[t + 1]);
  std::vector<size_t> good(m + 1);
  size_t border = 0;  // largest g <= i that is a whole suffix of the pattern
  for (size_t i = 0; i <= m; ++i) {
    if (i > 0 && i < m && common[i] == i) border = i;
    // For "abab" the shifts for i from 0 to 4 are 1, 2, 2, 2, 2.
    good[i] = m - std::max(border, best_above[i]);
  }
  return good;
}

TSearchShifts MakeSearchShifts(std::string_view pattern) {
  const size_t m = pattern.size();
  TSearchShifts s;
  s.bad_byte.fill(m);
  // Later positions overwrite earlier ones, leaving the rightmost; a shift measured from an
  // earlier one could jump over a match.
  for (size_t j = 0; j < m; ++j) s.bad_byte[static_cast<uint8_t>(pattern[j])] = m - 1 - j;
  s.good_suffix = GoodSuffixShifts(pattern);
  return s;
}

// Index in block of the first match, or npos; `from` is where the pattern's last byte is aligned first.
size_t SearchBlock(std::string_view block, std::string_view pattern, const TSearchShifts& s, size_t from) {
  const size_t m = pattern.size();
  size_t pos = from;
  while (pos < block.size()) {
    size_t i = 0;
    while (i < m && block[pos - i] == pattern[m - 1 - i]) ++i;
    if (i == m) return pos + 1 - m;
    const size_t bad = s.bad_byte[static_cast<uint8_t>(block[pos - i])];
    const size_t good = s.good_suffix[i];
    // bad - i cannot wrap below zero: a byte that also occurs in the matched tail has a bad value
    // below good, so good is taken. For "abab", a foreign byte after one matched byte gives bad 4,
    // good 2 and a shift of 3.
    const size_t shift = good >= bad ? good : bad - i;
    pos += std::max<size_t>(shift, 1);
  }
  return std::string_view::npos;
}

}  // namespace

int64_t BruteSearch(TStream& stream, std::string_view pattern) {
  const size_t m = pattern.size();
  if (m == 0 || m > SearchBlockSize) return -1;
  const TSearchShifts shifts = MakeSearchShifts(pattern);
  // The last m-1 bytes of a block are kept in front of the next one, so matches across blocks are found.
  std::string block(SearchBlockSize + m - 1, '\0');
  size_t kept = 0;
  // The stream position of block[0], which turns an index in the block into a stream position.
  int64_t block_start = stream.GetPosition();
  for (;;) {
    const int64_t read = stream.Read(block.data() + kept, static_cast<int64_t>(SearchBlockSize));
    if (read <= 0) return -1;
    const size_t filled = kept + static_cast<size_t>(read);
    const size_t found = SearchBlock(std::string_view(block.data(), filled), pattern, shifts, m - 1);
    if (found != std::string_view::npos) {
      stream.SetPosition(block_start + static_cast<int64_t>(found));
      return block_start + static_cast<int64_t>(found);
    }
    // With a pattern of 3 bytes, a full first block read from 0 keeps 2 bytes and moves
    // block_start to 65534. After a short read with fewer than m - 1 bytes, all are kept.
    kept = std::min(filled, m - 1);
    std::copy(block.begin() + (filled - kept), block.begin() + filled, block.begin());
    block_start += static_cast<int64_t>(filled - kept);
  }
}

namespace {

// Reads bytes by position through a window of the stream that moves down as the scan does.
class TBackwardReader {
 public:
  TBackwardReader(TStream& stream, size_t keep_above) : stream_(stream), keep_above_(keep_above) {}
  uint8_t At(int64_t pos) {
    if (pos < start_ || pos >= start_ + static_cast<int64_t>(window_.size())) Load(pos);
    return static_cast<uint8_t>(window_[static_cast<size_t>(pos - start_)]);
  }

 private:
  void Load(int64_t pos) {
    const int64_t size = static_cast<int64_t>(SearchBlockSize + keep_above_);
    // The window reaches keep_above_ bytes above pos, because the next comparison starts higher up
    // than the byte just asked for; without that margin the window would be reloaded back and
    // forth.
    start_ = std::max<int64_t>(0, pos + static_cast<int64_t>(keep_above_) - size + 1);
    stream_.SetPosition(start_);
    window_.resize(static_cast<size_t>(size));
    const int64_t read = stream_.Read(window_.data(), size);
    window_.resize(static_cast<size_t>(std::max<int64_t>(read, 0)));
    if (pos >= start_ + read) throw EReadError(u"Stream-Lesefehler");
  }

  TStream& stream_;
  size_t keep_above_;
  int64_t start_ = 0;
  std::string window_;
};

}  // namespace

int64_t BruteSearchReverse(TStream& stream, std::string_view pattern) {
  const int64_t size = stream.GetSize();
  const int64_t m = static_cast<int64_t>(pattern.size());
  if (size <= 0 || m == 0) return -1;
  // Taken before the reader moves the stream. It is the last byte a match may occupy, so matches
  // reaching beyond the current position are not found.
  const int64_t first_end = std::min(stream.GetPosition(), size - 1);
  TBackwardReader reader(stream, pattern.size());
  for (int64_t end = first_end; end >= m - 1; --end) {
    int64_t k = 0;
    while (k < m && reader.At(end - k) == static_cast<uint8_t>(pattern[m - 1 - k])) ++k;
    if (k == m) {
      stream.SetPosition(end - m + 1);
      return end - m + 1;
    }
  }
  return -1;
}

// ---- Lines

namespace {

bool IsHyphen(char16_t c) {
  switch (c) {
    case 0x2010: case 0x002D: case 0x00AD: case 0x2011: case 0x2043: case 0x058A: case 0x1400: case 0x1806:
      return true;
    default:
      return false;
  }
}

// Lower case of the Latin, Greek and Cyrillic capitals; other characters unchanged.
char16_t ToLowerChar(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 0x20;
  // Here capital and small letter stand side by side. Capitals are even up to 0x137, odd from
  // 0x139 to 0x148, even again to 0x177 and odd from 0x179: 0x160 gives 0x161, 0x179 gives 0x17A.
  if (c >= 0x100 && c <= 0x137 && c % 2 == 0) return c + 1;
  if (c >= 0x139 && c <= 0x148 && c % 2 == 1) return c + 1;
  if (c >= 0x14A && c <= 0x177 && c % 2 == 0) return c + 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E && c % 2 == 1) return c + 1;
  if ((c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

bool IsLowerLetter(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7)) return true;
  // A small letter is recognised by the capital just before it; 0x138 and 0x149 have none and are
  // named.
  if (c >= 0x100 && c <= 0x17F) return ToLowerChar(static_cast<char16_t>(c - 1)) == c || c == 0x138 || c == 0x149;
  return (c >= 0x3AC && c <= 0x3CE) || (c >= 0x430 && c <= 0x45F);
}

bool IsLetter(char16_t c) { return IsLowerLetter(c) || ToLowerChar(c) != c; }

}  // namespace

bool IsLineEndHyphenation(std::u16string_view first, std::u16string_view second) {
  static constexpr std::u16string_view kConjunctions[] = {u"and", u"or", u"nor", u"und", u"oder", u"bzw",
                                                          u"sowie", u"bis", u"et", u"ou", u"y", u"o"};
  // The hyphen has to be the very last character and follow a letter, so a dash after a space or
  // digit, or a line with trailing blanks, fails.
  if (first.size() < 2 || second.empty() || !IsHyphen(first.back()) || !IsLetter(first[first.size() - 2]) ||
      !StartsInLowerCase(second))
    return false;
  size_t end = 0;
  while (end < second.size() && IsLetter(second[end])) ++end;
  const std::u16string_view word = second.substr(0, end);
  // Before a conjunction the hyphen stands for an omitted word part and must stay: "Vor-" and "und
  // Nachteile" give false, "Doku-" and "mente" give true.
  return std::find(std::begin(kConjunctions), std::end(kConjunctions), word) == std::end(kConjunctions);
}

bool StartsInLowerCase(std::u16string_view text) { return !text.empty() && IsLowerLetter(text.front()); }

// Does not test for a broken word itself; callers decide that, for instance with
// IsLineEndHyphenation. The two lines are changed in place but not joined, and on false both are
// unchanged.
bool DeHyphenateLines(UnicodeString& first, UnicodeString& second) {
  if (first.empty() || second.empty() || !IsHyphen(first.back())) return false;
  first.pop_back();
  second[0] = ToLowerChar(second[0]);
  return true;
}

// ---- Comparer

namespace {

constexpr uint32_t Rot(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Mix and Final are the steps of the lookup3 hash. Their order and rotation counts determine the
// result, so changing any of them changes the hashes; unsigned wrap-around is intended.
void Mix(uint32_t& a, uint32_t& b, uint32_t& c) {
  a -= c; a ^= Rot(c, 4);  c += b;
  b -= a; b ^= Rot(a, 6);  a += c;
  c -= b; c ^= Rot(b, 8);  b += a;
  a -= c; a ^= Rot(c, 16); c += b;
  b -= a; b ^= Rot(a, 19); a += c;
  c -= b; c ^= Rot(b, 4);  b += a;
}

void Final(uint32_t& a, uint32_t& b, uint32_t& c) {
  c ^= b; c -= Rot(b, 14);
  a ^= c; a -= Rot(c, 11);
  b ^= a; b -= Rot(a, 25);
  c ^= b; c -= Rot(b, 16);
  a ^= c; a -= Rot(c, 4);
  b ^= a; b -= Rot(a, 14);
  c ^= b; c -= Rot(b, 24);
}

// Up to four bytes as a little-endian word.
uint32_t Word(const uint8_t* k, size_t count) {
  // Built byte by byte, so neither alignment nor the machine's byte order matters.
  uint32_t w = 0;
  for (size_t i = 0; i < count; ++i) w |= uint32_t{k[i]} << (8 * i);
  return w;
}

}  // namespace

uint32_t BobJenkinsHash(const void* data, size_t length, uint32_t initial) {
  const uint8_t* k = static_cast<const uint8_t*>(data);
  uint32_t a = 0xDEADBEEFu + static_cast<uint32_t>(length) + initial;
  uint32_t b = a, c = a;
  // The comparison is strict so that the last 1 to 12 bytes go to Final: 24 bytes take one Mix
  // round and leave 12. A length of 0 below therefore means the input was empty.
  while (length > 12) {
    a += Word(k, 4);
    b += Word(k + 4, 4);
    c += Word(k + 8, 4);
    Mix(a, b, c);
    length -= 12;
    k += 12;
  }
  if (length == 0) return c;
  a += Word(k, std::min<size_t>(length, 4));
  if (length > 4) b += Word(k + 4, std::min<size_t>(length - 4, 4));
  if (length > 8) c += Word(k + 8, length - 8);
  Final(a, b, c);
  return c;
}

bool TCaseInsensitiveComparer::Equals(std::u16string_view left, std::u16string_view right) {
  return left == right || (!left.empty() && !right.empty() && SameText(left, right));
}

int32_t TCaseInsensitiveComparer::GetHashCode(std::u16string_view value) {
  if (value.empty()) return 0;
  // Hashing the upper-case form gives texts that differ only in case the same hash, as Equals
  // requires. Each character goes in low byte first, whatever the machine's byte order.
  const UnicodeString upper = UpperCase(value);
  std::vector<uint8_t> bytes;
  bytes.reserve(upper.size() * 2);
  for (char16_t c : upper) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return static_cast<int32_t>(BobJenkinsHash(bytes.data(), bytes.size(), 0));
}

}  // namespace vl
