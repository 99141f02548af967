#pragma once
// Workbooks the model tests fill: every kind of cell value, merged ranges, column runs, frozen panes,
// page breaks, and further sheets, one of them hidden; with their expected cell texts.
#include <memory>
#include <string>
#include <vector>

#include "EmptyWorkbook.h"
#include "Workbook.h"

namespace vl::xls::fixture {

// A cell XF of the format, found or added.
inline int32_t CellFormatOf(TWorkbookGlobals& globals, const TWbFormat& format) {
  auto record = std::make_unique<TXFRecord>(format, false, globals, true);
  int32_t position = -1;
  if (globals.CellXF().FindFormat(*record, position)) return position;
  globals.CellXF().Add(std::move(record));
  return globals.CellXF().Get_Count() - 1;
}

struct TSampleCell {
  int32_t Sheet, Row, Col;
  TCellValue Value;
  std::string Text;  // as LibreOffice's CSV export shows it: Booleans in the General format as numbers
  bool Bold = false;
};

inline std::vector<TSampleCell> SampleCells() {
  TRTFRunList runs{TRTFRun::Create(2, TWbFont::Create(u"Courier New", 240, {}, TWbFontStyles::Of({TWbFontStyle::Bold}),
                                                      TWbUnderline::None, 0, 0, TFontScheme::None))};
  return {
      {0, 0, 0, TCellValue(42), "42"},
      {0, 0, 1, TCellValue(-1.5), "-1.5"},
      {0, 0, 2, TCellValue(123456789.25), "123456789.25"},
      {0, 0, 3, TCellValue(1e300), "1E+300"},
      {0, 1, 0, TCellValue(u"shared"), "shared"},
      {0, 2, 0, TCellValue(u"shared"), "shared"},
      {0, 1, 1, TCellValue(TRichString(u"rich text", runs)), "rich text"},
      {0, 1, 2, TCellValue(u"caf\u00E9 \u20AC"), "caf\xC3\xA9 \xE2\x82\xAC"},
      {0, 2, 1, TCellValue(true), "1"},
      {0, 2, 2, TCellValue(false), "0"},
      {0, 3, 0, TCellValue(TWbFormulaErrorValue::ErrDiv0), "#DIV/0!"},
      {0, 3, 1, TCellValue(TWbFormulaErrorValue::ErrNA), "#N/A"},
      {0, 5, 0, TCellValue(u"merged"), "merged"},
      {0, 4, 3, TCellValue(7), "7", true},
      {1, 0, 0, TCellValue(u"second"), "second"},
      {1, 10, 4, TCellValue(0.125), "0.125"},
      {2, 0, 0, TCellValue(u"hidden"), "hidden"},
  };
}

// Sheet1 (from the template), Sheet2 and the hidden Sheet3, filled with SampleCells.
inline std::unique_ptr<TWorkbook> FilledWorkbook(TExcelFileFormat generation, const TWorkbookFileSettings* settings) {
  auto workbook = TWorkbook::CreateEmpty(generation, settings);
  workbook->InsertSheets(-1, nullptr, 2, 1);
  TWorkbookGlobals& globals = workbook->Globals();
  globals.SetSheetVisible(2, TXlsSheetVisible::svHidden);
  TWbFormat bold = globals.GetCellFormat(0);
  bold.Font.Style = TWbFontStyles::Of({TWbFontStyle::Bold});
  const int32_t bold_xf = CellFormatOf(globals, bold);
  for (const TSampleCell& cell : SampleCells())
    workbook->Sheets().Get_Item(cell.Sheet)->Cells->SetValue(cell.Row, cell.Col, cell.Value, cell.Bold ? bold_xf : 0);
  TSheet& first = *workbook->Sheets().Get_Item(0);
  first.Cells->SetFormat(6, 2, bold_xf);  // a blank with a format
  first.MergeCells(5, 0, 6, 1);
  first.SetColWidth(1, 3, 5000);
  first.SetColWidth(7, 7, 1200);
  first.FreezePanes(1, 0);
  first.SheetGlobals->HPageBreaks.AddBreak(20, 0, 255);
  first.SheetGlobals->VPageBreaks.AddBreak(5, 0, 65535);
  return workbook;
}

}  // namespace vl::xls::fixture
