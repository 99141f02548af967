/*
 * Tells dialog sheets from worksheets by a sheet flag, and writes a sheet's Pocket Excel records
 * in sequence between its BOF and EOF.
 */
#include "Worksheet.h"

namespace vl::xls {

TSheetType TWorkSheet::Get_SheetType() const {
  return SheetGlobals && SheetGlobals->WsBool.Dialog ? TSheetType::stDialog : TSheetType::stWorksheet;
}

void TWorkSheet::SaveToPxl(TPxlStream& stream, TPxlSaveData& save) const {
  CheckLoaded();
  Get_sBOF()->SaveToPxl(stream, 0, save);
  SheetGlobals->SaveToPxl(stream, save);
  TDefColWidthRecord::SaveToPxl(stream, ColInfo->DefaultWidthChars());
  // Rows without a cell list are skipped, but the others keep their own row number.
  for (int32_t row = 0; row < Cells->Get_Count(); ++row)
    if (const TBaseRowColRecordList* cells = Cells->Get_Item(row)) cells->SaveToPxl(stream, row);
  Window->SaveToPxl(stream, save);
  Get_sEOF()->SaveToPxl(stream, 0, save);
}

}  // namespace vl::xls
