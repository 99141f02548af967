#pragma once
// Installed fonts written as WOFF 1.0 files.
#include <cstdint>

#include "KV_Strings.h"

namespace vl {

struct TWOFFTableDirectoryEntry {
  uint32_t tag = 0, offset = 0, compLength = 0, origLength = 0, origChecksum = 0;
};

uint32_t Endian16(uint32_t AValue);
uint32_t Endian32(uint32_t AValue);

class TWOFFConverter {
 public:
  // Writes the installed font; false, and no file, when that fails.
  bool EncodeTTF(const UnicodeString& AFontName, const UnicodeString& AWOFFFileName);
};

}  // namespace vl
