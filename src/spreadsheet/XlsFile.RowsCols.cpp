/*
 * Reads and changes the row, column and merged-cell settings of a workbook, taking one-based rows,
 * columns and sheets and handing zero-based ones to the sheet objects. A typical call checks that
 * a file is open and its arguments are in range, subtracts one, and delegates to the current sheet
 * or to the sheet found by SheetAt. Changes of size or visibility then go through
 * RestoreObjectSizes, so that drawing objects are reworked against the new grid. The overloads
 * that take a TWbFormat merge it into the existing format, and can carry the change on to the
 * cells already stored.
 */
#include "Autofit.h"
#include "CellList.h"
#include "ColumnInfo.h"
#include "UEscherAnchorRecords.h"
#include "UXlsEscher.h"
#include "WbMessages.h"
#include "XlsFile.h"

namespace vl::xls {

namespace {

// Heights are unsigned 16-bit values, and at most the largest row height.
int32_t ClampedRowHeight(int32_t height) {
  // The cast to 16 bits wraps before the cap is applied: 70000 turns into 4464, and -1 turns into
  // 65535 and is then cut to the largest row height.
  return std::min(static_cast<int32_t>(static_cast<uint16_t>(height)), TWbConsts::Get_MaxRowHeight());
}

// Counterpart of the subtractions made on input: a zero-based range of rows 0 to 1 and columns 0
// to 2 is returned as rows 1 to 2 and columns 1 to 3.
TXlsCellRange OneBased(const TXlsCellRange& range) {
  return TXlsCellRange::Create(range.Top + 1, range.Left + 1, range.Bottom + 1, range.Right + 1);
}

}  // namespace

// Goes first in the row methods because current_sheet_ is dereferenced directly afterwards. The
// row is expected one-based here, before the subtraction.
void TXlsFile::CheckRowOpen(int32_t row) const {
  CheckOpen();
  TWbConsts::CheckRow(row);
}

void TXlsFile::CheckColOpen(int32_t col) const {
  CheckOpen();
  TWbConsts::CheckCol(col);
}

// Passes false for hidden_is_zero, so a caller that needs hidden rows reported as zero has to use
// the overload with a sheet number.
int32_t TXlsFile::GetRowHeight(int32_t row) const {
  CheckRowOpen(row);
  return current_sheet_->GetRowHeight(row - 1, false);
}

int32_t TXlsFile::GetRowHeight(int32_t sheet, int32_t row, bool hidden_is_zero) const {
  CheckRowOpen(row);
  return SheetAt(sheet).GetRowHeight(row - 1, hidden_is_zero);
}

// The objects are restored after the new height is stored, because the anchor grid is built from
// the sheet as it stands at that moment.
void TXlsFile::SetRowHeight(int32_t row, int32_t height) {
  CheckRowOpen(row);
  current_sheet_->SetRowHeight(row - 1, ClampedRowHeight(height));
  RestoreObjectSizes();
}

int32_t TXlsFile::GetColWidth(int32_t col, bool hidden_is_zero) const {
  CheckColOpen(col);
  return current_sheet_->GetColWidth(col - 1, hidden_is_zero);
}

int32_t TXlsFile::GetColWidth(int32_t sheet, int32_t col, bool hidden_is_zero) const {
  CheckColOpen(col);
  return SheetAt(sheet).GetColWidth(col - 1, hidden_is_zero);
}

// The early return also skips RestoreObjectSizes, which is fine because no width has changed. The
// comparison uses the default width of the sheet, so a column that has its own settings is always
// written, even with that same width.
void TXlsFile::SetColWidth(int32_t col, int32_t width) {
  CheckColOpen(col);
  // A column without settings already has the default width.
  if (!current_sheet_->HasCol(col - 1) && width == current_sheet_->ColInfo->Get_DefColWidth()) return;
  current_sheet_->SetColWidth(col - 1, width);
  RestoreObjectSizes();
}

void TXlsFile::SetColWidth(int32_t first_col, int32_t last_col, int32_t width) {
  CheckColOpen(first_col);
  // The open check was already made for the first column, so only the range of the last one
  // remains to be tested.
  TWbConsts::CheckCol(last_col);
  current_sheet_->SetColWidth(first_col - 1, last_col - 1, width);
  RestoreObjectSizes();
}

int32_t TXlsFile::DefaultRowHeightVisual(bool use_font) const { return CurrentSheet().VisualDefRowHeight(use_font); }

bool TXlsFile::GetRowHidden(int32_t row) const {
  CheckRowOpen(row);
  return current_sheet_->GetRowHidden(row - 1);
}

void TXlsFile::SetRowHidden(int32_t row, bool hidden) {
  CheckRowOpen(row);
  current_sheet_->SetRowHidden(row - 1, hidden);
  RestoreObjectSizes();
}

bool TXlsFile::GetColHidden(int32_t col) const {
  CheckColOpen(col);
  return current_sheet_->GetColHidden(col - 1);
}

// Hiding a column alters the grid just as a new width does, so the objects have to be restored
// here too.
void TXlsFile::SetColHidden(int32_t col, bool hidden) {
  CheckColOpen(col);
  current_sheet_->SetColHidden(col - 1, hidden);
  RestoreObjectSizes();
}

bool TXlsFile::GetAutoRowHeight(int32_t row) const {
  CheckRowOpen(row);
  return current_sheet_->Cells->IsAutoRowHeight(row - 1);
}

void TXlsFile::SetAutoRowHeight(int32_t row, bool automatic) {
  CheckRowOpen(row);
  current_sheet_->Cells->AutoRowHeight(row - 1, automatic);
}

void TXlsFile::SetRowFormat(int32_t row, int32_t xf, bool reset_cells) {
  CheckRowOpen(row);
  current_sheet_->SetRowFormat(row - 1, xf, reset_cells);
}

void TXlsFile::SetColFormat(int32_t col, int32_t xf, bool reset_cells) {
  CheckColOpen(col);
  current_sheet_->SetColFormat(col - 1, xf, reset_cells);
}

// A row that exists always reports bit 0x100, so 0 can only mean that the row has no record. A row
// with stored options 0x40 reads as 0x140.
int32_t TXlsFile::GetRowOptions(int32_t row) const {
  CheckRowOpen(row);
  return current_sheet_->Cells->HasRow(row - 1) ? current_sheet_->GetRowOptions(row - 1) | 0x100 : 0;
}

void TXlsFile::SetRowOptions(int32_t row, int32_t options) {
  CheckRowOpen(row);
  // Keeps the low eight bits, which drops the 0x100 that GetRowOptions adds. A value read as 0x140
  // can therefore be written back and is passed on as 0x40.
  current_sheet_->SetRowOptions(row - 1, options & 0xFF);
}

// Empty means that the row has no record at all. A row that has a record but no cells does not
// count as empty.
bool TXlsFile::IsEmptyRow(int32_t row) const {
  CheckRowOpen(row);
  return !current_sheet_->Cells->HasRow(row - 1);
}

int32_t TXlsFile::ColCountInRow(int32_t row) const { return ColCountInRow(active_sheet_, row); }

int32_t TXlsFile::ColFromIndex(int32_t row, int32_t index) const { return ColFromIndex(active_sheet_, row, index); }

int32_t TXlsFile::ColToIndex(int32_t row, int32_t col) const { return ColToIndex(active_sheet_, row, col); }

// Only records the mark on the row. No height is changed here, which is why the objects are not
// restored.
void TXlsFile::MarkRowForAutofit(int32_t row, bool autofit, double adjustment) {
  CheckRowOpen(row);
  current_sheet_->Cells->MarkRowForAutofit(row - 1, autofit, adjustment, 0, 0, 0, false);
}

void TXlsFile::MarkColForAutofit(int32_t col, bool autofit, double adjustment) {
  CheckColOpen(col);
  current_sheet_->ColInfo->MarkColForAutofit(col - 1, autofit, adjustment, 0, 0, 0, false);
}

bool TXlsFile::IsRowMarkedForAutofit(int32_t row) const {
  CheckRowOpen(row);
  return current_sheet_->Cells->IsRowMarkedForAutofit(row - 1);
}

bool TXlsFile::IsColMarkedForAutofit(int32_t col) const {
  CheckColOpen(col);
  return current_sheet_->ColInfo->IsColMarkedForAutofit(col - 1);
}

// Checks each corner on its own, with the open check coming from CheckRowAndCol. The order of the
// corners is neither tested nor changed, so they reach the sheet as the caller gave them.
void TXlsFile::CheckRectangle(int32_t row1, int32_t col1, int32_t row2, int32_t col2) const {
  CheckRowAndCol(row1, col1);
  TWbConsts::CheckRow(row2);
  TWbConsts::CheckCol(col2);
}

void TXlsFile::MergeCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2) {
  CheckRectangle(row1, col1, row2, col2);
  current_sheet_->MergeCells(row1 - 1, col1 - 1, row2 - 1, col2 - 1);
}

