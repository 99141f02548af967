#pragma once
// The cells of a sheet as a list of rows, each a list of cell slots sorted by column, with the row's
// ROW settings; runs of numbers and blanks are written as MULRK and MULBLANK; the merged ranges of a sheet.
#include <cstdint>
#include <memory>
#include <vector>

#include "Cell.h"
#include "RangeValues.h"

namespace vl::xls {

class IFormulaCache;

// The cell slots of one row; the list owns their records.
class TBaseRowColRecordList {
 public:
  explicit TBaseRowColRecordList(int32_t capacity);
  virtual ~TBaseRowColRecordList() { FreeRecs(); }
  TBaseRowColRecordList(const TBaseRowColRecordList&) = delete;
  TBaseRowColRecordList& operator=(const TBaseRowColRecordList&) = delete;

  int32_t Get_Count() const { return static_cast<int32_t>(cells_.size()); }
  const TCell& Get_Item(int32_t index) const { return cells_[static_cast<size_t>(index)]; }
  // The slot of the column, or false and where it would go.
  bool Find(int32_t col, int32_t& index) const;
  void Add(const TCell& cell);
  void Insert(int32_t index, const TCell& cell);
  void Replace(int32_t index, const TCell& cell);
  void Set_Item(int32_t index, const TCell& cell) { Replace(index, cell); }
  void RemoveAt(int32_t index);
  // Removes the slot; the caller takes its record over.
  void DeleteAndNotDestroy(int32_t index);
  virtual void Clear();
  void FreeRecs();
  void SetXF(int32_t index, int32_t xf) { Slot(index) = Slot(index).ChangeXF(xf); }
  void SetCol(int32_t index, int32_t col) { Slot(index) = Slot(index).ChangeCol(col); }
  void DecCol(int32_t index) { Slot(index) = Slot(index).IncCol(-1); }
  void TrimToSize() { cells_.shrink_to_fit(); }

  virtual bool HasData() const { return !cells_.empty(); }
  virtual int32_t Get_SaveXF() const { return 1; }
  virtual int64_t Get_TotalSize() const;
  int64_t Get_TotalSizeNoHeaders() const;
  virtual int64_t TotalRangeSize(const TXlsCellRange& range) const;
  virtual void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const;
  virtual void SaveRangeToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range, int32_t row) const;
  virtual void SaveToPxl(TPxlStream& stream, int32_t row) const;
  // The internal error for the list itself.
  virtual void CopyFrom(const TBaseRowColRecordList* source, const TSheetInfo* info);
  virtual void UpdateCopy(const TBaseRowColRecordList*, const TSheetInfo*, bool) {}
  virtual void UpdateRow(TBaseRowColRecordList*) {}

 protected:
  virtual void OnAdd(const TCell&, int32_t) {}
  virtual void OnDelete(const TCell&, int32_t) {}
  TCell& Slot(int32_t index) { return cells_.at(static_cast<size_t>(index)); }

 private:
  std::vector<TCell> cells_;
};

// Cells of a row; its formula cells are known to the sheet's formula cache, when there is one.
class TCellRecordList : public TBaseRowColRecordList {
 public:
  explicit TCellRecordList(int32_t capacity, IFormulaCache* formula_cache = nullptr)
      : TBaseRowColRecordList(capacity), formula_cache_(formula_cache) {}
  ~TCellRecordList() override { Clear(); }
  // Writes the row's cells inside the range, or only sizes them without a stream; the bytes, headers included.
  int64_t SaveAndCalcRange(IDataStream* stream, TSaveData& save, const TXlsCellRange& range, int32_t row) const;
  void SaveRangeToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range, int32_t row) const override {
    SaveAndCalcRange(&stream, save, range, row);
  }
  int64_t TotalRangeSize(const TXlsCellRange& range) const override;
  void SaveToStream(IDataStream& stream, TSaveData& save, int32_t row) const override;
  int64_t Get_TotalSize() const override;
  virtual bool Get_CanJoinRecords() const { return false; }
  // Moves to the next slot; false once past the last.
  bool GoNext(int32_t& index, TCell& next, TCell& current) const;

 protected:
  void OnAdd(const TCell& cell, int32_t index) override;
  void OnDelete(const TCell& cell, int32_t index) override;

 private:
  IFormulaCache* formula_cache_;
};

