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
// The bytes of the text in UTF-8, a lone surrogate counted as U+FFFD.
size_t UTF8Length(std::u16string_view text);
// Writes the text in UTF-8 at out, which has room for UTF8Length(text) bytes; answers the end.
char* EncodeUTF8(std::u16string_view text, char* out);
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
// The text without control characters and spaces at either end.
std::u16string_view TrimmedView(std::u16string_view text);

}  // namespace vl