void TXlsFile::UnMergeCells(int32_t row1, int32_t col1, int32_t row2, int32_t col2) {
  CheckRectangle(row1, col1, row2, col2);
  current_sheet_->UnMergeCells(row1 - 1, col1 - 1, row2 - 1, col2 - 1);
}

TXlsCellRange TXlsFile::CellMergedBounds(int32_t row, int32_t col) const {
  CheckRowAndCol(row, col);
  return OneBased(current_sheet_->CellMergedBounds(row - 1, col - 1));
}

int32_t TXlsFile::Get_CellMergedListCount() const { return CurrentSheet().CellMergedListCount(); }

// The index runs from 1 to the count, so a sheet without merged cells has no valid index.
// CellMergedNext walks the same list with a zero-based position instead.
TXlsCellRange TXlsFile::CellMergedList(int32_t index) const {
  CheckOpen();
  TExcelFile::CheckRange(index, 1, Get_CellMergedListCount(), WbParam::CellMergedIndex);
  return current_sheet_->CellMergedList(index - 1);
}

// Works on the active sheet only and uses current_sheet_ without a check, so callers must have
// made the open check before. The grid is a temporary built for this one call, so it reflects the
// sizes just stored.
void TXlsFile::RestoreObjectSizes() {
  current_sheet_->ObjectDrawing().RestoreObjectCoords(TSheetAnchorGrid(*current_sheet_));
}

