#pragma once
// Lists of cell rectangles that follow inserted, deleted, copied and moved cells, and the merged cells
// of a sheet with their MERGECELLS records.
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "CellAddress.h"
#include "SheetInfo.h"
#include "XlsBaseRecord.h"

namespace vl::xls {

// A 0-based rectangle of cells.
struct TExcelRange {
  int32_t R1 = 0, R2 = 0, C1 = 0, C2 = 0;
  bool FProcessed = false;  // moved with the block during one move

  static TExcelRange Create(int32_t r1, int32_t c1, int32_t r2, int32_t c2) { return {r1, r2, c1, c2, false}; }
  static constexpr int32_t Get_Length() { return 8; }
  // The four words of a Ref8; `widen` takes ranges on the BIFF8 edge to the sheet's edge.
  void LoadFromBiff8(const TBytes& data, size_t offset, bool widen);
  // The Ref8 bytes; `clamp` cuts to the BIFF8 grid, else rows and columns beyond it raise.
  TBytes Data(bool clamp) const;
  void CopyData(bool clamp, TBytes& data, size_t offset) const;
  TXlsCellRange ToXlsCellRange(bool one_based) const;
  static TExcelRange FromXlsCellRange(const TXlsCellRange& range, bool one_based);
  bool Contains(int32_t row, int32_t col) const { return R1 <= row && row <= R2 && C1 <= col && col <= C2; }
  bool Intersects(const TExcelRange& other) const;
  bool Intersects(const TXlsCellRange& block) const;
  bool Inside(const TXlsCellRange& block) const;
  bool Get_IsOneCell() const { return R1 == R2 && C1 == C2; }
  bool operator==(const TExcelRange& other) const {
    return R1 == other.R1 && R2 == other.R2 && C1 == other.C1 && C2 == other.C2;
  }
};

// The first and last row and column that copies touched; they only widen.
struct TCopyBounds {
  int32_t FirstRow = INT32_MAX, LastRow = -1, FirstCol = INT32_MAX, LastCol = -1;
  void Widen(const TExcelRange& range);
};

class TRangeValuesList {
 public:
  TRangeValuesList(int32_t max_ranges_per_record, bool allow_one_cell, bool biff8_limits, bool merge_adjacent,
                   bool collect_copies);
  TRangeValuesList(const TRangeValuesList&) = default;

  int32_t Get_Count() const { return static_cast<int32_t>(ranges_.size()); }
  const TExcelRange& Get_Item(int32_t index) const { return ranges_.at(static_cast<size_t>(index)); }
  void Clear() { ranges_.clear(); }
  void Delete(int32_t index) { ranges_.erase(ranges_.begin() + CheckedIndex(index)); }
  void AddForced(const TExcelRange& range) { ranges_.push_back(range); }
  // Appended, or joined to a range it touches when adjacent ranges merge.
  void AddAndMerge(const TExcelRange& range);
  // Ignores invalid rectangles and single cells.
  void AddNewRange(int32_t r1, int32_t c1, int32_t r2, int32_t c2);
  // Removes the ranges that share a cell with the rectangle and grows the rectangle over them.
  void PreAddNewRange(int32_t& r1, int32_t& c1, int32_t& r2, int32_t& c2);
  void CopyFrom(const TRangeValuesList* other);  // the internal error for the list itself
  std::vector<TXlsCellRange> GetXlsCellRanges(bool one_based) const;
  static TRangeValuesList FromXlsCellRange(int32_t max_ranges_per_record, bool allow_one_cell, bool biff8_limits,
                                           bool merge_adjacent, bool collect_copies,
                                           const std::vector<TXlsCellRange>& ranges, bool one_based);
  TCellAddress MinCellBase0() const;
  // A 16-bit count and the Ref8s at the position; xeExcelInvalid when the body is shorter.
  void LoadFromBiff8(const TxBaseRecord& record, size_t position);

