#pragma once
// The cell store of a sheet: values, formats, row records and heights by 0-based row and column, the
// used range, and the BIFF8 DIMENSIONS, ROW and cell records in blocks of 32 rows.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "CellAddress.h"
#include "ColumnInfo.h"
#include "FormulaEngine.h"
#include "RowColLists.h"
#include "WorkbookGlobals.h"

namespace vl::xls {

class TGutsRecord;
class IAutofitWorkbook;
struct TMultipleCellAutofit;

// How merged ranges take part in autofit: 0 not at all; 1 the last row (column) grows, 2 to 5 the
// second to fifth from the last; 6 the first, 7 to 10 the second to fifth; 11 all evenly.
using TAutofitMerged = int32_t;

// What an autofit run changes; sizes in twips or 1/256 of a character, 0 for a limit not given and a
// negative limit for the current size.
struct TAutofitSettings {
  bool KeepAutomatic = false;  // rows only: fitted heights stay automatic
  bool OnlyMarked = false;     // only marked rows or columns, with the settings stored with the marks
  double Adjustment = 1;
  int32_t AdjustmentFixed = 0, Minimum = 0, Maximum = 0;
  TAutofitMerged MergedMode = 0;
};

class TCellList : public TBaseRowColList {
 public:
  // The globals must outlive the store: its string cells refer to their table. Sheet and column
  // information may be absent.
  TCellList(IWorkbookGlobals& globals, TColInfoList* col_info, const ICellSheet* sheet, bool flag = false);
  ~TCellList() override { Clear(); }

  std::unique_ptr<TBaseRowColRecordList> CreateRecord(int32_t capacity) const override {
    return std::make_unique<TCellAndRowRecordList>(capacity, formula_cache_.get());
  }
  void Clear() override;
  // The row's list; none for a row that holds nothing.
  TCellAndRowRecordList* Cells(int32_t row) const;
  IWorkbookGlobals& Get_Globals() const { return globals_; }
  IFormulaCache& FormulaCache() const { return *formula_cache_; }
  bool Get_Dates1904() const { return globals_.Dates1904(); }

  // XF -1 keeps the cell's format, or takes the default of the position.
  void SetValue(int32_t row, int32_t col, const TCellValue& value, int32_t xf);
  void SetValue(int32_t row, int32_t col, const UnicodeString& text, int32_t xf) { SetValue(row, col, TCellValue(text), xf); }
  void SetValue(int32_t row, int32_t col, const TRichString& text, int32_t xf) { SetValue(row, col, TCellValue(text), xf); }
  void SetValue(int32_t row, int32_t col, double number, int32_t xf);
  // The record of a value, none when no cell is to exist; the caller owns it.
  TBaseRecord* CreateCellRecord(int32_t row, int32_t col, int32_t xf, int32_t default_xf, const TCellValue& value);
  void SetFormat(int32_t row, int32_t col, int32_t xf);
  // Stores a ready slot; with `only_values` a formula there keeps its formula.
  void AddRecord(const TCell& cell, int32_t row, bool only_values = false);
  // The slots of a MULRK or MULBLANK record.
  void AddMultipleCells(TMultipleValueRecord& source);

  // Index -1 finds the cell by column, else it is the slot position in the row.
  void GetValue(int32_t row, int32_t col, int32_t& xf, TCellValue& value, int32_t index = -1) const;
  int32_t GetXFFormat(int32_t row, int32_t col, int32_t index = -1) const;
  TCell GetCell(int32_t row, int32_t col) const;
  void ClearCell(int32_t row, int32_t col);
  // Copy modes: 0 and 4 every cell, 1 and 3 formulas only, 2 nothing, 5 formats only.
  void CopyCell(const TCellList& source, int32_t source_row, int32_t source_col, int32_t dest_row, int32_t dest_col,
                int32_t copy_mode);
  // The XF of another workbook's cell in this one.
  void FixCopyFormat(const IWorkbookGlobals* source, int32_t source_xf, int32_t& dest_xf) const;

