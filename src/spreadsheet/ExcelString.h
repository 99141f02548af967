#pragma once
// The BIFF8 unicode string: a length field, options, 8-bit or UTF-16 characters, formatting runs and
// phonetic data.
#include <cstdint>
#include <optional>

#include "KV_Strings.h"
#include "RichString.h"

namespace vl::xls {

class TxBaseRecord;

class TExcelString {
 public:
  TExcelString() = default;
  // From record data at the position, across CONTINUE records; record and position follow the reading.
  // Runs and phonetic data are skipped unless `read_runs`.
  static TExcelString Create(TxBaseRecord*& record, int32_t& position, bool read_runs);
  // xeInvalidString when a 1-byte length cannot hold the text. Runs give their fonts to the workbook.
  static TExcelString Create(IWorkbookFonts* workbook, int32_t length_size, const UnicodeString& text,
                             bool force_wide = false, const TRTFRunList* runs = nullptr);

  int32_t LengthSize() const { return length_size_; }
  uint8_t Options() const { return options_; }
  const UnicodeString& Text() const { return text_; }
  const TBytes& RunBytes() const { return runs_; }
  const TBytes& PhoneticBytes() const { return phonetic_; }
  int32_t Get_CharSize() const { return (options_ & 1) ? 2 : 1; }
  bool Get_HasRichText() const { return options_ & 8; }
  bool Get_HasFarInfo() const { return options_ & 4; }
  bool IsNull() const { return text_.empty(); }
  bool HasValue() const { return !IsNull(); }

  int64_t TotalSize() const;
  // The byte form at the position; xeInvalidString for a character above 255 in an 8-bit string.
  void CopyToPtr(TBytes& buffer, size_t position, bool with_length = true) const;
  bool Equals(const TExcelString& other) const;
  bool operator==(const TExcelString& other) const { return Equals(other); }
  int32_t GetHashCode() const { return hash_; }
  void Dispose() {
    runs_.clear();
    phonetic_.clear();
  }

 private:
  int32_t length_size_ = 2;
  uint8_t options_ = 0;
  UnicodeString text_;
  TBytes runs_;
  TBytes phonetic_;
  int32_t hash_ = 0;
};

}  // namespace vl::xls
