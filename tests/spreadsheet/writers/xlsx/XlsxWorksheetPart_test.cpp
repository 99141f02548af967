// The worksheet part and its print elements.
#include <gtest/gtest.h>

#include "CellRecords.h"
#include "SheetRecords.h"
#include "WbMessages.h"
#include "WbTrace.h"
#include "XlsxCellWriter.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;

namespace {

// Saves the whole workbook for each call, so a change made to the model between two calls shows up
// in the second text.
std::string Sheet(const IXlsxWorkbookSource& source, const std::string& name = "xl/worksheets/sheet1.xml") {
  return PartText(SaveEntries(source), name);
}

// The element's start tag with its attributes, or its whole text when it has content; empty when absent.
std::string ElementOf(const std::string& text, const std::string& name) {
  // The character after the name must be a space or ">", so that asking for "col" cannot stop at
  // "<cols>". A tag with a space after its name is preferred, even when a bare one stands earlier
  // in the text.
  const size_t start = text.find("<" + name + " ") != std::string::npos ? text.find("<" + name + " ") : text.find("<" + name + ">");
  if (start == std::string::npos) return {};
  const size_t close = text.find('>', start);
  // A self-closing tag has no end tag to look for, so the text ends at its own ">". This relies on
  // attribute values holding no raw ">".
  if (text[close - 1] == '/') return text.substr(start, close + 1 - start);
  // Takes the first end tag after the start, so an element nested in another of the same name
  // would cut the text short.
  const size_t end = text.find("</" + name + ">", start);
  // The 3 covers "</" and ">". For "cols" the end tag is 7 characters long, which is 4 + 3.
  return text.substr(start, end + name.size() + 3 - start);
}

// What the element writer writes inside the root of a part of its own.
std::string Fragment(const IXlsxWorkbookSource& source, const std::function<void(TXlsxRecordWriter&)>& write) {
  // The writer handed to the callback already stands inside the root element, so the callback can
  // write elements straight away.
  const std::string text = XlsxFragment([&](TOpenXmlWriter& writer) {
    TXlsxRecordWriter parts(writer, source);
    write(parts);
  });
  // Strips the root: 3 characters of "<c>" in front and 4 of "</c>" behind, 7 in all. The callback
  // must write something, because an empty root is collapsed to "<c />" and these offsets fit only
  // the open form.
  return text.substr(3, text.size() - 7);
}

// Reports itself as a chart sheet and is otherwise an ordinary worksheet. The writer's choice of
// part and elements can thus be tested without building a chart.
class TChartSheetDouble : public TWorkSheet {
 public:
  using TWorkSheet::TWorkSheet;
  TSheetType Get_SheetType() const override { return TSheetType::stChart; }
};

}  // namespace

// Even without cells the sheet needs a dimension, which falls back to A1, and an empty sheetData
// element. The optional collections must be left out altogether rather than written empty.
TEST(XlsxWorksheetPart, empty_sheet_has_the_required_elements_only) {
  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  const std::string text = Sheet(source);
  EXPECT_EQ(ElementOf(text, "dimension"), "<dimension ref=\"A1\" />");
  EXPECT_NE(ElementOf(text, "sheetViews").find("workbookViewId=\"0\""), std::string::npos) << text;
  EXPECT_EQ(ElementOf(text, "sheetFormatPr"), "<sheetFormatPr defaultColWidth=\"9.140625\" defaultRowHeight=\"15\" />");
  EXPECT_NE(text.find("<sheetData />"), std::string::npos);
  // The names are searched without a closing character, so that both a bare tag and one with
  // attributes would be caught.
  for (const char* absent : {"<cols", "<mergeCells", "<drawing", "<hyperlinks", "<rowBreaks"})
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
}

// Two sources feed one element: the extended record supplies published and the format-condition
// flag, while the filter mode comes from the sheet itself.
TEST(XlsxWorksheetPart, sheet_properties_carry_the_extended_sheet_flags_and_the_filter_mode) {
  auto workbook = Empty();
  TSheet& sheet = *workbook->Sheets().Get_Item(0);
  sheet.FilterMode = true;
  TBytes flags(40, 0);
  flags[21] = 0x01;  // not published, no format-condition calculation
  sheet.SheetExt = std::make_unique<TSheetExtRecord>(TSheetExtRecord::kId, flags);
  TXlsxModelSourceDouble source(*workbook, nullptr);
  const std::string properties = ElementOf(Sheet(source), "sheetPr");
  // This search fixes the order of the first two attributes directly after the tag name. The
  // filter mode is searched on its own, since other attributes may stand in between.
  EXPECT_NE(properties.find("<sheetPr published=\"0\" enableFormatConditionsCalculation=\"0\""), std::string::npos)
      << properties;
  EXPECT_NE(properties.find(" filterMode=\"1\""), std::string::npos) << properties;
}