bool TXlsFile::GetRowHidden(int32_t sheet, int32_t row) const {
  CheckRowOpen(row);
  return SheetAt(sheet).GetRowHidden(row - 1);
}

void TXlsFile::SetColHidden(int32_t first_col, int32_t last_col, bool hidden) {
  CheckColOpen(first_col);
  TWbConsts::CheckCol(last_col);
  current_sheet_->SetColHidden(first_col - 1, last_col - 1, hidden);
  RestoreObjectSizes();
}

int32_t TXlsFile::GetRowFormat(int32_t sheet, int32_t row) const {
  CheckRowOpen(row);
  return SheetAt(sheet).GetRowFormat(row - 1);
}

int32_t TXlsFile::GetColFormat(int32_t sheet, int32_t col) const {
  CheckColOpen(col);
  return SheetAt(sheet).GetColFormat(col - 1);
}

void TXlsFile::SetRowFormat(int32_t row, const TWbFormat& format, bool apply_to_cells, const TWbApplyFormat& apply) {
  CheckRowOpen(row);
  // A negative format index means that the row has no format of its own, and the merge then starts
  // from format 0.
  TWbFormat row_format = GetFormat(std::max(current_sheet_->GetRowFormat(row - 1), 0));
  // Merges into a copy of the row's present format, so that what apply does not select stays as it
  // was. AddFormat then supplies the index to store.
  apply.Apply(row_format, format);
  current_sheet_->SetRowFormat(row - 1, AddFormat(row_format), false);
  if (!apply_to_cells) return;
  const TCellAndRowRecordList* cells = current_sheet_->Cells->Cells(row - 1);
  // The cache belongs to one pair of format and apply. It is emptied before the loop so that
  // results left by an earlier call with other settings are not reused.
  apply_cache_ = {};
  // Visits only cells that are stored in the row, and a row without a cell list is skipped by the
  // null test. Each cell is merged with its own format rather than given the row's, so cells that
  // differ in other properties keep those differences.
  for (int32_t i = 0; cells && i < cells->Get_Count(); ++i) FormatOneCell(row, cells->Get_Item(i).Get_Col() + 1, format, apply);
}

