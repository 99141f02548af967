#pragma once
// The rows and cells of a sheet's data, streamed from the cell store into the part writer.
#include <cstdint>

#include "KV_Strings.h"

namespace vl::xls {

class TOpenXmlWriter;
class TSheet;
class TCellList;
class TCellAndRowRecordList;
class TCell;
class IWorkbookFonts;

class TXlsxCellWriter {
 public:
  // Nothing for a row index without a row record.
  static void WriteRow(TOpenXmlWriter& writer, const TSheet& sheet, const TCellList& cells, const IWorkbookFonts* fonts,
                       int32_t row);
  static void WriteCells(TOpenXmlWriter& writer, int32_t row, const TCellAndRowRecordList& row_cells,
                         const IWorkbookFonts* fonts);
  static void WriteCell(TOpenXmlWriter& writer, int32_t row, const TCell& cell, const IWorkbookFonts* fonts);
  // "A" to "XFD" for the 1-based column, then the 1-based row.
  static UnicodeString CellReference(int32_t row, int32_t col);
};

}  // namespace vl::xls