  // Rows.
  using TBaseRowColList::AddRow;
  bool HasRow(int32_t row) const;
  int32_t DefRowHeightVisual() const;
  std::unique_ptr<TRowRecord> CreateDefaultRow() const { return std::make_unique<TRowRecord>(DefRowHeightVisual()); }
  void AddRow(int32_t row);
  void AddRowRecord(int32_t row, std::unique_ptr<TRowRecord> record);
  TRowRecord* RowRecord(int32_t row) const;
  void FixRows(int32_t from_row);
  void DeleteEmptyRowRecords(int32_t default_height, int32_t default_flags);
  int32_t RowOptions(int32_t row) const;
  void SetRowOptions(int32_t row, int32_t options);
  int32_t RowHeight(int32_t row, bool hidden_is_zero) const;
  void SetRowHeight(int32_t row, int32_t height);
  void AutoRowHeight(int32_t row, bool automatic);
  bool IsAutoRowHeight(int32_t row) const;
  void CollapseRows(int32_t row, int32_t level, int32_t mode, bool collapse);
  void CalcRowGuts(TGutsRecord& guts) const;
  void KeepRowsTogeher(int32_t first_row, int32_t end_row, int32_t level, bool replace);
  int32_t GetKeepRowsTogeher(int32_t row) const;
  bool HasKeepRowsTogether() const;
  void BreakPages(int32_t row, int32_t count);
  void MarkRowForAutofit(int32_t row, bool autofit, double adjustment, int32_t fixed, int32_t min_height,
                         int32_t max_height, bool merged);
  bool IsRowMarkedForAutofit(int32_t row) const;
  // 0-based bounds; a last column (row) below 0 has no limit.
  void RecalcRowHeights(IAutofitWorkbook& workbook, int32_t first_col, int32_t last_col, int32_t first_row,
                        int32_t last_row, bool include_manual_rows, const TAutofitSettings& settings);
  void RecalcColWidths(IAutofitWorkbook& workbook, int32_t first_row, int32_t last_row, int32_t first_col,
                       int32_t last_col, bool ignore_strings, const TAutofitSettings& settings);
  int32_t MinFormattedCol() const { return col_info_ ? col_info_->MinFormattedCol() : -1; }
  int32_t MaxFormattedCol() const { return col_info_ ? col_info_->MaxFormattedCol() : -1; }

  // The used range, 0-based and inclusive; it also refreshes the column spans of the 16-row groups.
  TXlsCellRange UsedRange() const;
  void CalcUsedRange(TXlsCellRange& range) const;
  int32_t Get_ColCount() const;
  static constexpr int32_t Get_DimensionsSize() { return 18; }
  // Saves the used range for the null range.
  void SaveToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range) const override;
  void SaveRangeToStream(IDataStream& stream, TSaveData& save, const TXlsCellRange& range) const;
  static void WriteDimensions(IDataStream& stream, const TXlsCellRange& range);
  int64_t TotalSizeAll() const override { return TBaseRowColList::TotalSizeAll() + Get_DimensionsSize(); }
  int64_t TotalRangeSize(const TXlsCellRange& range) const override;

  static void CheckRowAndCol(int32_t row, int32_t col);

  // Formula cells (0-based). Tokens make the cell a formula with an empty cached result.
  void SetValue(int32_t row, int32_t col, TFormulaTokens tokens, int32_t xf);
  // Every cell of the span points at the top-left one, which holds the formula in its ARRAY record.
  void AddArrayFmla(int32_t row, int32_t col, int32_t xf, const TFormula& formula);
  // Every cell of the table points at its top-left one, which holds the TABLE record.
  void AddWhatIfTable(const TXlsCellRange& range, const TCellAddress& row_input, const TCellAddress& col_input,
                      int32_t xf);
  // The 1-based table range and inputs of a table formula at the position; the null range otherwise.
  void GetTable(int32_t row, int32_t col, TCellAddress& row_input, TCellAddress& col_input,
                TXlsCellRange& range) const;
  // Over the numbers in 1-based ranges: all 0 when there is none.
  void GetRangeStatistics(const std::vector<TXlsCellRange>& ranges, double& minimum, double& maximum,
                          int64_t& count, double& sum) const;
  // The numbers of the ranges with their sum; with `duplicates` also the 1-based positions of values seen
  // more than once, texts compared in any case.
  void GetListOfValues(const std::vector<TXlsCellRange>& ranges, std::vector<double>* values, double& sum,
                       std::vector<TCellAddress>* duplicates) const;

