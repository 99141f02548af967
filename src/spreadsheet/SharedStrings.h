#pragma once
// The shared string table: one reference-counted entry per distinct text with its runs, written as the
// SST record with its CONTINUE records and the EXTSST index.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CellRecords.h"
#include "ExcelString.h"

namespace vl::xls {

class TSST;

// A string cell's record: the slot points at the entry, which counts the slots that do.
class TSSTEntry : public TCellRecord {
 public:
  explicit TSSTEntry(TExcelString text) : string_(std::move(text)) {}
  TSSTEntry(IWorkbookFonts* workbook, const UnicodeString& text, const TRTFRunList* runs)
      : string_(TExcelString::Create(workbook, 2, text, false, runs)) {}

  const TExcelString& String() const { return string_; }
  int32_t References() const { return references_; }
  void AddRef() { ++references_; }
  void ReleaseRef() { --references_; }
  int32_t SaveIndex() const { return save_index_; }
  int64_t StreamPosition() const { return stream_position_; }
  int32_t RecordOffset() const { return record_offset_; }

  // A copy of a cell shares the entry and counts one reference more.
  std::unique_ptr<TBaseRecord> DoCopyTo(const TSheetInfo*) const override;
  void ReleaseRecVirt() override { ReleaseRef(); }
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TSSTEntry>(string_); }
  int32_t Get_GetId() const override { return 0x00FD; }
  int32_t TotalSizeNoHeaders() const override { return 10; }
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  int32_t CellType() const override { return 3; }
  int32_t GetPxlId() const override { return 4; }
  void SaveToPxl(TPxlStream& stream, int32_t row, TPxlSaveData& save) const override;
  TCellValue GetValue(const IWorkbookFonts* workbook) const override;
  double GetNumericValue(TCellType& kind, uint8_t& error) const override;
  void SaveToXlsx(TOpenXmlWriter& writer, const IWorkbookFonts* workbook) const override;
  int32_t CompareTo(const TBaseRecord& other) const override;

 private:
  friend class TSST;
  TExcelString string_;
  int32_t references_ = 0;
  int64_t stream_position_ = 0;
  int32_t record_offset_ = 0;
  int32_t save_index_ = 0;
};

class TSST {
 public:
  TSST() = default;
  TSST(const TSST&) = delete;
  TSST& operator=(const TSST&) = delete;

  // The entry for the text and its runs (fonts added to the workbook), one reference more.
  TSSTEntry* AddString(const TRichString& text, IWorkbookFonts* workbook);
  TSSTEntry* AddString(IWorkbookFonts* workbook, const UnicodeString& text, const TRTFRunList* runs);
  // A value of another workbook: a string with runs keeps them, anything else enters as its text.
  TSSTEntry* CreateEntryFromOtherString(IWorkbookFonts* workbook, const TCellValue& value);

  // The strings of a read SST record, in file order, without references; xeExcelInvalid when the unique
  // count is more than the bytes can hold.
  void Load(const TxBaseRecord& sst);
  // The loaded string at the index with one reference more; xeExcelInvalid past the loaded ones.
  TSSTEntry* AttachToSST(int32_t index);
  void ClearIndexData() { index_.clear(); index_.shrink_to_fit(); }

  int32_t Get_Count() const { return count_; }
  // Drops the entries no cell refers to.
  void FixRefs();
  // Numbers the entries; the total of their references, and the entries in save order.
  std::vector<TSSTEntry*> PrepareToSave(bool sorted, int64_t& total);
  // SST, CONTINUE and EXTSST records; xeStringTooLong for a text above 32767 characters.
  void SaveToStream(IDataStream& stream, TSaveData& save);
  int64_t SSTRecordSize(bool sorted);
  int64_t ExtSSTRecordSize() const { return 6 + 8 * int64_t{Buckets()}; }
  int64_t TotalSize(bool sorted) { return SSTRecordSize(sorted) + ExtSSTRecordSize(); }
  // Strings per EXTSST bucket and the number of buckets.
  int32_t StringsPerBucket() const { return std::max(8, count_ / 128 + 1); }
  int32_t Buckets() const { return count_ == 0 ? 0 : (count_ - 1) / StringsPerBucket() + 1; }

 private:
  // The equal entry, or the candidate inserted; the entry returned is owned by the table.
  TSSTEntry* Find(const TSSTEntry& candidate) const;
  TSSTEntry* Insert(std::unique_ptr<TSSTEntry> entry);
  int64_t Layout(const std::vector<TSSTEntry*>& order, int64_t total, IDataStream* stream);

  std::vector<std::unique_ptr<TSSTEntry>> slots_;  // insertion order; freed places are reused
  std::vector<int32_t> free_;                      // the most recently freed last
  std::unordered_multimap<int32_t, int32_t> by_hash_;
  std::vector<TSSTEntry*> index_;
  int32_t count_ = 0;
};

}  // namespace vl::xls
