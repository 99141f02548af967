/*
 * Implements searching, comparing, splitting and case mapping on UTF-16 text, with a mode number
 * choosing the rule. Modes 1 and 5 fold only a to z, mode 3 goes by the current culture, and the
 * rest search code unit by code unit. The position functions work on 0-based indexes and return -1
 * when nothing is found. The character classes and TOrdinalIgnoreCaseComparer use a separate,
 * fixed C locale, so they don't depend on the user's culture.
 */
#include "WbStrings.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <functional>

#include "KV_SysExceptions.h"
#include "WbRegional.h"

namespace vl::xls {

namespace {

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }
char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

UnicodeString AsciiMapped(std::u16string_view text, char16_t (*map)(char16_t)) {
  UnicodeString out(text);
  for (char16_t& c : out) c = map(c);
  return out;
}

// Both texts folded as the mode asks for searching.
UnicodeString Folded(std::u16string_view text, TStringComparison mode) {
  // This folding maps one code unit to one, so a position found in the folded text is also valid
  // in the original.
  if (mode == 1 || mode == 5) return AsciiMapped(text, AsciiUpper);
  if (mode == 3) return LocaleUpper(TRegionalSettings::CurrentCulture(), text);
  return UnicodeString(text);
}

bool IgnoresCase(TStringComparison mode) { return mode == 1 || mode == 3 || mode == 5; }

int32_t Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// A text of one character below code 32 orders by the difference of the first codes.
bool IsControlCharacterText(std::u16string_view text) { return text.size() == 1 && text[0] < 32; }

// Returns the plain difference of the first codes, not just -1, 0 or 1: a tab against "A" gives 9
// - 65 = -56. An empty text counts as code 0, and with equal first codes the shorter text comes
// first. Callers may rely on the sign only.
int32_t ControlCharacterOrder(std::u16string_view a, std::u16string_view b) {
  const int32_t first_a = a.empty() ? 0 : a[0];
  const int32_t first_b = b.empty() ? 0 : b[0];
  if (first_a != first_b) return first_a - first_b;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Created on first use and kept for the life of the process. When "C.UTF-8" can't be had, the
// plain "C" locale takes its place, so classification still works but knows fewer characters.
locale_t UnicodeLocale() {
  static const locale_t handle = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
  }();
  return handle;
}

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c < 0xE000; }

}  // namespace

UnicodeString String_ToLower(std::u16string_view text, bool by_locale) {
  return by_locale ? LocaleLower(TRegionalSettings::CurrentCulture(), text) : AsciiMapped(text, AsciiLower);
}

UnicodeString String_ToUpper(std::u16string_view text, bool by_locale) {
  return by_locale ? LocaleUpper(TRegionalSettings::CurrentCulture(), text) : AsciiMapped(text, AsciiUpper);
}

// Any mode other than 1 maps a to z only.
UnicodeString ToUpper(std::u16string_view text, int32_t mode) { return String_ToUpper(text, mode == 1); }

UnicodeString PadLeft(std::u16string_view text, int32_t width, char16_t fill) {
  // Computed in 64 bits and signed, so a text longer than the width gives a negative number and no
  // padding instead of wrapping round. The text is never cut: "7" to width 3 with "0" gives "007",
  // and "1234" stays as it is.
  const int64_t missing = int64_t{width} - static_cast<int64_t>(text.size());
  UnicodeString out(missing > 0 ? static_cast<size_t>(missing) : 0, fill);
  return out.append(text);
}

bool String_IsNullOrEmpty(std::u16string_view text) { return text.empty(); }

UnicodeString String_Replace(std::u16string_view text, std::u16string_view old_part, std::u16string_view new_part) {
  // An empty old part would match at every position without moving forward, and the loop would not
  // end.
  if (old_part.empty()) return UnicodeString(text);
  UnicodeString out;
  size_t from = 0;
  for (size_t at = text.find(old_part); at != std::u16string_view::npos; at = text.find(old_part, from)) {
    out.append(text.substr(from, at - from)).append(new_part);
    // The search goes on behind the match, so inserted text is not searched again: replacing "aa"
    // by "b" in "aaa" gives "ba".
    from = at + old_part.size();
  }
  return out.append(text.substr(from));
}

UnicodeString Substring0(std::u16string_view text, int32_t start) {
  return Substring0(text, start, static_cast<int32_t>(std::min<size_t>(text.size(), 0x7FFFFFFF)));
}

