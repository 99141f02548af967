/*
 * Measures, decodes and encodes BIFF8 strings held in byte arrays. ReadHeader parses the count,
 * the flags byte and the optional run and extended sizes for both the strict GetStrLen and the
 * lenient GetSimpleString, and SizeOf turns them into a byte length. ReadStr instead collects
 * characters across a record chain, with the caller holding record, position and flags. The
 * code-page readers fall back on the BIFF8 path when no encoding is given.
 */
#include "StrOps.h"

#include <algorithm>

#include "BitOps.h"
#include "ExcelString.h"
#include "KV_SysExceptions.h"
#include "WbMessages.h"
#include "XlsBaseRecord.h"

namespace vl::xls::StrOps {

namespace {

// Flags bit 1 means 16-bit characters, bit 4 an extended data size and bit 8 a run count. Runs
// counts items of 4 bytes, while Extended is already in bytes.
struct TStringHeader {
  int64_t Count = 0;
  uint8_t Flags = 0;
  int64_t Runs = 0, Extended = 0;
  size_t Position = 0;  // of the characters
  bool Ended = false;   // nothing after the count
};

// `lenient`: fields that do not fit count as empty instead of raising.
TStringHeader ReadHeader(bool wide_count, const TBytes& bytes, size_t position, bool use_count, int64_t count,
                         bool lenient) {
  TStringHeader header;
  header.Position = position;
  if (use_count) {
    header.Count = count;
  } else if (wide_count) {
    header.Count = BitOps::GetWord(bytes, position);
    header.Position += 2;
  } else {
    if (position >= bytes.size()) throw ERangeError(u"Range check error");
    header.Count = bytes[position];
    header.Position += 1;
  }
  // The flags byte is required even for a count of zero, so the strict mode raises here; the
  // lenient mode reports an empty string through Ended.
  if (header.Position >= bytes.size()) {
    if (!lenient) throw ERangeError(u"Range check error");
    header.Ended = true;
    return header;
  }
  header.Flags = bytes[header.Position++];
  const auto fits = [&](size_t width) { return bytes.size() - header.Position >= width; };
  if (header.Flags & 8) {
    if (!lenient || fits(2)) header.Runs = BitOps::GetWord(bytes, header.Position);
    header.Position += 2;
  }
  if (header.Flags & 4) {
    if (!lenient || fits(4)) header.Extended = BitOps::GetCardinal(bytes, header.Position);
    header.Position += 4;
  }
  return header;
}

// Example: 3 wide characters with 2 runs and a 16-bit count take 5 header bytes (count 2, flags 1,
// run count 2), 6 for characters and 8 for runs, 19 in all.
int64_t SizeOf(const TStringHeader& header, size_t start) {
  int64_t size = static_cast<int64_t>(header.Position - start);
  size = BitOps::CheckedSum(size, BitOps::CheckedProduct(header.Count, (header.Flags & 1) ? 2 : 1));
  size = BitOps::CheckedSum(size, BitOps::CheckedProduct(header.Runs, 4));
  return BitOps::CheckedSum(size, header.Extended);
}

// Does no bounds check: callers must cap the count at half the bytes left from `start`.
UnicodeString Utf16Le(const TBytes& bytes, size_t start, size_t count) {
  UnicodeString text;
  text.reserve(count);
  for (size_t i = 0; i < count; ++i)
    text += static_cast<char16_t>(bytes[start + 2 * i] | (bytes[start + 2 * i + 1] << 8));
  return text;
}

}  // namespace

int64_t GetStrLen(bool wide_count, const TBytes& bytes, size_t position, bool use_count, int64_t count) {
  return SizeOf(ReadHeader(wide_count, bytes, position, use_count, count, false), position);
}

std::pair<UnicodeString, int64_t> GetSimpleString(bool wide_count, const TBytes& bytes, size_t position,
                                                  bool use_count, int64_t count) {
  const TStringHeader header = ReadHeader(wide_count, bytes, position, use_count, count, true);
  if (header.Ended) return {UnicodeString(), static_cast<int64_t>(header.Position - position)};
  // Position can lie past the end, because the lenient header steps over fields that were not
  // there, so the subtraction is guarded.
  const size_t available = header.Position < bytes.size() ? bytes.size() - header.Position : 0;
  const size_t wanted = header.Count < 0 ? 0 : static_cast<size_t>(header.Count);
  UnicodeString text = (header.Flags & 1) ? Utf16Le(bytes, header.Position, std::min(wanted, available / 2))
                                          : UnCompressUnicode(bytes, header.Position, wanted);
  // The size comes from the declared counts, so it can exceed the bytes present when the text was
  // cut.
  return {std::move(text), SizeOf(header, position)};
}

void ReadStr(TxBaseRecord*& record, int32_t& position, UnicodeString& text, int64_t count, uint8_t& option_flags,
             uint8_t& current_flags) {
  // `count` is the total length, not the number still to read: with 4 characters already in `text`
  // and a count of 10, at most 6 are appended.
  while (static_cast<int64_t>(text.size()) < count) {
    const TBytes* body = &record->Data();
    if (position < 0 || static_cast<size_t>(position) > body->size()) XlsMessages::ThrowException(XlsErr::xeReadRecord);
    if (static_cast<size_t>(position) == body->size()) {
      TxBaseRecord* next = record->Continue();
      if (!next || next->Data().empty()) XlsMessages::ThrowException(XlsErr::xeReadRecord);
      // The width may change from piece to piece. When a wide piece follows and option_flags had
      // no wide bit, option_flags takes the flags of the piece just left plus that bit, so the
      // caller learns that wide characters occurred.
      const uint8_t previous = current_flags;
      record = next;
      body = &record->Data();
      current_flags = (*body)[0];
      position = 1;
      if ((current_flags & 1) && !(option_flags & 1)) option_flags = previous | 1;
    }
    const size_t width = (current_flags & 1) ? 2 : 1;
    const size_t remaining = body->size() - static_cast<size_t>(position);
    const size_t characters = std::min(static_cast<size_t>(count) - text.size(), remaining / width);
    // Zero characters also results from a piece holding nothing but its flags byte. Without the
    // exception the loop would make no progress and never end.
    if (characters == 0) XlsMessages::ThrowException(XlsErr::xeReadRecord);  // half a character left
    text += width == 2 ? Utf16Le(*body, static_cast<size_t>(position), characters)
                       : UnCompressUnicode(*body, static_cast<size_t>(position), characters);
    position += static_cast<int32_t>(characters * width);
  }
}

// The room is checked before any write, but on a false result the characters ahead of the wide one
// are already in the destination.
bool CompressUnicode(std::u16string_view text, TBytes& destination, size_t position) {
  if (position > destination.size() || text.size() > destination.size() - position) throw ERangeError(u"Range check error");
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] > 0xFF) return false;
    destination[position + i] = static_cast<uint8_t>(text[i]);
  }
  return true;
}