// Model coordinates count from 0 and the written ones from 1. Row 11, column 27 becomes AB12: the
// 28th column is 1 * 26 + 2, hence A then B.
TEST(XlsxWorksheetPart, rows_columns_cells_and_merges) {
  auto workbook = Empty();
  TSheet& sheet = *workbook->Sheets().Get_Item(0);
  sheet.Cells->SetValue(11, 27, 5.0, -1);  // AB12
  sheet.Cells->SetValue(0, 0, 1.0, -1);
  // A height set explicitly to the default still marks the row as custom, but the ht attribute is
  // left out because the value matches the sheet default.
  sheet.SetRowHeight(0, sheet.Get_DefRowHeight());
  // Far above the largest height the file may carry; it comes out as 409.6.
  sheet.SetRowHeight(1, 9000);
  // Runs past the last column, so the written range must stop at 16384. The width is in 1/256 of a
  // character: 3000 / 256 = 11.71875.
  sheet.SetColWidth(16379, 19999, 3000);
  // 70000 / 256 would be about 273 characters, so the width is held at the limit of 255.
  sheet.SetColWidth(2, 2, 70000);
  // The arguments are first row, first column, last row, last column: (3, 1) is B4 and (4, 2) is
  // C5.
  sheet.MergeCells(3, 1, 4, 2);
  TXlsxModelSourceDouble source(*workbook, nullptr);
  const std::string text = Sheet(source);
  EXPECT_EQ(ElementOf(text, "dimension"), "<dimension ref=\"A1:AB12\" />");
  EXPECT_NE(text.find("<row r=\"1\" customHeight=\"1\"><c r=\"A1\"><v>1</v></c></row>"), std::string::npos) << text;
  EXPECT_NE(text.find("<row r=\"2\" ht=\"409.6\" customHeight=\"1\" />"), std::string::npos) << text;
  EXPECT_NE(text.find("<c r=\"AB12\"><v>5</v></c>"), std::string::npos);
  EXPECT_NE(text.find("<col min=\"3\" max=\"3\" width=\"255\" customWidth=\"1\" />"), std::string::npos) << text;
  EXPECT_NE(text.find("<col min=\"16380\" max=\"16384\" width=\"11.71875\" customWidth=\"1\" />"), std::string::npos);
  EXPECT_NE(text.find("<mergeCells><mergeCell ref=\"B4:C5\" /></mergeCells>"), std::string::npos);
  // Unlike the sheet calls above, CellReference takes numbers that already count from 1. Column
  // 16384 is the last one of the grid, XFD.
  EXPECT_EQ(TXlsxCellWriter::CellReference(12, 28), u"AB12");
  EXPECT_EQ(TXlsxCellWriter::CellReference(1, 16384), u"XFD1");
}

// A split of zero is omitted, and the active pane follows from which splits exist: rows alone give
// bottomLeft, columns alone topRight, both bottomRight. With 3 rows and 1 column frozen, the first
// free cell is in column B, row 4.
TEST(XlsxWorksheetPart, frozen_panes_start_their_panes_after_the_frozen_rows_and_columns_only) {
  const struct {
    int32_t Rows, Cols;
    const char* Pane;
  } cases[] = {
      {1, 0, "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\" />"},
      {0, 2, "<pane xSplit=\"2\" topLeftCell=\"C1\" activePane=\"topRight\" state=\"frozen\" />"},
      {3, 1, "<pane xSplit=\"1\" ySplit=\"3\" topLeftCell=\"B4\" activePane=\"bottomRight\" state=\"frozen\" />"},
  };
  for (const auto& c : cases) {
    // A new workbook for each case keeps the panes of the previous case from leaking in.
    auto workbook = Empty();
    workbook->Sheets().Get_Item(0)->FreezePanes(c.Rows, c.Cols);
    TXlsxModelSourceDouble source(*workbook, nullptr);
    EXPECT_EQ(ElementOf(Sheet(source), "pane"), c.Pane) << c.Rows << " " << c.Cols;
  }
}