UnicodeString Substring0(std::u16string_view text, int32_t start, int32_t count) {
  // Clamping keeps substr from throwing on a start past the end. A negative start becomes 0
  // without shortening the count, so "abc" from -1 for 2 gives "ab".
  const size_t from = static_cast<size_t>(std::clamp<int64_t>(start, 0, static_cast<int64_t>(text.size())));
  const size_t length = static_cast<size_t>(std::max<int32_t>(count, 0));
  return UnicodeString(text.substr(from, length));
}

int32_t IndexOf0(std::u16string_view text, std::u16string_view part, TStringComparison mode) {
  return IndexOf0(text, part, 0, mode);
}

int32_t IndexOf0(std::u16string_view text, std::u16string_view part, int32_t start, TStringComparison mode) {
  return IndexOf0(text, part, start, static_cast<int32_t>(std::min<size_t>(text.size(), 0x7FFFFFFF)), mode);
}

int32_t IndexOf0(std::u16string_view text, std::u16string_view part, int32_t start, int32_t count,
                 TStringComparison mode) {
  // A start equal to the length is allowed; it can match only the empty part.
  if (start < 0 || static_cast<size_t>(start) > text.size()) return -1;
  // The empty part is found at the start in modes 0 to 3 but never in modes 4 and 5; the count
  // plays no role here.
  if (part.empty()) return (mode == 4 || mode == 5) ? -1 : start;
  const UnicodeString haystack = Folded(text, mode);
  const size_t at = haystack.find(Folded(part, mode), static_cast<size_t>(start));
  // The count limits where a match begins, not where it ends: "ca" in "abcabc" from 0 with count 3
  // is found at 2, though it reaches to 3. The sum is taken in 64 bits so that it can't overflow.
  if (at == UnicodeString::npos || int64_t(at) >= int64_t{start} + count) return -1;
  return static_cast<int32_t>(at);
}

int32_t LastIndexOf0(std::u16string_view text, std::u16string_view part, TStringComparison mode) {
  // As in IndexOf0, the empty part depends on the mode; here it is found behind the last
  // character.
  if (part.empty()) return (mode == 4 || mode == 5) ? -1 : static_cast<int32_t>(text.size());
  const size_t at = Folded(text, mode).rfind(Folded(part, mode));
  return at == UnicodeString::npos ? -1 : static_cast<int32_t>(at);
}

int32_t IndexOfAny0(std::u16string_view text, std::u16string_view characters, int32_t start) {
  if (start < 0) return -1;
  const size_t at = text.find_first_of(characters, static_cast<size_t>(start));
  return at == std::u16string_view::npos ? -1 : static_cast<int32_t>(at);
}

// Compares exact code units without folding, and finds an empty part at 0.
int32_t IndexOf0Invariant(std::u16string_view text, std::u16string_view part) {
  const size_t at = text.find(part);
  return at == std::u16string_view::npos ? -1 : static_cast<int32_t>(at);
}