void TXlsFile::SetColFormat(int32_t first_col, int32_t last_col, int32_t xf, bool reset_cells) {
  CheckColOpen(first_col);
  TWbConsts::CheckCol(last_col);
  current_sheet_->SetColFormat(first_col - 1, last_col - 1, xf, reset_cells);
}

void TXlsFile::SetColFormat(int32_t col, const TWbFormat& format, bool apply_to_cells, const TWbApplyFormat& apply) {
  CheckColOpen(col);
  TWbFormat col_format = GetFormat(std::max(current_sheet_->GetColFormat(col - 1), 0));
  apply.Apply(col_format, format);
  current_sheet_->SetColFormat(col - 1, AddFormat(col_format), false);
  if (!apply_to_cells) return;
  apply_cache_ = {};
  // Goes through the rows one by one because cells are stored by row, so the time taken grows with
  // the row count of the sheet, however few cells the column has.
  for (int32_t row = 1; row <= current_sheet_->Cells->Get_Count(); ++row) {
    const TCellAndRowRecordList* cells = current_sheet_->Cells->Cells(row - 1);
    int32_t index = 0;
    // Only an existing cell is formatted. Rows without a cell in this column get none created and
    // rely on the column format set above.
    if (cells && cells->Find(col - 1, index)) FormatOneCell(row, col, format, apply);
  }
}

int32_t TXlsFile::GetColOptions(int32_t col) const {
  CheckColOpen(col);
  return current_sheet_->GetColOptions(col - 1);
}

void TXlsFile::SetColOptions(int32_t col, int32_t options) {
  CheckColOpen(col);
  current_sheet_->SetColOptions(col - 1, options);
}

// Takes a zero-based range of which only the columns are used, and writes to the active sheet. The
// formats vector is shared by the caller across columns and handed to ReadFormat with each index
// of the source. The caller must restore the object sizes afterwards.
void TXlsFile::CopyColumnSettings(const TSheet& from, const TXlsCellRange& range, int32_t col_offset,
                                  std::vector<int32_t>& formats, const TXlsFile& source) {
  TSheet& to = *current_sheet_;
  // Stops early when the shifted column would pass the last one, so columns that do not fit are
  // left out without an error. With an offset of 3, the last three columns of the sheet are not
  // copied.
  for (int32_t col = range.Left; col <= std::min(range.Right, TWbConsts::Get_Max_Columns() - col_offset); ++col) {
    if (!from.HasCol(col)) continue;
    // Asks for the width with hidden_is_zero false, so that a hidden column is copied with its
    // real width and not with zero.
    to.SetColWidth(col + col_offset, from.GetColWidth(col, false));
    to.SetColOptions(col + col_offset, from.GetColOptions(col));
    // A negative index means no format of its own, and the target column then keeps the one it
    // has. Other indexes belong to the source workbook and must be translated by ReadFormat before
    // they are used here.
    if (const int32_t xf = from.GetColFormat(col); xf >= 0)
      to.SetColFormat(col + col_offset, ReadFormat(formats, xf, source), false);
  }
}