TEST(XlsxWorksheetPart, default_width_runs_write_the_sheet_default_and_runs_past_the_grid_vanish) {
  auto workbook = Empty();
  TSheet& sheet = *workbook->Sheets().Get_Item(0);
  // Differs from 2340, the width a new sheet starts with (2340 / 256 = 9.140625), so the output
  // shows which of the two was used.
  sheet.ColInfo->Set_DefColWidth(3000);
  // The run holds the built-in default of 2340 but is written with the sheet's own default, 3000 /
  // 256 = 11.71875, and without customWidth. The 0x01 option comes out as hidden, and columns 4 to
  // 5 become 5 to 6.
  sheet.ColInfo->AddCol(std::make_unique<TColInfo>(4, 5, 2340, 0, 0x01, true));
  // Starts at index 16384, one past the last column (16383), so nothing of this run is left to
  // write.
  sheet.ColInfo->AddCol(std::make_unique<TColInfo>(16384, 16390, 3000, 0, 0, true));
  TXlsxModelSourceDouble source(*workbook, nullptr);
  const std::string cols = ElementOf(Sheet(source), "cols");
  EXPECT_EQ(cols, "<cols><col min=\"5\" max=\"6\" width=\"11.71875\" hidden=\"1\" /></cols>");
}

// Each link uses up a relationship number, even one that needs no relationship. With three links,
// the middle one gets flId2 and the printer settings get flId4.
TEST(XlsxWorksheetPart, hyperlinks_number_before_printer_settings) {
  auto workbook = Empty();
  TSheet& sheet = *workbook->Sheets().Get_Item(0);
  sheet.Set_PrinterDriverSettings(TBytes{1, 2, 3, 4});
  TXlsxModelSourceDouble source(*workbook, nullptr);
  // The three links cover a place inside the workbook, a network path and a link with no target at
  // all. Only the network path needs a relationship; the last one is still written, with nothing
  // but its range.
  source.extras[0].Hyperlinks = {{TXlsCellRange::Create(0, 0, 0, 0), 3, u"", u"Sheet1!B2", u"", u""},
                                 {TXlsCellRange::Create(1, 0, 1, 1), 2, u"server/share", u"", u"tip", u"shown"},
                                 {TXlsCellRange::Create(2, 0, 2, 0), 0, u"", u"", u"", u""}};
  const TEntries entries = SaveEntries(source);
  const std::string text = PartText(entries, "xl/worksheets/sheet1.xml");
  EXPECT_EQ(ElementOf(text, "hyperlinks"),
            "<hyperlinks><hyperlink ref=\"A1\" location=\"Sheet1!B2\" />"
            "<hyperlink ref=\"A2:B2\" r:id=\"flId2\" tooltip=\"tip\" display=\"shown\" />"
            "<hyperlink ref=\"A3\" /></hyperlinks>");
  EXPECT_NE(ElementOf(text, "pageSetup").find("r:id=\"flId4\""), std::string::npos) << text;
  const std::string rels = PartText(entries, "xl/worksheets/_rels/sheet1.xml.rels");
  EXPECT_NE(rels.find("Id=\"flId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
                      "Target=\"file:///server/share\" TargetMode=\"External\""),
            std::string::npos)
      << rels;
  // The target is relative to the folder of the sheet part, so it has to step up out of worksheets
  // first.
  EXPECT_NE(rels.find("Target=\"../printerSettings/printerSettings1.bin\""), std::string::npos) << rels;
  for (const auto& [name, bytes] : entries)
    if (name == "xl/printerSettings/printerSettings1.bin") EXPECT_EQ(bytes, std::string("\x01\x02\x03\x04", 4));
}

