/*
 * Reads Excel strings from a record and its continuations, builds them from text, and writes them
 * back to a byte buffer. The layout is length, options, optional run count and phonetic size,
 * characters, then the run and phonetic data. The option bits decide which parts exist, so they
 * must agree with the stored blocks whenever TotalSize or CopyToPtr is called. Reading moves the
 * caller's record and position along the chain.
 */
#include "ExcelString.h"

#include <algorithm>

#include "BitOps.h"
#include "HashCoder.h"
#include "KV_SysExceptions.h"
#include "StrOps.h"
#include "WbMessages.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

namespace {

constexpr uint8_t kWideOption = 1;
constexpr uint8_t kPhoneticOption = 4;
constexpr uint8_t kRunsOption = 8;

// Counts what is left in the current record plus the full data of each continuation, in 64 bits so
// that the sum can be compared with large sizes read from the file.
int64_t RemainingInChain(const TxBaseRecord* record, int32_t position) {
  int64_t remaining = static_cast<int64_t>(record->Data().size()) - position;
  for (const TxBaseRecord* next = record->Continue(); next; next = next->Continue())
    remaining += static_cast<int64_t>(next->Data().size());
  return remaining;
}

// `count` bytes of the chain, or none read when `keep` is false; xeReadRecord when the chain is shorter.
TBytes ReadBlock(TxBaseRecord*& record, int32_t& position, int64_t count, bool keep) {
  // Done before the allocation below, so a huge size in the data fails here instead of reserving
  // memory for it.
  if (count > RemainingInChain(record, position)) XlsMessages::ThrowException(XlsErr::xeReadRecord);
  if (keep) {
    TBytes block(static_cast<size_t>(count));
    BitOps::ReadMem(record, position, block);
    return block;
  }
  // Unwanted data is still read, piece by piece, to move the record and position past it: 600
  // bytes go as 256, 256 and 88.
  uint8_t scratch[256];
  for (int64_t left = count; left > 0;) {
    const auto piece = static_cast<size_t>(std::min<int64_t>(left, sizeof scratch));
    BitOps::ReadMem(record, position, scratch, 0, piece);
    left -= static_cast<int64_t>(piece);
  }
  return {};
}

int64_t ReadNumber(TxBaseRecord*& record, int32_t& position, size_t size) {
  const TBytes bytes = ReadBlock(record, position, static_cast<int64_t>(size), true);
  int64_t value = 0;
  // Runs from the last byte to the first because numbers are stored low byte first: the bytes 34
  // 12 in hex give 0x1234.
  for (size_t i = size; i-- > 0;) value = value << 8 | bytes[i];
  return value;
}

// The counterpart of ReadNumber: writes the low byte first and leaves the index just past the
// number. The caller must have checked the room.
void PutNumber(TBytes& buffer, size_t& at, uint64_t value, size_t size) {
  for (size_t i = 0; i < size; ++i) buffer[at++] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

TExcelString TExcelString::Create(TxBaseRecord*& record, int32_t& position, bool read_runs) {
  TExcelString result;
  const int64_t length = ReadNumber(record, position, 2);
  // An empty string alone in an 8-byte record returns at once, with no options byte read after the
  // length.
  if (length == 0 && !record->Continue() && record->Data().size() == 8) return result;
  result.options_ = static_cast<uint8_t>(ReadNumber(record, position, 1));
  int64_t run_size = 0, phonetic_size = 0;
  // The field counts runs of 4 bytes, so 3 runs take 12 bytes. Both sizes stand before the
  // characters, but their data comes after them.
  if (result.options_ & kRunsOption) run_size = 4 * ReadNumber(record, position, 2);
  if (result.options_ & kPhoneticOption) phonetic_size = ReadNumber(record, position, 4);
  uint8_t current = result.options_;
  StrOps::ReadStr(record, position, result.text_, length, result.options_, current);
  // Both blocks are passed over even when they are not wanted, in this order, so that the position
  // ends just after the string.
  result.runs_ = ReadBlock(record, position, run_size, read_runs);
  result.phonetic_ = ReadBlock(record, position, phonetic_size, read_runs);
  // The dropped blocks are empty now; with their bits still set, TotalSize would count 6 bytes of
  // size fields for them.
  if (!read_runs) result.options_ &= static_cast<uint8_t>(~(kRunsOption | kPhoneticOption));
  result.hash_ = THashCoder::Of(std::u16string_view(result.text_));
  return result;
}

TExcelString TExcelString::Create(IWorkbookFonts* workbook, int32_t length_size, const UnicodeString& text,
                                  bool force_wide, const TRTFRunList* runs) {
  // The length must fit its field: at most 255 characters for one byte and 65535 for two.
  if ((length_size == 1 && text.size() >= 256) || text.size() > 0xFFFF)
    XlsMessages::ThrowException(XlsErr::xeInvalidString);
  TExcelString result;
  result.length_size_ = length_size == 1 ? 1 : 2;
  result.text_ = text;
  if (force_wide || StrOps::IsWide(text)) result.options_ |= kWideOption;
  // Runs are converted with the help of the workbook, so without one they are ignored and the
  // option stays clear.
  if (runs && workbook) {
    result.runs_ = ToRawByteArray(*workbook, *runs);
    result.options_ |= kRunsOption;
  }
  result.hash_ = THashCoder::Of(std::u16string_view(text));
  return result;
}

int64_t TExcelString::TotalSize() const {
  // "abc" in single bytes with a two-byte length takes 2 + 1 + 3 = 6 bytes; two runs add 2 + 8,
  // making 16.
  int64_t size = length_size_ + 1 + static_cast<int64_t>(text_.size()) * Get_CharSize();
  if (Get_HasRichText()) size += 2 + static_cast<int64_t>(runs_.size());
  if (Get_HasFarInfo()) size += 4 + static_cast<int64_t>(phonetic_.size());
  return size;
}

void TExcelString::CopyToPtr(TBytes& buffer, size_t position, bool with_length) const {
  const auto size = static_cast<size_t>(TotalSize() - (with_length ? 0 : length_size_));
  // Position is compared first so that the unsigned subtraction cannot wrap. The writes below rely
  // on this one check.
  if (position > buffer.size() || size > buffer.size() - position) throw ERangeError(u"Range check error");
  size_t at = position;
  if (with_length) PutNumber(buffer, at, text_.size(), static_cast<size_t>(length_size_));
  buffer[at++] = options_;
  if (Get_HasRichText()) PutNumber(buffer, at, runs_.size() / 4, 2);
  if (Get_HasFarInfo()) PutNumber(buffer, at, phonetic_.size(), 4);
  if (Get_CharSize() == 2) {
    for (char16_t c : text_) PutNumber(buffer, at, c, 2);
  } else {
    // Fails when a character does not fit in one byte, which would mean that the text and the wide
    // option disagree.
    if (!StrOps::CompressUnicode(text_, buffer, at)) XlsMessages::ThrowException(XlsErr::xeInvalidString);
    at += text_.size();
  }
  if (Get_HasRichText()) at = std::copy(runs_.begin(), runs_.end(), buffer.begin() + static_cast<ptrdiff_t>(at)) - buffer.begin();
  if (Get_HasFarInfo()) std::copy(phonetic_.begin(), phonetic_.end(), buffer.begin() + static_cast<ptrdiff_t>(at));
}

bool TExcelString::Equals(const TExcelString& other) const {
  // Formatting and phonetic data count too, so strings with the same text and hash can be unequal.
  // The width of the length field is not compared.
  return options_ == other.options_ && text_ == other.text_ && runs_ == other.runs_ && phonetic_ == other.phonetic_;
}

}  // namespace vl::xls