// A text shorter than the prefix gives a shorter piece, which is unequal, so no length check is
// needed.
bool StartsWith(std::u16string_view text, std::u16string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool StartsWith(std::u16string_view text, std::u16string_view prefix, TStringComparison mode) {
  if (prefix.size() > text.size()) return false;
  // The piece has the length of the prefix before it is compared, so the locale rule of mode 3
  // sees two texts of equal length.
  return IgnoresCase(mode) ? String_Equals(text.substr(0, prefix.size()), prefix, mode) : StartsWith(text, prefix);
}

bool EndsWith(std::u16string_view text, std::u16string_view suffix, TStringComparison mode) {
  if (suffix.size() > text.size()) return false;
  const std::u16string_view end = text.substr(text.size() - suffix.size());
  return IgnoresCase(mode) ? String_Equals(end, suffix, mode) : end == suffix;
}

bool String_Equals(std::u16string_view a, std::u16string_view b, TStringComparison mode) {
  switch (mode) {
    // Mode 2 is an exact match here, while String_Compare hands it to LocaleCompare.
    case 0: case 2: case 4: return a == b;
    case 1: case 5: return a.size() == b.size() && AsciiMapped(a, AsciiUpper) == AsciiMapped(b, AsciiUpper);
    case 3: return LocaleCompare(TRegionalSettings::CurrentCulture(), a, b, true) == 0;
    // An unknown mode makes even identical texts unequal, whereas String_Compare then returns 0
    // for most texts.
    default: return false;
  }
}

int32_t String_Compare(std::u16string_view a, std::u16string_view b, TStringComparison mode) {
  // Checked before the mode, so a lone control character on either side orders by code under every
  // mode, and the result can lie outside -1 to 1.
  if (IsControlCharacterText(a) || IsControlCharacterText(b)) return ControlCharacterOrder(a, b);
  switch (mode) {
    case 0: case 4: return Sign(a.compare(b));
    case 1: case 5: return Sign(AsciiMapped(a, AsciiUpper).compare(AsciiMapped(b, AsciiUpper)));
    case 2: case 3: return LocaleCompare(TRegionalSettings::CurrentCulture(), a, b, mode == 3);
    default: return 0;
  }
}

int32_t String_Compare(std::u16string_view a, int32_t start_a, std::u16string_view b, int32_t start_b, int32_t length,
                       TStringComparison mode) {
  // Both pieces are clamped, so a length that runs past an end compares what is left there.
  return String_Compare(Substring0(a, start_a, length), Substring0(b, start_b, length), mode);
}

// Empty parts are kept, and n separators give n + 1 parts: "a;;b" gives "a", "" and "b", and an
// empty text gives one empty part.
std::vector<UnicodeString> StrSplit(std::u16string_view text, char16_t separator) {
  std::vector<UnicodeString> parts;
  size_t from = 0;
  for (size_t at = text.find(separator); at != std::u16string_view::npos; at = text.find(separator, from)) {
    parts.emplace_back(text.substr(from, at - from));
    from = at + 1;
  }
  parts.emplace_back(text.substr(from));
  return parts;
}

// Builds the key from the low byte of each counted character, the last one in the lowest place. Up
// to four characters fill separate bytes, so "abcd" gives 0x61626364. From the fifth on, shifts
// wrap at 32 and bytes are added onto used places: "abcde" gives 0x62636465 + 0x61 = 0x626364C6.
// Different texts can therefore share a key.
uint32_t SwitchString(std::u16string_view text) {
  const size_t counted = std::min<size_t>(text.size(), 8);
  uint32_t key = 0;
  for (size_t i = 0; i < counted; ++i) {
    const uint32_t shift = static_cast<uint32_t>(8 * (counted - 1 - i)) % 32;
    const uint32_t part = static_cast<uint32_t>(text[i] & 0xFF) << shift;
    // Tested before adding, as unsigned arithmetic would wrap silently. Low bytes up to 0x7F can't
    // get here, since two of them in each place add up to at most 0xFEFEFEFE.
    if (key > UINT32_MAX - part) throw EIntOverflow(u"Integer overflow");
    key += part;
  }
  return key;
}

// Half of a surrogate pair is no character of its own, so it is refused before the locale is
// asked.
bool Char_IsLetterOrDigit(char16_t c) { return !IsSurrogate(c) && iswalnum_l(c, UnicodeLocale()); }

bool Char_IsDigit(char16_t c) {
  // The first digit of each run of decimal digits in the Basic Multilingual Plane.
  static const char16_t kZeros[] = {0x0030, 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6,
                                    0x0C66, 0x0CE6, 0x0D66, 0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0,
                                    0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90, 0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA620,
                                    0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10};
  // Each run holds ten digits in a row, so 0x0665 is a digit because it lies in 0x0660 to 0x0669.
  for (char16_t zero : kZeros)
    if (c >= zero && c < zero + 10) return true;
  return false;
}

bool Char_IsWhitespace(char16_t c) {
  // A fixed list, independent of any locale; the range from 0x2000 stops at 0x200A, so the
  // zero-width space 0x200B doesn't count.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

char16_t Char_ToUpperInvariant(char16_t c) {
  if (IsSurrogate(c)) return c;
  const wint_t upper = towupper_l(c, UnicodeLocale());
  // The mapping is one code unit to one; an upper case beyond 0xFFFF would not fit, so the
  // character is then kept.
  return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

namespace CharUtils {
uint32_t GetUniFromWin1252(uint8_t byte) { return Win1252ToString(std::string(1, static_cast<char>(byte)))[0]; }
}  // namespace CharUtils

// Folds with Char_ToUpperInvariant, which reaches beyond a to z, unlike modes 1 and 5 above. The
// first differing upper-case code decides; if there is none, the shorter text comes first.
int32_t TOrdinalIgnoreCaseComparer::Compare(std::u16string_view a, std::u16string_view b) const {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const char16_t x = Char_ToUpperInvariant(a[i]), y = Char_ToUpperInvariant(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

size_t TOrdinalIgnoreCaseComparer::operator()(std::u16string_view text) const {
  UnicodeString upper(text);
  // Must fold exactly as Compare does, or texts that are equal could get different hashes and be
  // missed in a hashed container.
  for (char16_t& c : upper) c = Char_ToUpperInvariant(c);
  return std::hash<UnicodeString>()(upper);
}

}  // namespace vl::xls
