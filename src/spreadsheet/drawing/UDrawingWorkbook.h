#pragma once
// What the drawing layer reads of its workbook: the palette, the sheets and the external-sheet table
// through which formulas name other sheets, and the defined names they refer to.
#include <cstdint>

#include "KV_Strings.h"

namespace vl::xls {

class IDrawingWorkbook {
 public:
  virtual ~IDrawingWorkbook() = default;
  virtual int32_t Get_SheetCount() const = 0;
  virtual UnicodeString GetSheetName(int32_t sheet) const = 0;  // 1-based
  // The external-sheet index under which this workbook's formulas refer to the sheet.
  virtual int32_t GetExternSheet(const UnicodeString& sheet_name) = 0;
  // The 1-based sheet of an external-sheet index; 0 or less for a sheet of another workbook.
  virtual int32_t GetSheetOfExternSheet(int32_t extern_sheet) const = 0;
  virtual bool IsExternalWorkbook(int32_t extern_sheet) const = 0;
  // The first and last cell (1-based) of a defined name, by its 1-based index; false when it has none.
  virtual bool GetNamedRange(int32_t name_index, int32_t& top, int32_t& left, int32_t& bottom, int32_t& right,
                             int32_t& sheet) const = 0;
  // A name of this workbook; reached through an extern-sheet entry (-1: none), one of another book or an
  // add-in function.
  virtual UnicodeString GetNameText(int32_t name_index, int32_t extern_sheet) const = 0;
  // The 1-based index of a workbook-level name, found ignoring case; 0 when there is none.
  virtual int32_t FindName(const UnicodeString& name) const = 0;
  // The workbook-level name a macro runs by, added blank when the workbook has none, and the extern-sheet
  // entry through which the workbook reaches its own names; 0 for a text that cannot be a name.
  virtual int32_t AddMacroName(const UnicodeString& name, int32_t& extern_sheet) = 0;
  // The 24-bit colour (red in the low byte) of palette entry 0 to 55; the default for another index.
  virtual uint32_t GetLongColorPalette(int32_t index, uint32_t default_color) const = 0;
};

}  // namespace vl::xls
