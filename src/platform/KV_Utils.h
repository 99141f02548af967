#pragma once
// Hexadecimal forms, integer byte strings and other helpers for 8-bit byte strings.
#include <cstdint>
#include <string_view>

#include "KV_DateUtils.h"
#include "KV_Strings.h"

namespace vl {

// Two upper-case hex digits per byte, high nibble first.
RawByteString EncodeBinToHex(std::string_view bytes);
UnicodeString EncodeBinToHexStr(std::string_view bytes);
// Bare hex digits; "<>" and an odd final digit give nothing, other characters count as 0.
RawByteString DecodeHexToBin(std::string_view hex);
RawByteString DecodeHexStrToBin(std::u16string_view hex);

// Removes blanks (code 32) only.
UnicodeString RemoveWhiteSpace(std::u16string_view text);
RawByteString RemoveWhiteSpaceRawByteString(std::string_view bytes);

RawByteString IntToRawByteString(int32_t value);
// Both widened through Windows-1252, compared code unit by code unit.
int CompareRawByteString(std::string_view a, std::string_view b);

RawByteString LWToLEString(uint32_t value);
RawByteString LWToBEString(uint32_t value);
uint16_t SwapEndian(uint16_t value);
uint32_t SwapEndian(uint32_t value);
// Unsigned little-endian fields of a byte buffer.
inline uint16_t LittleEndianU16(const void* at) {
  const auto* p = static_cast<const uint8_t*>(at);
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t LittleEndianU32(const void* at) {
  const auto* p = static_cast<const uint8_t*>(at);
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
// White space of PDF syntax: NUL, tab, line feed, form feed, carriage return and space.
inline bool IsPdfWhiteSpace(uint8_t c) { return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }
// What may stand between the numbers of a reference ("12 0 R"): line ends and spaces.
inline bool IsPdfLineEndOrSpace(uint8_t c) { return c == 10 || c == 13 || c == 32; }
// The bytes of a PDF number.
inline bool IsPdfNumberByte(uint8_t c) { return IsDigit(c) || c == '-' || c == '.'; }
// The value of a hexadecimal digit; -1 for any other byte.
inline int HexDigitValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Local date and time, " UTC+%dh" / " UTC-%dh" appended for the whole hours of the zone's present
// offset; "--" for 0.
UnicodeString UtcDateTimeToLocalDateTimeStr(TDateTime utc);

}  // namespace vl
