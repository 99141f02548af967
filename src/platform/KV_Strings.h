#pragma once
// Text and byte-string types shared by every module, and their conversions.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vl {

using UnicodeString = std::u16string;  // UTF-16 code units
using RawByteString = std::string;     // bytes
using TBytes = std::vector<uint8_t>;

UnicodeString UTF8ToString(std::string_view utf8);
std::string StringToUTF8(std::u16string_view text);
void AppendUTF8(std::string& out, std::u16string_view text);
// One code point as one code unit, or as a surrogate pair above U+FFFF.
void AppendCodePoint(UnicodeString& out, uint32_t cp);

// Windows-1252, the 8-bit code page used for byte strings without a byte-order mark.
UnicodeString Win1252ToString(std::string_view bytes);
// Characters without a Windows-1252 byte become '?'.
RawByteString StringToWin1252(std::u16string_view text);

// ASCII-only widening, byte for byte (low 8 bits kept on the way back).
UnicodeString BytesToWide(std::string_view bytes);
RawByteString WideToBytes(std::u16string_view text);

UnicodeString UpperCase(std::u16string_view text);  // ASCII letters only
UnicodeString LowerCase(std::u16string_view text);
bool SameText(std::u16string_view a, std::u16string_view b);  // ASCII case-insensitive
UnicodeString Trim(std::u16string_view text);

}  // namespace vl