// Sheet order after the setup is unsupported, chart, worksheet, dialog. The unsupported sheet gets
// no part of its own but keeps relationship number 1, so the chart is flId2 and the worksheet
// flId3, while part names count separately per kind.
TEST(XlsxWorksheetPart, chart_and_dialog_sheets_have_no_cell_elements_and_unsupported_sheets_keep_their_number) {
  auto workbook = Empty();
  workbook->InsertSheets(-1, nullptr, 3, 1);
  TSheet& dialog = *workbook->Sheets().Get_Item(3);
  dialog.SheetGlobals->WsBool.Dialog = true;
  dialog.Set_CodeName(u"Dialog1");
  // The data holds two little-endian 16-bit numbers, row 4 and column 1 counted from 0, which
  // gives the syncRef B5.
  dialog.SheetGlobals->Sync = std::make_unique<TxBaseRecord>(0x0097, TBytes{4, 0, 1, 0});
  TWorkbookGlobals& globals = workbook->Globals();
  workbook->Sheets().Set_Item(0, std::make_unique<TUnsupportedSheet>(globals, TSheet::NewGuid()));
  workbook->Sheets().Set_Item(1, std::make_unique<TChartSheetDouble>(globals, TSheet::NewGuid()));
  // The two sheets put in by hand replace ones that InsertSheets or Empty had set up, so their
  // required records are added before saving.
  for (int32_t i = 0; i < 2; ++i) workbook->Sheets().Get_Item(i)->EnsureRequiredRecords();
  globals.Set_ActiveSheet(2);
  TXlsxModelSourceDouble source(*workbook, nullptr);
  const TEntries entries = SaveEntries(source);
  const std::string chart = PartText(entries, "xl/chartsheets/sheet1.xml");
  // Stops the test here, because every absence check below would pass on an empty text.
  ASSERT_FALSE(chart.empty());
  for (const char* absent : {"<dimension", "<sheetFormatPr", "<cols", "<sheetData", "topLeftCell"})
    EXPECT_EQ(chart.find(absent), std::string::npos) << absent;
  const std::string dialog_text = PartText(entries, "xl/dialogsheets/sheet1.xml");
  // The exact element also shows that the code name set above is not written for a dialog sheet.
  EXPECT_NE(dialog_text.find("<sheetPr syncRef=\"B5\" />"), std::string::npos) << dialog_text;
  EXPECT_NE(dialog_text.find("<sheetFormatPr "), std::string::npos);
  for (const char* absent : {"<sheetData", "<dimension", "codeName"})
    EXPECT_EQ(dialog_text.find(absent), std::string::npos) << absent;
  const std::string rels = PartText(entries, "xl/_rels/workbook.xml.rels");
  EXPECT_NE(rels.find("Id=\"flId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet\" "
                      "Target=\"chartsheets/sheet1.xml\""),
            std::string::npos)
      << rels;
  EXPECT_NE(rels.find("Id=\"flId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                      "Target=\"worksheets/sheet1.xml\""),
            std::string::npos);
}

// Attributes that hold their default value are left out, so each expected text shows just what
// differs from the defaults.
TEST(XlsxPageSetup, attributes_follow_the_setup_record) {
  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  // Paper 1, scale 100, fit 1 by 1 and one copy are all defaults and never appear below. Only the
  // options and the resolution vary.
  auto with = [](int32_t options, int32_t resolution) {
    TPageSetup setup;
    setup.Setup->InitPrintOptions();
    setup.Setup->Set_PaperSize(1);
    setup.Setup->Set_Scale(100);
    setup.Setup->Set_FitWidth(1);
    setup.Setup->Set_FitHeight(1);
    setup.Setup->Set_Copies(1);
    setup.Setup->Set_HPrintRes(resolution);
    setup.Setup->Set_VPrintRes(resolution);
    setup.Setup->SetPrintOptions(options);
    return setup;
  };
  auto page_setup = [&](const TPageSetup& setup) {
    return Fragment(source, [&](TXlsxRecordWriter& parts) {
      int32_t relationship = 0;
      parts.WritePageSetup(false, &setup, relationship);
    });
  };
  // A resolution of 600 counts as the default and is omitted, whereas 300 is written for both
  // directions.
  EXPECT_EQ(page_setup(with(TSetupRecord::kPortrait, 600)), "<pageSetup orientation=\"portrait\" />");
  // Orientation has no bit of its own for landscape: without the portrait bit the page is
  // landscape.
  EXPECT_EQ(page_setup(with(0, 300)), "<pageSetup orientation=\"landscape\" horizontalDpi=\"300\" verticalDpi=\"300\" />");
  EXPECT_EQ(page_setup(with(TSetupRecord::kPortrait | 0x0800, 600)), "<pageSetup orientation=\"portrait\" errors=\"dash\" />");
  // Once the print options are marked as not initialised, paper size, orientation and resolution
  // are ignored, although 9 and 300 would otherwise be written.
  TPageSetup not_initialised = with(0, 300);
  not_initialised.Setup->Set_PaperSize(9);
  not_initialised.Setup->UnInitPrintOptions();
  EXPECT_EQ(page_setup(not_initialised), "<pageSetup usePrinterDefaults=\"0\" />");
}