// Copying columns 3 to 5 to column 8 gives an offset of 5, so the zero-based columns 2 to 4 land
// on 7 to 9. Only dest_col itself is checked; the right end is cut in CopyColumnSettings.
void TXlsFile::CopyColFormats(const TXlsFile& source, int32_t source_sheet, int32_t first_col, int32_t last_col,
                              int32_t dest_col) {
  CheckColOpen(first_col);
  TWbConsts::CheckCol(last_col);
  TWbConsts::CheckCol(dest_col);
  const TSheet& from = source.SheetAt(source_sheet);
  std::vector<int32_t> formats(static_cast<size_t>(source.workbook_->Globals().CellXF().Get_Count() + 5), -2);
  CopyColumnSettings(from, TXlsCellRange::Create(0, first_col - 1, 0, last_col - 1), dest_col - first_col, formats,
                     source);
  RestoreObjectSizes();
}

std::vector<TColumnBlock> TXlsFile::GetColumnBlocks(int32_t sheet, int32_t first_col, int32_t last_col) const {
  CheckColOpen(first_col);
  TWbConsts::CheckCol(last_col);
  return SheetAt(sheet).ColInfo->GetColumnBlocks(first_col - 1, last_col - 1);
}

int32_t TXlsFile::GetRowCount(int32_t sheet) const { return workbook_->Sheets().Get_Item(sheet - 1)->Cells->Get_Count(); }

int32_t TXlsFile::GetColCount(int32_t sheet, bool include_formats) const {
  const TSheet& target = *workbook_->Sheets().Get_Item(sheet - 1);
  const int32_t cells = target.Cells->Get_ColCount();
  // Columns that have settings but no cells count only on request: with cells up to column 5 and
  // settings up to column 8, the result is 8 with formats and 5 without.
  return include_formats ? std::max(cells, target.ColInfo->Get_ColCount()) : cells;
}

bool TXlsFile::IsNotFormattedCol(int32_t col) const {
  CheckColOpen(col);
  return !current_sheet_->HasCol(col - 1);
}

int32_t TXlsFile::ColCountInRow(int32_t sheet, int32_t row) const {
  CheckRowOpen(row);
  const TCellAndRowRecordList* cells = SheetAt(sheet).Cells->Cells(row - 1);
  return cells ? cells->Get_Count() : 0;
}

// The index counts stored cells, not columns. If a row has cells in columns 2 and 5, index 1 gives
// 2, index 2 gives 5, and 0 or 3 gives 0.
int32_t TXlsFile::ColFromIndex(int32_t sheet, int32_t row, int32_t index) const {
  CheckRowOpen(row);
  const TCellAndRowRecordList* cells = SheetAt(sheet).Cells->Cells(row - 1);
  if (!cells || index < 1 || index > cells->Get_Count()) return 0;
  return cells->Get_Item(index - 1).Get_Col() + 1;
}

int32_t TXlsFile::ColToIndex(int32_t sheet, int32_t row, int32_t col) const {
  CheckRowAndCol(row, col);
  const TCellAndRowRecordList* cells = SheetAt(sheet).Cells->Cells(row - 1);
  if (!cells) return 0;
  int32_t index = 0;
  // The result of Find is not tested, so a column without a cell still yields the position Find
  // leaves in index, plus one. A return of 0 is thus reserved for a row without a cell list.
  cells->Find(col - 1, index);
  return index + 1;
}

// Here fully_inside stands between the two corners, while the sheet's method takes it last. The
// arguments must be reordered and not just passed through.
void TXlsFile::UnMergeAllCellsInRange(int32_t row1, int32_t col1, bool fully_inside, int32_t row2, int32_t col2) {
  CheckRectangle(row1, col1, row2, col2);
  current_sheet_->UnMergeAllCellsInRange(row1 - 1, col1 - 1, row2 - 1, col2 - 1, fully_inside);
}

// Start with position at 0 and call until a null range comes back. With two merged ranges the
// position goes 0, 1, 2, and the third call returns null without moving it. Merging or unmerging
// between calls can shift the entries under the position.
TXlsCellRange TXlsFile::CellMergedNext(int32_t& position) const {
  const int32_t count = Get_CellMergedListCount();
  if (position < 0 || position >= count) return TXlsCellRange::Null();
  return current_sheet_->CellMergedList(position++);
}

}  // namespace vl::xls
