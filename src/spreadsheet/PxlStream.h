#pragma once
// The Pocket Excel output that records write their Pocket Excel forms into: bytes in memory.
#include <cstdint>

#include "KV_Strings.h"

namespace vl::xls {

class TPxlStream {
 public:
  void WriteByte(uint8_t value) { bytes_.push_back(value); }
  void Write16(uint16_t value) {
    WriteByte(static_cast<uint8_t>(value));
    WriteByte(static_cast<uint8_t>(value >> 8));
  }
  // A 16-bit character count, then the characters as UTF-16LE.
  void WriteString16(std::u16string_view text) {
    Write16(static_cast<uint16_t>(text.size()));
    for (char16_t c : text) Write16(c);
  }
  // A 16-bit count and one byte per character (the low byte).
  void WriteString8(std::u16string_view text) {
    Write16(static_cast<uint16_t>(text.size()));
    for (char16_t c : text) WriteByte(static_cast<uint8_t>(c));
  }
  const TBytes& Bytes() const { return bytes_; }

 private:
  TBytes bytes_;
};

class IWorkbookColors;
class IXlsFormatGlobals;

// The context of one Pocket Excel save.
struct TPxlSaveData {
  const IWorkbookColors* Workbook = nullptr;
  const IXlsFormatGlobals* Globals = nullptr;  // the lists that XF records index
};

}  // namespace vl::xls
