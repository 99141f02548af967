#include "KV_Guid.h"

#include <cstdio>

#include "PDF.Crypto.h"

namespace vl {

UnicodeString NewBracedGuid() {
  const RawByteString random = crypto::RandomBytes(16);
  uint8_t b[16] = {};
  for (size_t i = 0; i < 16 && i < random.size(); ++i) b[i] = static_cast<uint8_t>(random[i]);
  b[7] = static_cast<uint8_t>((b[7] & 0x0F) | 0x40);
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  // The first three groups are little-endian numbers, as the registry form prints them.
  char text[40];
  std::snprintf(text, sizeof text, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[3], b[2],
                b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return UTF8ToString(text);
}

}  // namespace vl
