#include "PageSetup.h"
#include "WbMessages.h"
#include "XlsFile.h"

namespace vl::xls {

bool TXlsFile::Get_IsXltTemplate() const {
  CheckLoaded();
  return workbook_->Get_IsXltTemplate();
}

void TXlsFile::Set_IsXltTemplate(bool value) {
  CheckLoaded();
  workbook_->Set_IsXltTemplate(value);
}

void TXlsFile::Set_ActiveSheet(int32_t sheet) {
  CheckOpen();
  TExcelFile::CheckRange(sheet, 1, Get_SheetCount(), WbParam::ActiveSheet);
  workbook_->Set_ActiveSheet(sheet - 1);
  SetActiveSheetNumber(sheet);
}

int32_t TXlsFile::Get_SheetCount() const { return workbook_->Globals().Get_SheetCount(); }

int32_t TXlsFile::Get_SheetCountVisible() const {
  int32_t visible = 0;
  for (int32_t i = 0; i < Get_SheetCount(); ++i)
    if (workbook_->Globals().GetSheetVisible(i) == TXlsSheetVisible::svVisible) ++visible;
  return visible;
}

UnicodeString TXlsFile::Get_SheetName() const {
  CheckLoaded();
  return workbook_->Globals().GetSheetName(active_sheet_ - 1);
}

void TXlsFile::Set_SheetName(const UnicodeString& name) {
  CheckLoaded();
  workbook_->Globals().SetSheetName(active_sheet_ - 1, name);
}

TXlsSheetVisible TXlsFile::Get_SheetVisible() const {
  CheckOpen();
  return workbook_->Globals().GetSheetVisible(active_sheet_ - 1);
}

void TXlsFile::Set_SheetVisible(TXlsSheetVisible visible) {
  CheckOpen();
  workbook_->Globals().SetSheetVisible(active_sheet_ - 1, visible);
}

int32_t TXlsFile::Get_SheetZoom() const { return CurrentSheet().Get_Zoom(); }

void TXlsFile::Set_SheetZoom(int32_t zoom) { CurrentSheet().Set_Zoom(zoom); }

int32_t TXlsFile::Get_FirstSheetVisible() const {
  CheckLoaded();
  return workbook_->Globals().GetFirstSheetVisible() + 1;
}

void TXlsFile::Set_FirstSheetVisible(int32_t sheet) {
  CheckLoaded();
  TExcelFile::CheckRange(sheet, 1, Get_SheetCount(), WbParam::FirstSheetVisible);
  workbook_->Globals().SetFirstSheetVisible(sheet - 1);
}

bool TXlsFile::Get_ShowGridLines() const { return CurrentSheet().Window->Window2().Get_ShowGridLines(); }

void TXlsFile::Set_ShowGridLines(bool value) { CurrentSheet().Window->Window2().Set_ShowGridLines(value); }

int32_t TXlsFile::Get_FormatCount() const {
  CheckLoaded();
  return workbook_->Globals().CellXF().Get_Count();
}

int32_t TXlsFile::Get_FontCount() const { return workbook_->Globals().Fonts().Get_Count(); }

TWbFont TXlsFile::Get_GetDefaultFont() const { return workbook_->Globals().GetDefaultFont(); }

int32_t TXlsFile::Get_StyleCount() const { return workbook_->Globals().Styles().Count(); }

int32_t TXlsFile::Get_RowCount() const { return CurrentSheet().Cells->Get_Count(); }

int32_t TXlsFile::Get_ColCount() const {
  const TSheet& sheet = CurrentSheet();
  return std::max(sheet.Cells->Get_ColCount(), sheet.ColInfo->Get_ColCount());
}

int32_t TXlsFile::Get_DefaultRowHeight() const { return CurrentSheet().Get_DefRowHeight(); }

void TXlsFile::Set_DefaultRowHeight(int32_t height) { CurrentSheet().Set_DefRowHeight(height); }

int32_t TXlsFile::Get_DefaultColWidth() const { return CurrentSheet().ColInfo->Get_DefColWidth(); }

void TXlsFile::Set_DefaultColWidth(int32_t width) { CurrentSheet().ColInfo->Set_DefColWidth(width); }

int32_t TXlsFile::Get_PrintScale() const {
  const int32_t scale = CurrentSheet().PageSetup->Setup->Get_Scale();
  return scale <= 0 ? 100 : scale;
}

void TXlsFile::Set_PrintScale(int32_t scale) { CurrentSheet().PageSetup->Setup->Set_Scale(scale); }

bool TXlsFile::Get_OptionsDates1904() const { return workbook_->Globals().Is1904; }

void TXlsFile::Set_OptionsDates1904(bool value) {
  CheckOpen();
  workbook_->Globals().Is1904 = value;
}

bool TXlsFile::Get_OptionsR1C1() const {
  CheckOpen();
  return workbook_->Get_R1C1();
}

void TXlsFile::Set_OptionsR1C1(bool value) {
  CheckOpen();
  workbook_->Set_R1C1(value);
}

void TXlsFile::Set_RecalcMode(int32_t mode) {
  if (workbook_->Sheets().Get_Count() > 0) TWbMessages::ThrowException(WbErr::feRecalcModeAfterOpen);
  recalc_mode_ = mode;
}

void TXlsFile::Set_NeedsRecalc(bool value) {
  needs_recalc_ = value;
  if (recalc_mode_ == 3 && value) Recalc();
}

void TXlsFile::Set_WidthCorrection(double value) {
  if (value > 0 && value < 2) width_correction_ = value;
}

void TXlsFile::Set_HeightCorrection(double value) {
  if (value > 0 && value < 2) height_correction_ = value;
}

void TXlsFile::Set_ScreenScaling(int32_t value) {
  TExcelFile::CheckRange(value, 100, 500, WbParam::ScreenScaling);
  screen_scaling_ = value;
}

}  // namespace vl::xls
