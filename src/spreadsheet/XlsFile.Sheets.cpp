#include "WbMessages.h"
#include "XlsFile.h"

namespace vl::xls {

int32_t TXlsFile::GetSheetIndex(const UnicodeString& name, bool raise_when_missing) const {
  CheckLoaded();
  int32_t index = -1;
  if (workbook_->FindSheet(name, index)) return index + 1;
  if (raise_when_missing) TWbMessages::ThrowException(WbErr::feSheetNotFound, {name});
  return -1;
}

UnicodeString TXlsFile::GetSheetName(int32_t sheet) const {
  TExcelFile::CheckRange(sheet, 1, Get_SheetCount(), WbParam::ActiveSheet);
  return workbook_->Globals().GetSheetName(sheet - 1);
}

TXlsSheetVisible TXlsFile::GetSheetVisible(int32_t sheet) const {
  CheckOpen();
  CheckSheet(sheet);
  return workbook_->Globals().GetSheetVisible(sheet - 1);
}

TSheetType TXlsFile::GetSheetType(int32_t sheet) const {
  CheckOpen();
  CheckSheet(sheet);
  return workbook_->SheetType(sheet - 1);
}

void TXlsFile::InsertAndCopySheets(int32_t copy_from, int32_t insert_before, int32_t count, TExcelFile* source) {
  CheckOpen();
  auto* other = dynamic_cast<TXlsFile*>(source);
  if (other == this) other = nullptr;
  const int32_t sheets = Get_SheetCount();
  TExcelFile::CheckRange(copy_from, 0, other ? other->Get_SheetCount() : sheets, WbParam::SheetFrom);
  TExcelFile::CheckRange(insert_before, 1, sheets + 1, WbParam::SheetDest);
  TExcelFile::CheckRange(count, 1, kMaxSheetCount - sheets, WbParam::SheetCount);
  needs_recalc_ = true;
  workbook_->InsertSheets(copy_from - 1, other ? other->workbook_.get() : nullptr, count, insert_before - 1);
  Set_ActiveSheet(active_sheet_);
}

void TXlsFile::ClearSheet() {
  CheckOpen();
  needs_recalc_ = true;
  workbook_->Sheets().Set_Item(active_sheet_ - 1, current_sheet_->ClearValues());
  SetActiveSheetNumber(active_sheet_);
}

void TXlsFile::DeleteSheet(int32_t count) {
  CheckOpen();
  if (count >= Get_SheetCount()) XlsMessages::ThrowException(XlsErr::xeNoVisibleSheets);
  needs_recalc_ = true;
  workbook_->DeleteSheets(active_sheet_ - 1, count);
  if (active_sheet_ > Get_SheetCount())
    Set_ActiveSheet(Get_SheetCount());
  else
    SetActiveSheetNumber(active_sheet_);
}

bool TXlsFile::GetSheetSelected(int32_t sheet) const { return SheetAt(sheet).Get_Selected(); }

void TXlsFile::SetSheetSelected(int32_t sheet, bool selected) { SheetAt(sheet).Set_Selected(selected); }

}  // namespace vl::xls
