#pragma once
// The fixed tables of the Compact Font Format: standard strings and the two predefined encodings.
#include <cstdint>
#include <string_view>

namespace vl {

inline constexpr int32_t CffStandardStringCount = 391;
inline constexpr int32_t CffStandardEncodingSidCount = 150;
inline constexpr int32_t CffExpertEncodingSidCount = 379;

// SID 0 ".notdef" to SID 390 "Semibold".
std::string_view CffStandardString(int32_t sid);
// Character code of a SID below CffStandardEncodingSidCount, 0 where the encoding has none.
uint8_t CffStandardEncodingCode(int32_t sid);
// The same for the Expert encoding and SIDs below CffExpertEncodingSidCount.
uint8_t CffExpertEncodingCode(int32_t sid);
// Glyph name of a code in Adobe StandardEncoding; ".notdef" where the code has no character.
std::string_view StandardEncodingGlyphName(int32_t code);

}  // namespace vl
