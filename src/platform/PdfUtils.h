#pragma once
// Stateless helpers of the PDF layers: date strings, names, text and literal strings,
// stream search, hyphenated lines and a case-insensitive text comparer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "KV_Classes.h"
#include "KV_DateUtils.h"
#include "KV_Strings.h"

namespace vl {

// D:YYYYMMDDHHmmSS in local time followed by "Z" or the offset as +HH'mm' / -HH'mm'.
UnicodeString DateUTCToPdfString(TDateTime utc);
// Reads a PDF date; missing or bad parts fall back to the current local date and time.
TDateTime PdfStringToDateUTC(std::u16string_view text);

UnicodeString RemoveSlash(std::u16string_view name);
// Escapes the white-space and delimiter characters, NUL and "#" as #XX.
UnicodeString FormatName(std::u16string_view name);
// Names stay unescaped for PDF 1.1.
UnicodeString EncodePdfName(std::u16string_view name, int major_version, int minor_version);
// The bytes of a name with its #XX escapes decoded; a "#" not followed by two hex digits ends it.
RawByteString DecodeNameEscapes(std::string_view raw);

// Byte-order marks FE FF / FF FE select UTF-16; other bytes widen through Windows-1252.
UnicodeString DecodePdfUnicodeString(std::string_view bytes);
// FE FF and UTF-16 big-endian.
RawByteString EncodePdfUnicodeString(std::u16string_view text);

// Decodes the escapes of a literal string body.
RawByteString WinAnsiDecode(std::string_view escaped);
// Reads the decimal digits of the number as octal digits; the low 8 bits of the result.
uint8_t OctalToDecimal(int number);
// Escapes bytes for the body of a literal string.
RawByteString EncodeText(std::string_view bytes);
UnicodeString EncodeTextStr(std::string_view bytes);
// Escapes text for a PostScript string, narrowed to Windows-1252.
RawByteString EncodePsText(std::u16string_view text);

// Forward search from the stream's position; on a match the stream is left at its first byte.
// Returns -1 (the stream at its end) when there is none.
int64_t BruteSearch(TStream& stream, std::string_view pattern);
// The nearest match ending at or before the byte at the stream's position (the last byte when
// at the end); on a match the stream is left at its first byte.
int64_t BruteSearchReverse(TStream& stream, std::string_view pattern);

// Removes a trailing hyphen from first and lower-cases the first character of second.
bool DeHyphenateLines(UnicodeString& first, UnicodeString& second);
// The line ending in first broke a word at a hyphen that joining the lines takes out: a letter and a
// hyphen end first, and second goes on with a word in lower case that is no conjunction (in "pre- and
// post-" the hyphen belongs to the word).
bool IsLineEndHyphenation(std::u16string_view first, std::u16string_view second);
// The text opens with a letter in lower case (Latin, Greek or Cyrillic).
bool StartsInLowerCase(std::u16string_view text);

// Equality and hash of text keys, ignoring the case of ASCII letters.
class TCaseInsensitiveComparer {
 public:
  static bool Equals(std::u16string_view left, std::u16string_view right);
  static int32_t GetHashCode(std::u16string_view value);
  bool operator()(std::u16string_view left, std::u16string_view right) const { return Equals(left, right); }
  size_t operator()(std::u16string_view value) const { return static_cast<uint32_t>(GetHashCode(value)); }
};

// Bob Jenkins' hash of a byte block.
uint32_t BobJenkinsHash(const void* data, size_t length, uint32_t initial);

}  // namespace vl
