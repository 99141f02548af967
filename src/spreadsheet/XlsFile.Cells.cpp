#include "CellList.h"
#include "WbMessages.h"
#include "XlsFile.h"

namespace vl::xls {

TCellValue TXlsFile::GetCellValue(int32_t row, int32_t col, int32_t& xf) const {
  CheckRowAndCol(row, col);
  TCellValue value;
  current_sheet_->Cells->GetValue(row - 1, col - 1, xf, value);
  return value;
}

TCellValue TXlsFile::GetCellValue(int32_t sheet, int32_t row, int32_t col, int32_t& xf) const {
  CheckRowAndCol(row, col);
  TCellValue value;
  SheetAt(sheet).Cells->GetValue(row - 1, col - 1, xf, value);
  return value;
}

void TXlsFile::SetCellValue(int32_t row, int32_t col, const TCellValue& value, int32_t xf) {
  CheckRowAndCol(row, col);
  needs_recalc_ = true;
  current_sheet_->Cells->SetValue(row - 1, col - 1, value, xf);
}

void TXlsFile::SetCellValue(int32_t sheet, int32_t row, int32_t col, const TCellValue& value, int32_t xf) {
  CheckRowAndCol(row, col);
  TSheet& target = SheetAt(sheet);
  needs_recalc_ = true;
  target.Cells->SetValue(row - 1, col - 1, value, xf);
}

}  // namespace vl::xls
