#include "CellList.h"
#include "ColumnInfo.h"
#include "WbMessages.h"
#include "XlsFile.h"

namespace vl::xls {

namespace {

// Heights are unsigned 16-bit values, and at most the largest row height.
int32_t ClampedRowHeight(int32_t height) {
  return std::min(static_cast<int32_t>(static_cast<uint16_t>(height)), TWbConsts::Get_MaxRowHeight());
}

TXlsCellRange OneBased(const TXlsCellRange& range) {
  return TXlsCellRange::Create(range.Top + 1, range.Left + 1, range.Bottom + 1, range.Right + 1);
}

}  // namespace

void TXlsFile::CheckRowOpen(int32_t row) const {
  CheckOpen();
  TWbConsts::CheckRow(row);
}

void TXlsFile::CheckColOpen(int32_t col) const {
  CheckOpen();
  TWbConsts::CheckCol(col);
}

int32_t TXlsFile::GetRowHeight(int32_t row) const {
  CheckRowOpen(row);
  return current_sheet_->GetRowHeight(row - 1, false);
}

int32_t TXlsFile::GetRowHeight(int32_t sheet, int32_t row, bool hidden_is_zero) const {
  CheckRowOpen(row);
  return SheetAt(sheet).GetRowHeight(row - 1, hidden_is_zero);
}

void TXlsFile::SetRowHeight(int32_t row, int32_t height) {
  CheckRowOpen(row);
  current_sheet_->SetRowHeight(row - 1, ClampedRowHeight(height));
}

int32_t TXlsFile::GetColWidth(int32_t col, bool hidden_is_zero) const {
  CheckColOpen(col);
  return current_sheet_->GetColWidth(col - 1, hidden_is_zero);
}

int32_t TXlsFile::GetColWidth(int32_t sheet, int32_t col, bool hidden_is_zero) const {
  CheckColOpen(col);
  return SheetAt(sheet).GetColWidth(col - 1, hidden_is_zero);
}

void TXlsFile::SetColWidth(int32_t col, int32_t width) {
  CheckColOpen(col);
  // A column without settings already has the default width.
  if (!current_sheet_->HasCol(col - 1) && width == current_sheet_->ColInfo->Get_DefColWidth()) return;
  current_sheet_->SetColWidth(col - 1, width);
}

void TXlsFile::SetColWidth(int32_t first_col, int32_t last_col, int32_t width) {
  CheckColOpen(first_col);
  TWbConsts::CheckCol(last_col);
  current_sheet_->SetColWidth(first_col - 1, last_col - 1, width);
}

int32_t TXlsFile::DefaultRowHeightVisual(bool use_font) const { return CurrentSheet().VisualDefRowHeight(use_font); }

bool TXlsFile::GetRowHidden(int32_t row) const {
  CheckRowOpen(row);
  return current_sheet_->GetRowHidden(row - 1);
}

void TXlsFile::SetRowHidden(int32_t row, bool hidden) {
  CheckRowOpen(row);
  current_sheet_->SetRowHidden(row - 1, hidden);
}

bool TXlsFile::GetColHidden(int32_t col) const {
  CheckColOpen(col);
  return current_sheet_->GetColHidden(col - 1);
}

void TXlsFile::SetColHidden(int32_t col, bool hidden) {
  CheckColOpen(col);
  current_sheet_->SetColHidden(col - 1, hidden);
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

int32_t TXlsFile::GetRowOptions(int32_t row) const {
  CheckRowOpen(row);
  return current_sheet_->Cells->HasRow(row - 1) ? current_sheet_->GetRowOptions(row - 1) | 0x100 : 0;
}

void TXlsFile::SetRowOptions(int32_t row, int32_t options) {
  CheckRowOpen(row);
  current_sheet_->SetRowOptions(row - 1, options & 0xFF);
}

bool TXlsFile::IsEmptyRow(int32_t row) const {
  CheckRowOpen(row);
  return !current_sheet_->Cells->HasRow(row - 1);
}

int32_t TXlsFile::ColCountInRow(int32_t row) const {
  CheckRowOpen(row);
  const TCellAndRowRecordList* cells = current_sheet_->Cells->Cells(row - 1);
  return cells ? cells->Get_Count() : 0;
}

int32_t TXlsFile::ColFromIndex(int32_t row, int32_t index) const {
  CheckRowOpen(row);
  const TCellAndRowRecordList* cells = current_sheet_->Cells->Cells(row - 1);
  if (!cells || index < 1 || index > cells->Get_Count()) return 0;
  return cells->Get_Item(index - 1).Get_Col() + 1;
}

int32_t TXlsFile::ColToIndex(int32_t row, int32_t col) const {
  CheckRowAndCol(row, col);
  const TCellAndRowRecordList* cells = current_sheet_->Cells->Cells(row - 1);
  if (!cells) return 0;
  int32_t index = 0;
  cells->Find(col - 1, index);
  return index + 1;
}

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

TXlsCellRange TXlsFile::CellMergedList(int32_t index) const {
  CheckOpen();
  TExcelFile::CheckRange(index, 1, Get_CellMergedListCount(), WbParam::CellMergedIndex);
  return current_sheet_->CellMergedList(index - 1);
}

}  // namespace vl::xls