bool CompressBestUnicode(std::u16string_view text, TBytes& destination, size_t position) {
  if (position > destination.size() || text.size() > destination.size() - position) throw ERangeError(u"Range check error");
  bool fitted = true;
  for (size_t i = 0; i < text.size(); ++i) {
    fitted = fitted && text[i] <= 0xFF;
    destination[position + i] = text[i] <= 0xFF ? static_cast<uint8_t>(text[i]) : uint8_t{'?'};
  }
  return fitted;
}

bool IsWide(std::u16string_view text) {
  for (char16_t c : text)
    if (c > 0xFF) return true;
  return false;
}

// Each byte becomes the character of the same value, with no code page involved. A start past the
// end gives an empty string, and the count is cut to what is there.
UnicodeString UnCompressUnicode(const TBytes& bytes, size_t start, size_t count) {
  if (start >= bytes.size()) return {};
  count = std::min(count, bytes.size() - start);
  UnicodeString text(count, u'\0');
  for (size_t i = 0; i < count; ++i) text[i] = bytes[start + i];
  return text;
}

std::pair<UnicodeString, int64_t> GetBiff5String(const TBytes& bytes, size_t position, int64_t count,
                                                 const TBiff5Encoding* encoding) {
  if (!encoding) return GetSimpleString(false, bytes, position, true, count);
  const size_t available = position < bytes.size() ? bytes.size() - position : 0;
  // The count is in bytes here, since a code page may use several bytes for one character. A
  // negative count reads nothing.
  const size_t taken = std::min(available, static_cast<size_t>(std::max<int64_t>(count, 0)));
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()) + std::min(position, bytes.size()), taken);
  return {(*encoding)(raw), static_cast<int64_t>(taken)};
}

std::pair<UnicodeString, int64_t> GetBiff5String(bool wide_count, const TBytes& bytes, size_t position,
                                                 const TBiff5Encoding* encoding) {
  if (!encoding) return GetSimpleString(wide_count, bytes, position, false, 0);
  const size_t field = wide_count ? 2 : 1;
  // A count field that does not fit gives an empty string of size 0, so a caller advancing by the
  // size stays where it was.
  if (position + field > bytes.size()) return {UnicodeString(), 0};
  const int64_t count = wide_count ? BitOps::GetWord(bytes, position) : bytes[position];
  auto [text, size] = GetBiff5String(bytes, position + field, count, encoding);
  return {std::move(text), size + static_cast<int64_t>(field)};
}

// Bytes between `keep` and `position`, and those after the string, are not carried over, so this
// suits bodies that end with their string.
TBytes GetBiff8StringFromBiff5(bool wide_count, const TBytes& body, size_t keep, size_t position,
                               const TBiff5Encoding* encoding) {
  if (body.empty()) return body;
  const UnicodeString text = GetBiff5String(wide_count, body, position, encoding).first;
  const TExcelString biff8 = TExcelString::Create(nullptr, 2, text);
  TBytes result(body.begin(), body.begin() + static_cast<ptrdiff_t>(std::min(keep, body.size())));
  const size_t at = result.size();
  result.resize(at + static_cast<size_t>(biff8.TotalSize()));
  biff8.CopyToPtr(result, at);
  return result;
}

}  // namespace vl::xls::StrOps