// A row of a sheet: its cells, its ROW record and the columns the ROW record names.
class TCellAndRowRecordList : public TCellRecordList {
 public:
  using TCellRecordList::TCellRecordList;
  bool Get_CanJoinRecords() const override { return true; }
  int64_t TotalRangeSize(const TXlsCellRange& range) const override;
  bool HasData() const override { return TCellRecordList::HasData() || row_record_; }
  void CopyFrom(const TBaseRowColRecordList* source, const TSheetInfo* info) override;
  void UpdateCopy(const TBaseRowColRecordList* source, const TSheetInfo* info, bool copy_row) override;
  void UpdateRow(TBaseRowColRecordList* source) override;

  TRowRecord* RowRecord() const { return row_record_.get(); }
  void SetRowRecord(std::unique_ptr<TRowRecord> record) { row_record_ = std::move(record); }
  int32_t Get_rMinCol() const { return static_cast<int32_t>(column_span_ >> 16); }
  void Set_rMinCol(int32_t col) { column_span_ = (column_span_ & 0x3FFFu) | (static_cast<uint32_t>(col) & 0x3FFF) << 16; }
  int32_t Get_rMaxCol() const { return static_cast<int32_t>(column_span_ & 0xFFFF); }
  void Set_rMaxCol(int32_t col) { column_span_ = (column_span_ & (0x3FFFu << 16)) | (static_cast<uint32_t>(col) & 0x3FFF); }

 private:
  static std::unique_ptr<TRowRecord> CloneRow(const TBaseRowColRecordList* source, const TSheetInfo* info);

  std::unique_ptr<TRowRecord> row_record_;
  uint32_t column_span_ = 0;
};

// The rows of a sheet; entry i is row i, and a row that was never filled is an empty entry.
class TBaseRowColList {
 public:
  virtual ~TBaseRowColList() = default;
  virtual std::unique_ptr<TBaseRowColRecordList> CreateRecord(int32_t capacity) const = 0;

  int32_t Get_Count() const { return static_cast<int32_t>(rows_.size()); }
  TBaseRowColRecordList* Get_Item(int32_t row) const { return rows_.at(static_cast<size_t>(row)).get(); }
  void Add(std::unique_ptr<TBaseRowColRecordList> list) { rows_.push_back(std::move(list)); }
  // xeTooManyRows when the sheet then holds more rows than the format allows.
  void Insert(int32_t row, std::unique_ptr<TBaseRowColRecordList> list);
  void RemoveAt(int32_t row);
  virtual void Clear() { rows_.clear(); }
  // Takes the row's list out; the entry stays empty.
  std::unique_ptr<TBaseRowColRecordList> NilRecord(int32_t row) { return std::move(rows_.at(static_cast<size_t>(row))); }
  // Appends the list as the given row, after empty entries up to it.
  void AddRow(std::unique_ptr<TBaseRowColRecordList> list, int32_t row);
  int32_t LastRowCapacity(int32_t row) const;
  int32_t CopiedRow(int32_t row) const;
  void CopyFrom(const TBaseRowColList* source, const TSheetInfo* info);

  // The null range saves every row whole.
  virtual void SaveToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range) const;
  int64_t TotalSize(const TXlsCellRange& range) const;
  virtual int64_t TotalSizeAll() const;
  virtual int64_t TotalRangeSize(const TXlsCellRange& range) const;
  int64_t TotalSizeNoHeaders() const;

 protected:
  std::unique_ptr<TBaseRowColRecordList>& Entry(int32_t row) { return rows_.at(static_cast<size_t>(row)); }

 private:
  std::vector<std::unique_ptr<TBaseRowColRecordList>> rows_;
};

// The merged-cell entries of a sheet.
class TRangeList {
 public:
  int32_t Get_Count() const { return static_cast<int32_t>(records_.size()); }
  TMergedCells& Get_Item(int32_t index) const { return *records_.at(static_cast<size_t>(index)); }
  void Add(std::unique_ptr<TMergedCells> record);
  void Clear();
  void RemoveAt(int32_t index);
  void CopyFrom(const TRangeList* source, const TSheetInfo* info);
  void InsertAndCopyRange(const TXlsCellRange& source, int32_t insert_mode, int32_t dest_row, int32_t dest_col,
                          int32_t row_count, int32_t col_count, int32_t copy_mode, const TSheetInfo* info);
  void DeleteRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count, const TSheetInfo* info);
  void MoveRange(const TXlsCellRange& range, int32_t new_row, int32_t new_col, const TSheetInfo* info);
  void SaveToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range) const;
  int64_t TotalSize(const TXlsCellRange& range) const;
  bool Changed() const { return changed_; }
  void Set_Changed(bool changed) { changed_ = changed; }

 private:
  std::vector<std::unique_ptr<TMergedCells>> records_;
  bool changed_ = false;
};

}  // namespace vl::xls
