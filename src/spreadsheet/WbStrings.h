#pragma once
// Text operations with selectable case and culture rules, 0-based positions (-1: not found), and
// character classes.
#include <cstdint>
#include <vector>

#include "KV_Strings.h"

namespace vl::xls {

// Comparison modes: 0 culture, 1 culture ignoring case, 2 invariant, 3 invariant ignoring case,
// 4 ordinal, 5 ordinal ignoring case.
using TStringComparison = int32_t;

// A to Z only when `by_locale` is false, else by the user's locale.
UnicodeString String_ToLower(std::u16string_view text, bool by_locale);
UnicodeString String_ToUpper(std::u16string_view text, bool by_locale);
// 0: A to Z only; 1: by the user's locale.
UnicodeString ToUpper(std::u16string_view text, int32_t mode);
UnicodeString PadLeft(std::u16string_view text, int32_t width, char16_t fill);
bool String_IsNullOrEmpty(std::u16string_view text);
UnicodeString String_Replace(std::u16string_view text, std::u16string_view old_part, std::u16string_view new_part);
// Clamped to the text.
UnicodeString Substring0(std::u16string_view text, int32_t start);
UnicodeString Substring0(std::u16string_view text, int32_t start, int32_t count);

int32_t IndexOf0(std::u16string_view text, std::u16string_view part, TStringComparison mode);
int32_t IndexOf0(std::u16string_view text, std::u16string_view part, int32_t start, TStringComparison mode);
// The match must begin before start + count.
int32_t IndexOf0(std::u16string_view text, std::u16string_view part, int32_t start, int32_t count,
                 TStringComparison mode);
int32_t LastIndexOf0(std::u16string_view text, std::u16string_view part, TStringComparison mode);
int32_t IndexOfAny0(std::u16string_view text, std::u16string_view characters, int32_t start);
int32_t IndexOf0Invariant(std::u16string_view text, std::u16string_view part);
bool StartsWith(std::u16string_view text, std::u16string_view prefix);
bool StartsWith(std::u16string_view text, std::u16string_view prefix, TStringComparison mode);
bool EndsWith(std::u16string_view text, std::u16string_view suffix, TStringComparison mode);
bool String_Equals(std::u16string_view a, std::u16string_view b, TStringComparison mode);
int32_t String_Compare(std::u16string_view a, std::u16string_view b, TStringComparison mode);
int32_t String_Compare(std::u16string_view a, int32_t start_a, std::u16string_view b, int32_t start_b, int32_t length,
                       TStringComparison mode);
std::vector<UnicodeString> StrSplit(std::u16string_view text, char16_t separator);
// A key of at most the first 8 characters; EIntOverflow when the sum overflows.
uint32_t SwitchString(std::u16string_view text);

bool Char_IsLetterOrDigit(char16_t c);
bool Char_IsDigit(char16_t c);
bool Char_IsWhitespace(char16_t c);
char16_t Char_ToUpperInvariant(char16_t c);

namespace CharUtils {
uint32_t GetUniFromWin1252(uint8_t byte);
}

// The ordinal comparer that ignores case, for ordered and hashed containers.
struct TOrdinalIgnoreCaseComparer {
  int32_t Compare(std::u16string_view a, std::u16string_view b) const;
  bool operator()(std::u16string_view a, std::u16string_view b) const { return Compare(a, b) == 0; }
  size_t operator()(std::u16string_view text) const;
};

namespace StringComparer {
inline constexpr TOrdinalIgnoreCaseComparer OrdinalIgnoreCase{};
inline constexpr TOrdinalIgnoreCaseComparer InvariantCultureIgnoreCase{};
}  // namespace StringComparer

}  // namespace vl::xls