TEST(XlsxPageSetup, header_footer_writes_odd_texts_when_set_and_first_and_even_always) {
  auto workbook = Empty();
  TXlsxModelSourceDouble source(*workbook, nullptr);
  auto header_footer = [&](const THeaderAndFooter& texts) {
    TPageSetup setup;
    setup.HeaderAndFooter = texts;
    return Fragment(source, [&](TXlsxRecordWriter& parts) { parts.WriteHeaderFooter(&setup); });
  };
  THeaderAndFooter texts;
  // Both flags are true by default in the file format, so setting them keeps their attributes out
  // of the expected text.
  texts.ScaleWithDoc = texts.AlignWithMargins = true;
  texts.DefaultFooter = u"&CSeite &P";
  EXPECT_EQ(header_footer(texts), "<headerFooter><oddFooter>&amp;CSeite &amp;P</oddFooter></headerFooter>");
  texts.DefaultFooter.clear();
  // With a different first page, both first-page elements are written even though they are empty,
  // while the cleared odd footer disappears.
  texts.DifferentFirst = true;
  EXPECT_EQ(header_footer(texts), "<headerFooter differentFirst=\"1\"><firstHeader /><firstFooter /></headerFooter>");
}

TEST(XlsxPageSetup, breaks_and_margins) {
  auto workbook = Empty();
  TSheet& sheet = *workbook->Sheets().Get_Item(0);
  // The row numbers are written unchanged as break ids, and 16383 is the last column counted from
  // 0.
  for (int32_t row : {10, 20, 30}) sheet.SheetGlobals->HPageBreaks.AddBreak(row, 0, 16383);
  TXlsxModelSourceDouble source(*workbook, nullptr);
  const std::string text = Sheet(source);
  EXPECT_EQ(ElementOf(text, "rowBreaks"),
            "<rowBreaks count=\"3\" manualBreakCount=\"3\"><brk id=\"10\" max=\"16383\" man=\"1\" />"
            "<brk id=\"20\" max=\"16383\" man=\"1\" /><brk id=\"30\" max=\"16383\" man=\"1\" /></rowBreaks>");
  EXPECT_NE(ElementOf(text, "pageMargins").find("left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\""), std::string::npos)
      << text;
  // One negative margin suppresses the whole element, not just its own attribute.
  sheet.PageSetup->LeftMargin = -1;
  EXPECT_EQ(ElementOf(Sheet(source), "pageMargins"), "");
}

// The same overfull sheet is saved twice; error_actions alone decides whether the save fails or
// only reports.
TEST(XlsxPageSetup, too_many_breaks_raise_with_the_first_error_action_and_are_traced_otherwise) {
  auto workbook = Empty();
  TSheet& sheet = *workbook->Sheets().Get_Item(0);
  for (int32_t row = 1; row <= TBasePageBreakList::kMaxBreaks + 1; ++row) sheet.SheetGlobals->HPageBreaks.AddBreak(row, 0, 0);
  TXlsxModelSourceDouble source(*workbook, nullptr);
  source.error_actions = 1;
  ExpectRaised([&] { SaveEntries(source); }, 36, {"Too many manual Page breaks"});
  source.error_actions = 0;
  int32_t traced = 0;
  // Counts just this kind of message, so other traces during the save cannot disturb the result.
  TDudiDurTrace::Set_Listener([&](const TDudiDurErrorInfo& info) { traced += info.Kind == DudiDurError::fceXlsTooManyPageBreaks; });
  const std::string breaks = ElementOf(Sheet(source), "rowBreaks");
  // The listener is shared by the whole program and refers to a local variable, so it must be
  // removed before this test returns.
  TDudiDurTrace::Set_Listener(nullptr);
  // One report for the whole list, not one per surplus break, and the breaks element is still
  // written.
  EXPECT_EQ(traced, 1);
  EXPECT_NE(breaks.find("count=\"1027\""), std::string::npos);
}
