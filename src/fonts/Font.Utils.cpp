/*
 * Moves big-endian numbers and one-byte strings between streams, buffers and host values, and
 * answers questions about character codes. The readers fill a zeroed buffer and assemble it with
 * GetU16 or GetU32, so the result does not depend on the host's byte order. Glyph lookup takes a
 * code, optionally turns it into Mac Roman through a table built on first use, and then asks the
 * cmap subtable. The only shared state is constant tables, so the functions can be called in any
 * order.
 */
#include "Font.Utils.h"

#include <array>

#include "TTFCMap.h"

namespace vl {

// Reverses the four bytes whatever the host order is: 0x11223344 becomes 0x44332211, and a second
// call restores the value.
uint32_t GetUnsigned32BigEndian(uint32_t AValue) {
  return (AValue >> 24) | ((AValue >> 8) & 0xFF00) | ((AValue << 8) & 0xFF0000) | (AValue << 24);
}

void ReadString(TStream& AStream, int32_t n, UnicodeString& AText) {
  AText.clear();
  if (n <= 0) return;
  std::string buffer(static_cast<size_t>(n), '\0');
  AStream.Read(buffer.data(), n);
  AText.reserve(buffer.size());
  // The cast to uint8_t matters where char is signed: byte 0xE9 must become U+00E9, and sign
  // extension would make it U+FFE9.
  for (char c : buffer) AText.push_back(static_cast<uint8_t>(c));
}

void WriteString(TStream& AStream, const UnicodeString& AText) {
  if (AText.empty()) return;
  std::string buffer;
  buffer.reserve(AText.size());
  // Characters above U+00FF lose their high byte, so U+0141 is written as 0x41 and does not
  // survive a round trip through ReadString.
  for (char16_t c : AText) buffer.push_back(static_cast<char>(c & 0xFF));
  AStream.Write(buffer.data(), static_cast<int64_t>(buffer.size()));
}

namespace {

// GetUnicodeRange addresses these rows by position, so their order is part of the interface. They
// are not sorted by start code, which rules out a binary search, and several rows can share one
// bit: 0x2190, 0x27F0 and 0x2900 all start ranges of bit 37.
constexpr std::array<TttUnicodeRange, UnicodeRangeCount> kUnicodeRanges{{
    {0x0000, 0x007F, 0},     {0x0080, 0x00FF, 1},     {0x0100, 0x017F, 2},     {0x0180, 0x024F, 3},
    {0x0250, 0x02AF, 4},     {0x02B0, 0x02FF, 5},     {0x0300, 0x036F, 6},     {0x0370, 0x03FF, 7},
    {0x0400, 0x04FF, 9},     {0x0500, 0x052F, 9},     {0x0530, 0x058F, 10},    {0x0590, 0x05FF, 11},
    {0x0600, 0x06FF, 13},    {0x0900, 0x097F, 15},    {0x0980, 0x09FF, 16},    {0x0A00, 0x0A7F, 17},
    {0x0A80, 0x0AFF, 18},    {0x0B00, 0x0B7F, 19},    {0x0B80, 0x0BFF, 20},    {0x0C00, 0x0C7F, 21},
    {0x0C80, 0x0CFF, 22},    {0x0D00, 0x0D7F, 23},    {0x0E00, 0x0E7F, 24},    {0x0E80, 0x0EFF, 25},
    {0x10A0, 0x10FF, 26},    {0x1100, 0x11FF, 28},    {0x1E00, 0x1EFF, 29},    {0x1F00, 0x1FFF, 30},
    {0x2000, 0x206F, 31},    {0x2070, 0x209F, 32},    {0x20A0, 0x20CF, 33},    {0x20D0, 0x20FF, 34},
    {0x2100, 0x214F, 35},    {0x2150, 0x218F, 36},    {0x2190, 0x21FF, 37},    {0x27F0, 0x27FF, 37},
    {0x2900, 0x297F, 37},    {0x2200, 0x22FF, 38},    {0x2A00, 0x2AFF, 38},    {0x27C0, 0x27EF, 38},
    {0x2980, 0x29FF, 38},    {0x2300, 0x23FF, 39},    {0x2400, 0x243F, 40},    {0x2440, 0x245F, 41},
    {0x2460, 0x24FF, 42},    {0x2500, 0x257F, 43},    {0x2580, 0x259F, 44},    {0x25A0, 0x25FF, 45},
    {0x2600, 0x26FF, 46},    {0x2700, 0x27BF, 47},    {0x3000, 0x303F, 48},    {0x3040, 0x309F, 49},
    {0x30A0, 0x30FF, 50},    {0x31F0, 0x31FF, 50},    {0x3100, 0x312F, 51},    {0x31A0, 0x31BF, 51},
    {0x3130, 0x318F, 52},    {0x3200, 0x32FF, 54},    {0x3300, 0x33FF, 55},    {0xAC00, 0xD7A3, 56},
    {0x4E00, 0x9FFF, 59},    {0x2E80, 0x2EFF, 59},    {0x2F00, 0x2FDF, 59},    {0x2FF0, 0x2FFF, 59},
    {0x3400, 0x4DB5, 59},    {0x20000, 0x2A6D6, 59},  {0x3190, 0x319F, 59},    {0xF900, 0xFAFF, 61},
    {0x2F800, 0x2FA1F, 61},  {0xFB00, 0xFB4F, 62},    {0xFB50, 0xFDFF, 63},    {0xFE20, 0xFE2F, 64},
    {0xFE30, 0xFE4F, 65},    {0xFE50, 0xFE6F, 66},    {0xFE70, 0xFEFF, 67},    {0xFF00, 0xFFEF, 68},
    {0xFFF0, 0xFFFF, 69},    {0x0F00, 0x0FBF, 70},    {0x0700, 0x074F, 71},    {0x0780, 0x07BF, 72},
    {0x0D80, 0x0DFF, 73},    {0x1000, 0x109F, 74},    {0x1200, 0x137F, 75},    {0x13A0, 0x13FF, 76},
    {0x1400, 0x167F, 77},    {0x1680, 0x169F, 78},    {0x16A0, 0x16FF, 79},    {0x1780, 0x17FF, 80},
    {0x1800, 0x18AF, 81},    {0x2800, 0x28FF, 82},    {0xA000, 0xA48F, 83},    {0xA490, 0xA4CF, 83},
    {0x1700, 0x171F, 84},    {0x1720, 0x173F, 84},    {0x1740, 0x175F, 84},    {0x1760, 0x177F, 84},
    {0x10300, 0x1032F, 85},  {0x10330, 0x1034F, 86},  {0x10400, 0x1044F, 87},  {0x1D000, 0x1D0FF, 88},
    {0x1D100, 0x1D1FF, 88},  {0x1D400, 0x1D7FF, 89},  {0xFE00, 0xFE0F, 91},    {0xE0000, 0xE007F, 92},
}};

// Mac OS Roman 0x80..0xFF as Unicode; 0xDB is the currency sign of the older table.
constexpr std::array<char16_t, 128> kMacRomanHigh{
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x00A4, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// Searches the upper half only and returns 0x80 plus the position: U+00E9 is entry 14, which gives
// 0x8E. An ASCII character yields -1 here, so the caller has to handle those codes first.
int32_t MacRomanOfUnicode(char16_t c) {
  for (size_t i = 0; i < kMacRomanHigh.size(); ++i)
    if (kMacRomanHigh[i] == c) return static_cast<int32_t>(0x80 + i);
  return -1;
}

std::array<int16_t, 256> BuildWin1252ToMacRoman() {
  std::array<int16_t, 256> table{};
  for (int code = 0; code < 256; ++code) {
    // These codes are forced to -1 before any lookup. For 0xA0 this decides the result, since
    // kMacRomanHigh does contain U+00A0 and a search would find it.
    const bool undefined = code < 0x20 || code == 0x7F || code == 0x80 || code == 0xA0 || code == 0x81 ||
                           code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
    if (undefined) {
      table[code] = -1;
    } else if (code < 0x7F) {
      // Printable ASCII has the same code in both sets, and kMacRomanHigh does not cover it.
      table[code] = static_cast<int16_t>(code);
    } else {
      const char byte = static_cast<char>(code);
      // Goes from the Windows-1252 byte to Unicode and then to Mac Roman: 0x93 is U+201C, entry
      // 82, so the result is 0xD2. A character that Mac Roman lacks, such as U+0160 from 0x8A, is
      // stored as -1.
      table[code] = static_cast<int16_t>(MacRomanOfUnicode(Win1252ToString(std::string_view(&byte, 1))[0]));
    }
  }
  return table;
}

}  // namespace

TttUnicodeRange GetUnicodeRange(int32_t AIndex) {
  // AIndex counts from 1. The all-zero result for an index outside the table has bit 0 just like
  // row 1, so tell them apart by EndCode, which is 0 in no real row.
  if (AIndex < 1 || AIndex > UnicodeRangeCount) return {0, 0, 0};
  return kUnicodeRanges[static_cast<size_t>(AIndex - 1)];
}

// Tests against excluded ranges and does not consult a list of assigned characters, so an
// unassigned code outside them still counts as defined. U+0000 passes too, because the first range
// starts at U+0001.
bool IsUnicodeDefined(uint32_t ACode, bool AExcludeMore) {
  const auto in = [ACode](uint32_t lo, uint32_t hi) { return ACode >= lo && ACode <= hi; };
  if (in(0x0001, 0x001F) || in(0x007F, 0x00A0) || in(0xD800, 0xDFFF)) return false;
  if (!AExcludeMore) return true;
  // The stricter mode also rejects combining marks, a run of scripts from Hebrew up to U+0FFF,
  // Myanmar, Hangul Jamo, Ethiopic and the ideographic space.
  return !(in(0x0300, 0x0383) || in(0x0590, 0x0FFF) || in(0x1000, 0x109F) || in(0x1100, 0x11FF) ||
           in(0x1200, 0x139F) || ACode == 0x3000);
}

int32_t ConvertUnicodeToMacRomanOS_Unicode(int32_t ACode) {
  // Built once, on the first call; C++ guarantees that concurrent first calls wait for the
  // initialization to finish.
  static const std::array<int16_t, 256> table = BuildWin1252ToMacRoman();
  if (ACode < 0 || ACode > 255) return -1;
  return table[static_cast<size_t>(ACode)];
}

int32_t GetGlyphIndexFromCmap(TCustomCMapItem* ACmap, int32_t ACode, bool AMacRoman, bool ASymbolFallback) {
  // A missing subtable gives 0, whereas a code outside 0 to 255 in Mac Roman mode gives -1.
  // Callers that want a real glyph should therefore test for a result above 0.
  if (!ACmap) return 0;
  if (AMacRoman) {
    if (ACode < 0 || ACode >= 256) return -1;
    ACode = ConvertUnicodeToMacRomanOS_Unicode(ACode);
  }
  const int32_t index = ACmap->CharacterCodeToGlyphIndex(ACode);
  // Symbol fonts often place their characters at U+F000 to U+F0FF. A failed 0x41 is retried as
  // 0xF041, and a failed 0xF041 as 0x41. Only -1 triggers the retry; an index of 0 is returned as
  // it is.
  if (ASymbolFallback && index == -1) {
    if (ACode >= 0 && ACode < 256) return ACmap->CharacterCodeToGlyphIndex(ACode | 0xF000);
    if (ACode >= 0xF000) return ACmap->CharacterCodeToGlyphIndex(ACode & 0xFF);
  }
  return index;
}

uint8_t ReadU8(TStream& AStream) {
  uint8_t b = 0;
  AStream.Read(&b, 1);
  return b;
}

uint16_t ReadU16(TStream& AStream) {
  uint8_t b[2] = {0, 0};
  AStream.Read(b, 2);
  return GetU16(b);
}

int16_t ReadI16(TStream& AStream) { return static_cast<int16_t>(ReadU16(AStream)); }

uint32_t ReadU32(TStream& AStream) {
  uint8_t b[4] = {0, 0, 0, 0};
  AStream.Read(b, 4);
  return GetU32(b);
}

void WriteU8(TStream& AStream, uint8_t AValue) { AStream.WriteBuffer(&AValue, 1); }

void WriteU16(TStream& AStream, uint16_t AValue) {
  // Shifting picks the bytes by value, so the high byte comes first on any host: 0x1234 is written
  // as 0x12, 0x34.
  const uint8_t b[2] = {static_cast<uint8_t>(AValue >> 8), static_cast<uint8_t>(AValue)};
  AStream.WriteBuffer(b, 2);
}

void WriteU32(TStream& AStream, uint32_t AValue) {
  const uint8_t b[4] = {static_cast<uint8_t>(AValue >> 24), static_cast<uint8_t>(AValue >> 16),
                        static_cast<uint8_t>(AValue >> 8), static_cast<uint8_t>(AValue)};
  AStream.WriteBuffer(b, 4);
}

int64_t RemainingBytes(TStream& AStream) {
  const int64_t rest = AStream.GetSize() - AStream.GetPosition();
  // A position beyond the end gives 0, so callers can compare the result with a length without
  // meeting a negative number.
  return rest > 0 ? rest : 0;
}

void PutU16(std::string& AOut, uint16_t AValue) {
  AOut.push_back(static_cast<char>(AValue >> 8));
  AOut.push_back(static_cast<char>(AValue));
}

void PutU32(std::string& AOut, uint32_t AValue) {
  // The high half has to go first to keep all four bytes in big-endian order.
  PutU16(AOut, static_cast<uint16_t>(AValue >> 16));
  PutU16(AOut, static_cast<uint16_t>(AValue));
}

UnicodeString TagToString(uint32_t ATag) {
  UnicodeString s;
  // Takes the bytes from the top down: 0x68656164 gives "head". Trailing spaces of short tags are
  // kept, so the result has four units for every tag.
  for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char16_t>((ATag >> shift) & 0xFF));
  return s;
}

}  // namespace vl
