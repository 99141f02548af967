#pragma once
// Number formats: built-in ids 0 to 49 and custom FORMAT records from id 164, looked up by id and by text.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "WbRegional.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

// "dd", "mm" and "YYYY" in the order of the culture's short date, joined with "/"; with the time, joined
// with the culture's date separator and followed by " hh", its time separator and "mm".
UnicodeString RegionalDateFormat(const TRegionalSettings& culture, bool with_time);

class TFormatRecord : public TBaseRecord {
 public:
  static constexpr int32_t kId = 0x041E;
  // From a read FORMAT body; xeExcelInvalid when it ends inside its fields.
  TFormatRecord(int32_t id, const TBytes& data);
  // xeFormatStringTooLong for 256 characters or more, unless errors are ignored (then traced and kept);
  // xeTooManyNumberFormats for a negative id.
  TFormatRecord(const UnicodeString& text, int32_t format_id, bool ignore_errors = false,
                const UnicodeString& file_name = {});

  int32_t FormatId() const { return format_id_; }
  const UnicodeString& FormatText() const { return text_; }
  bool Equals(const TBaseRecord& other) const;
  int32_t GetHashCode() const;

  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo* info) const override;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TFormatRecord>(*this); }
  int32_t Get_GetId() const override { return kId; }
  // xeTooManyNumberFormats for an id outside 0 to 382.
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const override;
  int32_t TotalSize() const override { return TotalSizeNoHeaders() + 4; }
  int32_t TotalSizeNoHeaders() const override;

 private:
  int32_t format_id_ = 0;
  UnicodeString text_;
};

class TFormatRecordList {
 public:
  // The text of a built-in id 0 to 49 (ERangeError otherwise); 14 and 22 follow the current culture.
  static UnicodeString XlsBuiltInFormats(int32_t id);
  static UnicodeString GetInternalFormat(int32_t id) { return XlsBuiltInFormats(id); }
  // The differential built-in text of ids 0 to 31 (ERangeError otherwise).
  static UnicodeString XlsDxfBuiltInFormats(int32_t id);
  static UnicodeString DxfFormat(int32_t id) { return id >= 0 && id <= 31 ? XlsDxfBuiltInFormats(id) : UnicodeString(); }
  // The Pocket Excel built-in text of indexes 0 to 157, else empty.
  static UnicodeString PxlBuiltInFormat(int32_t index);

  // The stored text, else the built-in text of 0 to 49, else empty.
  UnicodeString Format(int32_t id) const;
  int32_t AddFormat(const UnicodeString& text);
  void SetBucket(std::unique_ptr<TFormatRecord> record);

  int32_t Get_Count() const { return static_cast<int32_t>(formats_.size()); }
  // None for an empty slot; ERangeError for an id outside the list.
  const TFormatRecord* Get_Item(int32_t id) const;
  bool Get_IsEmpty() const { return formats_.empty(); }
  int32_t MinFormatId() const { return min_format_id_; }
  const std::unordered_map<UnicodeString, int32_t>& Get_BuiltInDictionary() const;

  int64_t Get_TotalSize() const;
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const;
  void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const;
  UnicodeString FormatFromPxl(int32_t index) const;
  int32_t GetPxlIndex(const UnicodeString& text) const;

 private:
  int32_t min_format_id_ = 0;
  std::unordered_map<UnicodeString, int32_t> formats_by_text_;
  mutable std::optional<std::unordered_map<UnicodeString, int32_t>> built_in_;
  std::vector<std::unique_ptr<TFormatRecord>> formats_ = Reserved();

  static std::vector<std::unique_ptr<TFormatRecord>> Reserved() {
    std::vector<std::unique_ptr<TFormatRecord>> list;
    list.reserve(300);
    return list;
  }
};

}  // namespace vl::xls