  int32_t RepeatCountR(int32_t count) const;
  int32_t RecordSizeR(int32_t index, int32_t count, int32_t other_data_length) const;
  int32_t TotalSizeR(int32_t count, int32_t other_data_length) const;
  void SaveToStreamR(IDataStream& stream, TSaveData& save, int32_t index) const;
  int32_t CountRangeRecords(const TXlsCellRange& block) const;
  int32_t NextInRange(const TXlsCellRange& block, int32_t index) const;
  void SaveRangeToStreamR(IDataStream& stream, TSaveData& save, const TXlsCellRange& block, int32_t count_inside,
                          int32_t index) const;

  // Counts above 0 insert, below 0 delete, the block's rows (columns) times the count.
  void ArrangeInsertRange(const TXlsCellRange& block, int32_t row_count, int32_t col_count, const TSheetInfo* info);
  void ArrangeMoveRange(const TXlsCellRange& block, int32_t new_row, int32_t new_col, const TSheetInfo* info);
  bool ClearRange(const TXlsCellRange& block);
  // Copies the ranges fully inside the source into its inserted copies.
  void CopyRangeExclusive(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col, int32_t row_copies,
                          int32_t col_copies);
  // Copies the ranges that share cells with the source, clipped to it, into its inserted copies; ranges
  // that end just above or start just below aligned copies grow over them instead.
  void CopyRangeInclusive(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col, int32_t row_copies,
                          int32_t col_copies, TCopyBounds& bounds);
  // The list is replaced by the clipped copies alone.
  void CopyRangeInclusiveWithoutMerge(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col,
                                      int32_t row_copies, int32_t col_copies, TCopyBounds& bounds);

  int32_t MaxRangesPerRecord() const { return max_per_record_; }
  bool AllowOneCell() const { return allow_one_cell_; }
  bool Biff8Limits() const { return biff8_limits_; }
  bool MergeAdjacent() const { return merge_adjacent_; }
  bool CollectCopies() const { return collect_copies_; }

 private:
  size_t CheckedIndex(int32_t index) const;
  // Cuts the range after the column (row); the right (lower) part is appended. False when nothing is cut.
  void SplitAfterCol(size_t index, int32_t col);
  void SplitAfterRow(size_t index, int32_t row);
  // Deletes the range when it is a single cell that the list does not keep; true when it did.
  bool CheckOneCell(size_t index);
  // Shift one range; true when it was deleted.
  bool ArrangeRows(size_t index, const TXlsCellRange& block, int32_t delta);
  bool ArrangeCols(size_t index, const TXlsCellRange& block, int32_t delta);
  // Splits the range where it leaves the block across the shift and shifts the part inside; `rows`
  // shifts rows. False when the range at the index was deleted.
  bool ShiftAcross(size_t index, bool first_inside, bool last_inside, bool spans, bool rows,
                   const TXlsCellRange& block, int32_t delta);
  // Cuts the parts outside the block off the range; the pieces are appended with the given mark.
  void IsolateBlock(size_t index, const TXlsCellRange& block, bool mark);
  // The row copies of one range (block after the insertion); true when the range grew instead.
  bool CopyIntersectRange(TExcelRange& range, const TXlsCellRange& block, int32_t dest_row, int32_t dest_col,
                          int32_t copies, bool shortcuts, std::vector<TExcelRange>& out) const;
  // The copies not yet merged in.
  std::vector<TExcelRange> InclusiveCopies(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col,
                                           int32_t row_copies, int32_t col_copies, bool shortcuts,
                                           TCopyBounds& bounds);

