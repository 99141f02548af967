#pragma once
// BIFF8 strings: 8-bit or UTF-16 characters, runs and extended data, read across CONTINUE records.
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "KV_Strings.h"

namespace vl::xls {

class TxBaseRecord;

namespace StrOps {

// The byte size of the string at the position, count field included; `wide_count` selects a 16-bit
// character count. A given count replaces the count field.
int64_t GetStrLen(bool wide_count, const TBytes& bytes, size_t position, bool use_count, int64_t count);
// The string held in one array and its byte size; fields past the end count as empty.
std::pair<UnicodeString, int64_t> GetSimpleString(bool wide_count, const TBytes& bytes, size_t position,
                                                  bool use_count, int64_t count);
// Appends the rest of a string of `count` characters to `text`, moving on into the continuation
// chain, whose every piece begins with its own flags byte. xeReadRecord when the data ends first.
void ReadStr(TxBaseRecord*& record, int32_t& position, UnicodeString& text, int64_t count, uint8_t& option_flags,
             uint8_t& current_flags);
// One byte per character from the position; false at the first character above 255.
bool CompressUnicode(std::u16string_view text, TBytes& destination, size_t position);
// The same with "?" for characters above 255; false when there was one.
bool CompressBestUnicode(std::u16string_view text, TBytes& destination, size_t position);
bool IsWide(std::u16string_view text);
UnicodeString UnCompressUnicode(const TBytes& bytes, size_t start, size_t count);

// The code page of an older file's strings.
using TBiff5Encoding = std::function<UnicodeString(std::string_view bytes)>;
// A code-page string and its byte size: without an encoding the BIFF8 string at the position; with one a
// 16-bit or 8-bit byte count, or the given count, then the bytes (cut to those present) decoded.
std::pair<UnicodeString, int64_t> GetBiff5String(bool wide_count, const TBytes& bytes, size_t position,
                                                 const TBiff5Encoding* encoding);
std::pair<UnicodeString, int64_t> GetBiff5String(const TBytes& bytes, size_t position, int64_t count,
                                                 const TBiff5Encoding* encoding);
// The first `keep` bytes of the body, then the code-page string read at the position as a BIFF8 string
// with a 16-bit count. An empty body stays empty.
TBytes GetBiff8StringFromBiff5(bool wide_count, const TBytes& body, size_t keep, size_t position,
                               const TBiff5Encoding* encoding);
inline TBytes GetBiff8StringFromBiff5(bool wide_count, const TBytes& body, size_t position,
                                      const TBiff5Encoding* encoding) {
  return GetBiff8StringFromBiff5(wide_count, body, position, position, encoding);
}

}  // namespace StrOps

}  // namespace vl::xls
