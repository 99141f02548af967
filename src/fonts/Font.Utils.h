#pragma once
// Utilities shared by the font file modules: big-endian data, byte strings,
// Unicode ranges and the glyph lookup through one cmap subtable.
#include <cstdint>
#include <memory>
#include <vector>

#include "KV_Classes.h"

namespace vl {

class TCustomCMapItem;

struct TttUnicodeRange {
  uint32_t StartCode;
  uint32_t EndCode;
  int32_t Bit;
};

uint32_t GetUnsigned32BigEndian(uint32_t AValue);

// n bytes, one UTF-16 unit per byte; missing bytes of a short read stay U+0000.
void ReadString(TStream& AStream, int32_t n, UnicodeString& AText);
// The low byte of every unit.
void WriteString(TStream& AStream, const UnicodeString& AText);

constexpr int32_t UnicodeRangeCount = 104;
// Row 1 to 104 of the OS/2 Unicode range table.
TttUnicodeRange GetUnicodeRange(int32_t AIndex);
bool IsUnicodeDefined(uint32_t ACode, bool AExcludeMore);
// The Mac OS Roman code of the Windows-1252 character, or -1.
int32_t ConvertUnicodeToMacRomanOS_Unicode(int32_t ACode);

// Glyph lookup through one subtable: Mac Roman conversion and the symbol area fallback on request.
int32_t GetGlyphIndexFromCmap(TCustomCMapItem* ACmap, int32_t ACode, bool AMacRoman, bool ASymbolFallback);

// Big-endian reads that give 0 for missing bytes, and writes.
uint8_t ReadU8(TStream& AStream);
uint16_t ReadU16(TStream& AStream);
int16_t ReadI16(TStream& AStream);
uint32_t ReadU32(TStream& AStream);
void WriteU8(TStream& AStream, uint8_t AValue);
void WriteU16(TStream& AStream, uint16_t AValue);
void WriteU32(TStream& AStream, uint32_t AValue);
// Bytes left from the current position to the end of the stream.
int64_t RemainingBytes(TStream& AStream);

inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(GetU16(p)); }
inline uint32_t GetU32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
void PutU16(std::string& AOut, uint16_t AValue);
void PutU32(std::string& AOut, uint32_t AValue);

// The four tag characters, most significant byte first.
UnicodeString TagToString(uint32_t ATag);
constexpr uint32_t MakeTag(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}

}  // namespace vl