  std::vector<TExcelRange> ranges_;
  int32_t max_per_record_;
  bool allow_one_cell_, biff8_limits_, merge_adjacent_, collect_copies_;
};

// One range list of a sheet.
class TRangeEntry {
 public:
  virtual ~TRangeEntry() = default;
  virtual std::unique_ptr<TRangeEntry> DoCopyTo(const TSheetInfo* info) const = 0;
  static std::unique_ptr<TRangeEntry> Clone(const TRangeEntry* entry, const TSheetInfo* info) {
    return entry ? entry->DoCopyTo(info) : nullptr;
  }
  virtual void LoadFromStream(const TxBaseRecord& record) = 0;
  virtual void SaveToStream(IDataStream& stream, TSaveData& save) const = 0;
  virtual void SaveRangeToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& block) const = 0;
  virtual int32_t TotalSize() const = 0;
  virtual int32_t TotalRangeSize(const TXlsCellRange& block) const = 0;
  virtual void ArrangeInsertRange(const TXlsCellRange& block, int32_t row_count, int32_t col_count,
                                  const TSheetInfo* info) {
    list_->ArrangeInsertRange(block, row_count, col_count, info);
  }
  virtual void ArrangeMoveRange(const TXlsCellRange& block, int32_t new_row, int32_t new_col, const TSheetInfo* info) {
    list_->ArrangeMoveRange(block, new_row, new_col, info);
  }
  virtual void InsertAndCopyRange(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col, int32_t row_count,
                                  int32_t col_count, int32_t copy_mode, int32_t insert_mode, const TSheetInfo* info);
  virtual void DeleteRange(const TXlsCellRange& block, int32_t row_count, int32_t col_count, const TSheetInfo* info) {
    ArrangeInsertRange(block, -row_count, -col_count, info);
  }
  virtual void MoveRange(const TXlsCellRange& block, int32_t new_row, int32_t new_col, const TSheetInfo* info) {
    ArrangeMoveRange(block, new_row, new_col, info);
  }
  virtual void UpdateDeletedRanges() {}
  bool ClearRange(const TXlsCellRange& block) { return list_->ClearRange(block); }
  TRangeValuesList& GetRangeValueList() { return *list_; }
  const TRangeValuesList& GetRangeValueList() const { return *list_; }

 protected:
  explicit TRangeEntry(std::unique_ptr<TRangeValuesList> list) : list_(std::move(list)) {}
  TRangeEntry(const TRangeEntry& other) : list_(std::make_unique<TRangeValuesList>(*other.list_)) {}
  std::unique_ptr<TRangeValuesList> list_;
};

class TMergedCells : public TRangeEntry {
 public:
  static constexpr int32_t kId = 0x00E5;
  TMergedCells();
  TMergedCells(const TMergedCells&) = default;  // copies the ranges
  std::unique_ptr<TRangeEntry> DoCopyTo(const TSheetInfo*) const override {
    return std::unique_ptr<TRangeEntry>(new TMergedCells(*this));
  }
  void Clear() { list_->Clear(); }
  void LoadFromStream(const TxBaseRecord& record) override;
  void SaveToStream(IDataStream& stream, TSaveData& save) const override;
  void SaveRangeToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& block) const override;
  int32_t TotalSize() const override;
  int32_t TotalRangeSize(const TXlsCellRange& block) const override;
  void InsertAndCopyRange(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col, int32_t row_count,
                          int32_t col_count, int32_t copy_mode, int32_t insert_mode, const TSheetInfo* info) override;
  // The first range holding the cell, as stored (0-based).
  bool CheckCell(int32_t row, int32_t col, TXlsCellRange& range) const;
  int32_t MergedCount() const { return list_->Get_Count(); }
  TXlsCellRange MergedCellOneBased(int32_t index) const { return list_->Get_Item(index).ToXlsCellRange(true); }
  void PreMerge(int32_t& r1, int32_t& c1, int32_t& r2, int32_t& c2) { list_->PreAddNewRange(r1, c1, r2, c2); }
  void MergeCells(int32_t r1, int32_t c1, int32_t r2, int32_t c2) { list_->AddNewRange(r1, c1, r2, c2); }
  void UnMergeCells(int32_t r1, int32_t c1, int32_t r2, int32_t c2);
  void UnMergeCellsInRangeFullyInside(int32_t r1, int32_t c1, int32_t r2, int32_t c2);
  void UnMergeCellsInRangeIncludeAll(int32_t r1, int32_t c1, int32_t r2, int32_t c2);

 private:
  void DeleteWhere(const std::function<bool(const TExcelRange&)>& matches);
};

// A read record that carries ranges, kept as its body.
class TRangeRecord : public TxBaseRecord {
 public:
  using TxBaseRecord::TxBaseRecord;
  std::unique_ptr<TBaseRecord> MemberwiseClone() const override { return std::make_unique<TRangeRecord>(*this); }
};

}  // namespace vl::xls
