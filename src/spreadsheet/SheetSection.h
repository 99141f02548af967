#pragma once
// The common base of the workbook globals and the sheets: a BIFF8 section between its BOF and EOF, with
// the records of kinds the model keeps without reading them; and the set of defined names about to go.
#include <cstdint>
#include <memory>
#include <vector>

#include "CellAddress.h"
#include "RecordLists.h"
#include "WorkbookRecords.h"

namespace vl::xls {

// Sums of record sizes; a sum beyond 64 bits raises xeExcelInvalid.
int64_t AddSizes(int64_t a, int64_t b);
int64_t AddSizes(std::initializer_list<int64_t> sizes);
// The size of a record that may be absent.
inline int64_t SizeOf(const TBaseRecord* record) { return record ? record->TotalSize() : 0; }

// The sheet-copy clone of a record of a known class; none for none.
template <class T>
std::unique_ptr<T> CloneRecordAs(const T* record, const TSheetInfo* info) {
  return std::unique_ptr<T>(static_cast<T*>(TBaseRecord::Clone(record, info).release()));
}

class TBaseSection {
 public:
  TBaseSection() = default;
  virtual ~TBaseSection() = default;
  TBaseSection(const TBaseSection&) = delete;
  TBaseSection& operator=(const TBaseSection&) = delete;

  TBOFRecord* Get_sBOF() const { return bof_.get(); }
  TEOFRecord* Get_sEOF() const { return eof_.get(); }
  void SetBOF(std::unique_ptr<TBOFRecord> record) { bof_ = std::move(record); }
  void SetEOF(std::unique_ptr<TEOFRecord> record) { eof_ = std::move(record); }
  void AddFutureStorage(std::unique_ptr<TBaseRecord> record);
  const TMiscRecordList* FutureStorage() const { return future_storage_.get(); }

  // BOF and EOF with their headers; xeSectionNotLoaded when either is missing.
  virtual int64_t TotalSize() const;
  virtual int64_t TotalRangeSize(const TXlsCellRange& range) const;
  virtual void SaveToStream(IDataStream& stream, TSaveData& save) const = 0;
  virtual void SaveRangeToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range) const = 0;
  virtual void SaveToPxl(TPxlStream& stream, TPxlSaveData& save) const = 0;

 protected:
  // xeSectionNotLoaded when the BOF or the EOF is missing.
  void CheckLoaded() const;
  void CopySectionFrom(const TBaseSection& source, const TSheetInfo* info);
  void SaveFutureStorage(IDataStream& stream, TSaveData& save) const;
  int64_t FutureStorageSize() const { return future_storage_ ? future_storage_->Get_TotalSize() : 0; }

 private:
  std::unique_ptr<TBOFRecord> bof_;
  std::unique_ptr<TEOFRecord> eof_;
  std::unique_ptr<TMiscRecordList> future_storage_;
};

class TNameRecordList;
class TReferences;

// For every defined name: whether anything that stays refers to it, and how many names at or before it go.
class TDeletedRanges {
 public:
  TDeletedRanges(int32_t count, const TNameRecordList* names, const TReferences* references);

  int32_t Count() const { return static_cast<int32_t>(referenced_.size()); }
  bool Referenced(int32_t index) const { return referenced_.at(static_cast<size_t>(index)); }
  void Reference(int32_t index) { referenced_.at(static_cast<size_t>(index)) = true; }
  // Every later name moves one down; an index at or past the count changes nothing.
  void AddNameForDelete(int32_t index);
  int32_t Offset(int32_t index) const { return offsets_.at(static_cast<size_t>(index)); }
  bool Get_NeedsUpdate() const { return !offsets_.empty() && offsets_.back() != 0; }
  const TNameRecordList* Names() const { return names_; }
  const TReferences* References() const { return references_; }

  bool Complete = false;

 private:
  std::vector<bool> referenced_;
  std::vector<int32_t> offsets_;
  const TNameRecordList* names_;
  const TReferences* references_;
};

}  // namespace vl::xls