  // Range operations, 0-based; the workbook object checks the ranges first. Copy modes as for CopyCell,
  // 2 making room only; insert mode 3 puts the destination at row 0, mode 2 at column 0.
  void InsertAndCopyRange(const TXlsCellRange& source, int32_t insert_mode, int32_t dest_row, int32_t dest_col,
                          int32_t row_count, int32_t col_count, int32_t copy_mode, const TSheetInfo* info);
  // Counts of 1 remove the range's rows or columns and close the gap.
  void DeleteRange(const TXlsCellRange& range, int32_t row_count, int32_t col_count, const TSheetInfo* info);
  // Overwrites what lies at the destination.
  void MoveRange(const TXlsCellRange& range, int32_t new_row, int32_t new_col, const TSheetInfo* info);
  // Shifts the cells right of the range's left column by the column count times its width (negative:
  // left); xeTooManyColumns past the last column.
  void ArrangeInsertRange(const TXlsCellRange& range, int32_t row_count, const TSheetInfo* info, int32_t col_count);
  void ClearRange(const TXlsCellRange& range);
  void ClearDataButNoFormats(const TXlsCellRange& range);
  void ClearFormats(const TXlsCellRange& range);

 private:
  int32_t DefaultXF(int32_t row, int32_t col) const;
  // Checks the position and ensures its row; the XF to use there.
  int32_t PrepareCell(int32_t row, int32_t col, int32_t xf);
  void ResizeRow(const TRowRecord& settings_record, TRowRecord& record, int32_t height,
                 const TAutofitSettings& settings) const;
  void ResizeCol(IAutofitWorkbook& workbook, int32_t col, int32_t target_col, int32_t width,
                 const TAutofitSettings& settings) const;
  void FixCellsWithMergedRows(IAutofitWorkbook& workbook, const std::vector<TMultipleCellAutofit>& merged,
                              const TAutofitSettings& settings);
  // Moves cells outside (after an insertion) or inside (after a deletion) the columns up by `count` rows.
  void MoveRowsUp(int32_t first_row, int32_t left, int32_t count, int32_t right, bool inside);
  void FixInsertedRowOffsets(int32_t first_row, int32_t left, int32_t count, int32_t right);
  void InsertCopiedRows(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col, int32_t row_count,
                        int32_t copy_mode, const TSheetInfo* info);
  void InsertCopiedCols(const TXlsCellRange& source, int32_t dest_row, int32_t dest_col, int32_t col_count,
                        int32_t copy_mode, const TSheetInfo* info);
  // Each cell of the range, rows and cells from the last.
  // The formula cell at the position, none when it holds no formula.
  TFormulaRecord* FormulaAt(int32_t row, int32_t col) const;
  // The numbers, or with `all` every value, of the cells inside 1-based ranges, with their 1-based position.
  void VisitValues(const std::vector<TXlsCellRange>& ranges, bool all,
                   const std::function<void(const TCellValue&, int32_t row, int32_t col)>& visit) const;
  void ForEachInRange(const TXlsCellRange& range, const std::function<void(TCellAndRowRecordList&, int32_t)>& visit);
  void FixCellsWithMergedCols(IAutofitWorkbook& workbook, const std::vector<TMultipleCellAutofit>& merged,
                              const TAutofitSettings& settings) const;
  // Stores the slot or removes the cell: the common end of every value written.
  void StoreSlot(int32_t row, int32_t col, bool has_record, const TCell& slot);
  TCellAndRowRecordList* EnsuredRow(int32_t row);
  void CopyFmt(const TCellList& source, int32_t source_row, int32_t source_col, int32_t dest_row, int32_t dest_col);
  // The row and the slot position named by a column or an index; false when there is no such cell.
  bool Locate(int32_t row, int32_t col, int32_t index, const TCellAndRowRecordList*& list, int32_t& position) const;

  IWorkbookGlobals& globals_;
  TColInfoList* col_info_;
  const ICellSheet* sheet_;
  bool flag_;
  int32_t last_added_row_ = -1;
  std::unique_ptr<IFormulaCache> formula_cache_;
};

}  // namespace vl::xls
