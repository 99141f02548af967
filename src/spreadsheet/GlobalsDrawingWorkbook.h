#pragma once
// The workbook globals as the drawing layer's formulas read them: sheets by the extern-sheet entries of
// the workbook's references, and names by their 1-based index.
#include "UDrawingWorkbook.h"

namespace vl::xls {

class TWorkbookGlobals;

class TGlobalsDrawingWorkbook : public IDrawingWorkbook {
 public:
  explicit TGlobalsDrawingWorkbook(TWorkbookGlobals& globals) : globals_(globals) {}
  int32_t Get_SheetCount() const override;
  UnicodeString GetSheetName(int32_t sheet) const override;
  // The entry is added when the workbook has none for the sheet; feSheetNotFound for a sheet it lacks.
  int32_t GetExternSheet(const UnicodeString& sheet_name) override;
  int32_t GetSheetOfExternSheet(int32_t extern_sheet) const override;
  bool IsExternalWorkbook(int32_t extern_sheet) const override;
  bool GetNamedRange(int32_t name_index, int32_t& top, int32_t& left, int32_t& bottom, int32_t& right,
                     int32_t& sheet) const override;
  // Another book's name as "[link]!name", an add-in function by its name alone.
  UnicodeString GetNameText(int32_t name_index, int32_t extern_sheet) const override;
  int32_t FindName(const UnicodeString& name) const override;
  int32_t AddMacroName(const UnicodeString& name, int32_t& extern_sheet) override;
  uint32_t GetLongColorPalette(int32_t index, uint32_t default_color) const override;

 private:
  TWorkbookGlobals& globals_;
};

}  // namespace vl::xls
