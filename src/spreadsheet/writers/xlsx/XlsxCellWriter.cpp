/*
 * Turns one row record and its cells into a row element with nested c elements. WriteRow emits the
 * row's attributes, then hands the cells to WriteCells, which calls WriteCell for each in list
 * order; the cell writes its own content. Stored rows and columns count from 0, while the
 * references written count from 1.
 */
#include "XlsxCellWriter.h"

#include <algorithm>

#include "CellList.h"
#include "CellRecords.h"
#include "OpenXmlWriter.h"
#include "Sheet.h"

namespace vl::xls {

namespace {
constexpr int32_t kMaxRowHeight = 8192;  // twips
}  // namespace

// Letters and digits come out last first, so both are buffered and copied back in reverse.
UnicodeString TXlsxCellWriter::CellReference(int32_t row, int32_t col) {
  char16_t text[16];
  size_t length = 0;
  char16_t letters[4];
  size_t count = 0;
  // Column letters have no zero digit, hence the minus one: column 28 gives B, then 27 / 26 = 1
  // gives A, so AB; column 26 gives Z alone.
  for (int32_t rest = col; rest > 0 && count < 4; rest = (rest - 1) / 26)
    letters[count++] = static_cast<char16_t>(u'A' + (rest - 1) % 26);
  while (count > 0) text[length++] = letters[--count];
  char16_t digits[12];
  size_t digit_count = 0;
  // The digit_count test lets row 0 still yield one digit.
  for (uint32_t rest = static_cast<uint32_t>(row); digit_count == 0 || rest > 0; rest /= 10)
    digits[digit_count++] = static_cast<char16_t>(u'0' + rest % 10);
  while (digit_count > 0) text[length++] = digits[--digit_count];
  return UnicodeString(text, length);
}

void TXlsxCellWriter::WriteRow(TOpenXmlWriter& writer, const TSheet& sheet, const TCellList& cells,
                               const IWorkbookFonts* fonts, int32_t row) {
  const TRowRecord* record = cells.RowRecord(row);
  if (!record) return;
  writer.WriteStartElement(u"row", false);
  writer.WriteAtt(u"r", row + 1);
  if (record->IsFormatted() && record->Get_XF() != 0) writer.WriteAtt(u"s", record->Get_XF());
  writer.WriteAtt(u"customFormat", record->IsFormatted(), false);
  // Twips become points: 300 gives 15, and anything above 8192 is written as 409.6.
  if (record->Height() != sheet.Get_DefRowHeight())
    writer.WriteAtt(u"ht", std::min<int32_t>(record->Height(), kMaxRowHeight) / 20.0);
  writer.WriteAtt(u"customHeight", !record->IsAutoHeight(), false);
  writer.WriteAtt(u"collapsed", record->IsCollapsed(), false);
  writer.WriteAtt(u"hidden", record->IsHidden(), false);
  if (record->GetRowOutlineLevel() > 0) writer.WriteAtt(u"outlineLevel", record->GetRowOutlineLevel());
  writer.WriteAtt(u"ph", record->Phonetic(), false);
  writer.WriteAtt(u"thickTop", record->ThickTop(), false);
  writer.WriteAtt(u"thickBot", record->ThickBottom(), false);
  // The row's attributes must all be written before the first child element starts.
  WriteCells(writer, row, *cells.Cells(row), fonts);
  writer.WriteFutureStorage(&record->FutureStorage());
  writer.WriteEndElement();
}

void TXlsxCellWriter::WriteCells(TOpenXmlWriter& writer, int32_t row, const TCellAndRowRecordList& row_cells,
                                 const IWorkbookFonts* fonts) {
  for (int32_t i = 0; i < row_cells.Get_Count(); ++i) WriteCell(writer, row, row_cells.Get_Item(i), fonts);
}

void TXlsxCellWriter::WriteCell(TOpenXmlWriter& writer, int32_t row, const TCell& cell, const IWorkbookFonts* fonts) {
  writer.WriteStartElement(u"c", false);
  writer.WriteAtt(u"r", CellReference(row + 1, cell.Get_Col() + 1));
  if (cell.Get_XF() != 0) writer.WriteAtt(u"s", cell.Get_XF());
  cell.SaveToXlsx(writer, fonts);
  writer.WriteEndElement();
}

}  // namespace vl::xls
