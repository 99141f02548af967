/*
 * Turns the raw bytes of a fresh GUID from the sheet code into braced, upper-case text.
 */
#include "XlsxGuid.h"

#include <algorithm>

#include "Sheet.h"
#include "WbUtils.h"

namespace vl::xls {

UnicodeString NewBracedGuid() {
  const TSheet::TGuid bytes = TSheet::NewGuid();
  TGUID guid;
  // The first three fields are stored low byte first: bytes 00 11 22 33 give 33221100. The last
  // eight are copied in order.
  guid.D1 = static_cast<uint32_t>(bytes[3]) << 24 | static_cast<uint32_t>(bytes[2]) << 16 | bytes[1] << 8 | bytes[0];
  guid.D2 = static_cast<uint16_t>(bytes[5] << 8 | bytes[4]);
  guid.D3 = static_cast<uint16_t>(bytes[7] << 8 | bytes[6]);
  std::copy_n(bytes.begin() + 8, 8, guid.D4);
  UnicodeString text = GuidToStringB(guid);
  for (char16_t& c : text)
    if (c >= u'a' && c <= u'f') c = static_cast<char16_t>(c - 32);
  return text;
}

}  // namespace vl::xls
