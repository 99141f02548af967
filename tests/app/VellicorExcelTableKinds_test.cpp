// The kinds of table a page holds, set by LibreOffice into PDF between paragraphs and converted in
// tables mode: a table without rules, one aligned by tab stops, spanned header cells, a table across a
// page break, shaded rows without rules, a table flowing through two text columns, a table turned on
// its page, a page shown turned (qpdf sets its rotation), a table in running text without a gap, cells
// of several lines, two statistical tables, figures with superscript marks, inner columns under
// outer ones without rules and header cells of two lines without rules; and generated pages of the
// kinds report generators draw. Every source row comes back on a sheet row, cell by cell, and the
// paragraphs stay out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ProgramFixture.h"
#include "TestSupport.h"
#include "export/excel/ExcelWorkbookReader.h"
#include "export/excel/TableKindPdfs.h"
#include "export/excel/TaggedTablePdfs.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

const char* const kParagraph =
    "The quarterly figures below were gathered from every branch office and checked by the accounts "
    "department before they were sent to the board for its meeting.";

const char* const kCellStyles =
    "<style:style style:name=\"Tbl\" style:family=\"table\"><style:table-properties style:width=\"14cm\" "
    "table:align=\"left\"/></style:style>"
    "<style:style style:name=\"Narrow\" style:family=\"table\"><style:table-properties style:width=\"7cm\" "
    "table:align=\"left\"/></style:style>"
    "<style:style style:name=\"Ruled\" style:family=\"table-cell\"><style:table-cell-properties "
    "fo:border=\"0.5pt solid #000000\" fo:padding=\"0.1cm\"/></style:style>"
    "<style:style style:name=\"Plain\" style:family=\"table-cell\"><style:table-cell-properties fo:border=\"none\" "
    "fo:padding=\"0.1cm\"/></style:style>"
    "<style:style style:name=\"Shaded\" style:family=\"table-cell\"><style:table-cell-properties "
    "fo:border=\"none\" fo:background-color=\"#d9d9d9\" fo:padding=\"0.1cm\"/></style:style>"
    "<style:style style:name=\"Tabs\" style:family=\"paragraph\"><style:paragraph-properties><style:tab-stops>"
    "<style:tab-stop style:position=\"4cm\"/><style:tab-stop style:position=\"9cm\" style:type=\"right\"/>"
    "<style:tab-stop style:position=\"13cm\" style:type=\"right\"/></style:tab-stops></style:paragraph-properties>"
    "</style:style>"
    "<style:style style:name=\"TwoColumns\" style:family=\"section\"><style:section-properties><style:columns "
    "fo:column-count=\"2\" fo:column-gap=\"1cm\"/></style:section-properties></style:style>"
    "<style:style style:name=\"Sup\" style:family=\"text\"><style:text-properties style:text-position=\"super 58%\"/>"
    "</style:style>"
    "<style:style style:name=\"Small\" style:family=\"text\"><style:text-properties fo:font-size=\"8pt\"/>"
    "</style:style>"
    "<style:style style:name=\"Half\" style:family=\"table\"><style:table-properties style:width=\"9cm\" "
    "table:align=\"left\"/></style:style>"
    "<style:style style:name=\"Wide\" style:family=\"table\"><style:table-properties style:width=\"16cm\" "
    "table:align=\"left\"/></style:style>";

// The cell style of a row: every other row shaded when AShaded; with ASpanStyle every cell's text
// stands in a span of that text style.
std::string TableXml(const TSourceTable& ATable, const std::string& ATableStyle, const std::string& ACellStyle,
                     int AHeaderRows = 0, bool AShaded = false, const std::string& ASpanStyle = {}) {
  size_t columns = 0;
  for (const TSourceCell& cell : ATable.front()) columns += static_cast<size_t>(cell.Span);
  std::string xml = "<table:table xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                    "table:style-name=\"" + ATableStyle + "\"><table:table-column table:number-columns-repeated=\"" +
                    std::to_string(columns) + "\"/>";
  for (size_t r = 0; r < ATable.size(); ++r) {
    if (AHeaderRows > 0 && r == 0) xml += "<table:table-header-rows>";
    xml += "<table:table-row>";
    const std::string style = AShaded && r % 2 == 1 ? "Shaded" : ACellStyle;
    for (const TSourceCell& cell : ATable[r]) {
      xml += "<table:table-cell table:style-name=\"" + style + "\" office:value-type=\"string\"";
      if (cell.Span > 1) xml += " table:number-columns-spanned=\"" + std::to_string(cell.Span) + "\"";
      const std::string text = ASpanStyle.empty() ? cell.Text
                                                  : "<text:span text:style-name=\"" + ASpanStyle + "\">" + cell.Text +
                                                        "</text:span>";
      xml += "><text:p>" + text + "</text:p></table:table-cell>";
      for (int k = 1; k < cell.Span; ++k) xml += "<table:covered-table-cell/>";
    }
    xml += "</table:table-row>";
    if (AHeaderRows > 0 && r + 1 == static_cast<size_t>(AHeaderRows)) xml += "</table:table-header-rows>";
  }
  return xml + "</table:table>\n";
}

std::string Paragraphs(int ACount) {
  std::string xml;
  for (int i = 0; i < ACount; ++i) xml += std::string("<text:p>") + kParagraph + "</text:p>\n";
  return xml;
}

std::string TabbedXml(const TSourceTable& ATable) {
  std::string xml;
  for (const auto& row : ATable) {
    xml += "<text:p text:style-name=\"Tabs\">";
    for (size_t c = 0; c < row.size(); ++c) xml += (c > 0 ? "<text:tab/>" : "") + row[c].Text;
    xml += "</text:p>\n";
  }
  return xml;
}

const TSourceTable kSales = {{{"Region"}, {"Units"}, {"Revenue"}},
                             {{"North"}, {"1200"}, {"35400"}},
                             {{"South"}, {"950"}, {"28150"}},
                             {{"East"}, {"1430"}, {"41900"}},
                             {{"West"}, {"780"}, {"22300"}}};
const TSourceTable kStock = {{{"Article"}, {"Shelf"}, {"Count"}, {"Price"}},
                             {{"Hammer"}, {"A4"}, {"12"}, {"1995"}},
                             {{"Screwdriver"}, {"B1"}, {"140"}, {"450"}},
                             {{"Pliers"}, {"A2"}, {"7"}, {"1250"}},
                             {{"Saw"}, {"C3"}, {"25"}, {"2875"}},
                             {{"Spirit level"}, {"C1"}, {"3"}, {"3490"}}};
const TSourceTable kHarvest = {{{"Fruit"}, {"2023", 2}, {"2024", 2}},
                               {{"Kind"}, {"Jan"}, {"Jul"}, {"Jan"}, {"Jul"}},
                               {{"Apples"}, {"120"}, {"135"}, {"140"}, {"150"}},
                               {{"Pears"}, {"80"}, {"95"}, {"90"}, {"99"}},
                               {{"Plums"}, {"45"}, {"52"}, {"60"}, {"61"}}};
const TSourceTable kCapitals = {{{"Country"}, {"Capital"}, {"Rank"}},   {{"France"}, {"Paris"}, {"1"}},
                                {{"Spain"}, {"Madrid"}, {"2"}},         {{"Italy"}, {"Rome"}, {"3"}},
                                {{"Poland"}, {"Warsaw"}, {"4"}},        {{"Greece"}, {"Athens"}, {"5"}},
                                {{"Norway"}, {"Oslo"}, {"6"}}};

// Header cells that wrap onto two lines.
const TSourceTable kHouseholds = {{{"Name of the district of the county"},
                                   {"Number of households in the district"},
                                   {"Share of the households in poverty"},
                                   {"Median yearly income of households"}},
                                  {{"Area A"}, {"1234"}, {"12.5"}, {"30211"}},
                                  {{"Area B"}, {"2871"}, {"9.75"}, {"41870"}},
                                  {{"Area C"}, {"977"}, {"15.25"}, {"28334"}},
                                  {{"Area D"}, {"3302"}, {"7.5"}, {"52109"}}};

// A numbered list of ARows entries under a header row.
TSourceTable Entries(int ARows, const char* AFirst, const std::vector<std::string>& ANames) {
  TSourceTable table = {{{AFirst}, {"Name"}, {"Score"}}};
  for (int i = 1; i <= ARows; ++i)
    table.push_back({{std::to_string(100 + i)}, {ANames[static_cast<size_t>(i) % ANames.size()]},
                     {std::to_string(50 + i * 7 % 40)}});
  return table;
}
const std::vector<std::string> kCities = {"Lyon", "Graz", "Bern", "Turin", "Porto", "Ghent", "Brno", "Split"};

const TSourceTable kClubs = {{{"Name"}, {"Town"}, {"Members"}},         {{"Rowing club"}, {"Turin"}, {"343"}},
                             {{"Chess circle"}, {"Porto"}, {"58"}},     {{"Choir"}, {"Lyon"}, {"475"}},
                             {{"Hiking group"}, {"Lyon"}, {"54"}},      {{"Film society"}, {"Graz"}, {"133"}}};
const TSourceTable kProjects = {
    {{"No."}, {"Project"}, {"Works"}, {"Cost"}},
    {{"1"}, {"School roof and hall"}, {"Replacement of the roof, new drainage and lighting of the hall"}, {"4081"}},
    {{"2"}, {"Market square"}, {"Paving of the square, extension of the water supply and new benches"}, {"3236"}},
    {{"3"}, {"Health centre wing"}, {"Survey, design and supervision of a new wing of the clinic"}, {"7410"}},
    {{"4"}, {"Bridge repair"}, {"Repair of the bridge deck and its railings, new lighting"}, {"1525"}}};

// Years of figures for a statistical table of ARows districts.
TSourceTable Statistics(int ARows, int ASeed) {
  TSourceTable table = {{{"District"}, {"2015"}, {"2016"}, {"2017"}, {"2018"}, {"2019"}, {"2020"}, {"2021"}}};
  for (int r = 0; r < ARows; ++r) {
    std::vector<TSourceCell> row = {{"Area " + std::string(1, static_cast<char>('A' + r))}};
    for (int c = 0; c < 7; ++c) row.push_back({std::to_string(100 + (ASeed * 97 + r * 31 + c * 53) % 900)});
    table.push_back(row);
  }
  return table;
}

// Births and deaths by country, most figures with a superscript mark; AMarked the source's text, else
// the cells as a reader sees them.
TSourceTable MarkedFigures(bool AMarked) {
  const char* marks[] = {"a", "", "1", "b", "2", ""};
  TSourceTable table = {{{"Country"}, {"Births"}, {"Deaths"}}};
  const std::vector<std::string> countries = {"Austria", "Belgium", "Croatia", "Denmark", "Estonia", "Finland"};
  for (size_t r = 0; r < countries.size(); ++r) {
    std::vector<TSourceCell> row = {{countries[r]}};
    for (size_t c = 0; c < 2; ++c) {
      const std::string figure = std::to_string(4000 + 311 * static_cast<int>(r) + 97 * static_cast<int>(c));
      const std::string mark = marks[(2 * r + c) % 6];
      const std::string shown = AMarked ? "<text:span text:style-name=\"Sup\">" + mark + "</text:span>" : mark;
      row.push_back({figure + (mark.empty() ? "" : shown)});
    }
    table.push_back(row);
  }
  return table;
}

struct TTableKind {
  const char* Name;
  std::string Document;
  TSourceTable Table;
  bool ShownTurned = false;  // the page's rotation turns it a quarter for the viewer
};

std::vector<TTableKind> TableKinds() {
  const auto text = [](const std::string& ABody, const std::string& AMaster = {}, const std::string& ALayout = {}) {
    return FodtDocument(ABody, "0.2cm", kCellStyles + ALayout, AMaster);
  };
  const TSourceTable longList = Entries(60, "Number", kCities);
  const TSourceTable statisticsA = Statistics(12, 1), statisticsB = Statistics(9, 2);
  TSourceTable statistics = statisticsA;
  statistics.insert(statistics.end(), statisticsB.begin(), statisticsB.end());
  const TSourceTable columnList = Entries(40, "Code", kCities);
  const std::string turnedPage =
      "<style:page-layout style:name=\"Turned\"><style:page-layout-properties fo:page-width=\"21cm\" "
      "fo:page-height=\"29.7cm\" fo:margin=\"2cm\" style:writing-mode=\"tb-rl\"/></style:page-layout>";
  return {
      {"unruled", text(Paragraphs(1) + TableXml(kSales, "Tbl", "Plain") + Paragraphs(1)), kSales},
      {"tab stops", text(Paragraphs(1) + TabbedXml(kStock) + Paragraphs(1)), kStock},
      {"spanned header", text(Paragraphs(1) + TableXml(kHarvest, "Tbl", "Ruled") + Paragraphs(1)), kHarvest},
      {"page break", text(Paragraphs(3) + TableXml(longList, "Tbl", "Ruled", 1) + Paragraphs(1)), longList},
      {"shaded rows", text(Paragraphs(1) + TableXml(kCapitals, "Tbl", "Plain", 0, true) + Paragraphs(1)), kCapitals},
      {"two columns",
       text(Paragraphs(1) + "<text:section text:style-name=\"TwoColumns\" text:name=\"Flow\">" +
            TableXml(columnList, "Narrow", "Plain", 1) + "</text:section>" + Paragraphs(1)),
       columnList},
      {"turned page",
       text(Paragraphs(1) + TableXml(kStock, "Tbl", "Ruled"),
            "<style:master-page style:name=\"Standard\" style:page-layout-name=\"Turned\"/>", turnedPage),
       kStock},
      {"shown turned", text(Paragraphs(1) + TableXml(kHarvest, "Tbl", "Ruled") + Paragraphs(1)), kHarvest, true},
      {"running text",
       FodtDocument(Paragraphs(4) + TableXml(kClubs, "Half", "Plain") + Paragraphs(4), "0cm", kCellStyles), kClubs},
      {"cells of several lines", text(Paragraphs(1) + TableXml(kProjects, "Tbl", "Ruled") + Paragraphs(1)), kProjects},
      {"two statistical tables",
       text("<text:p>Table 1</text:p>" + TableXml(statisticsA, "Wide", "Ruled", 0, false, "Small") +
            "<text:p>Table 2</text:p>" + TableXml(statisticsB, "Wide", "Ruled", 0, false, "Small")),
       statistics},
      {"superscript marks", text(Paragraphs(1) + TableXml(MarkedFigures(true), "Tbl", "Plain") + Paragraphs(1)),
       MarkedFigures(false)},
      {"inner and outer columns", text(Paragraphs(1) + TableXml(kHarvest, "Tbl", "Plain") + Paragraphs(1)), kHarvest},
      {"two-line headers", text(Paragraphs(1) + TableXml(kHouseholds, "Tbl", "Plain") + Paragraphs(1)), kHouseholds},
  };
}

using TCellAt = std::map<std::tuple<std::string, int, int>, std::string>;

// Whether the row's texts stand side by side in one sheet row, a spanned cell over its columns; empty
// texts are not looked for, and a cell's line breaks and blanks do not count.
bool RowOnSheet(const std::vector<TSourceCell>& ARow, const TWorkbookRead& ABook, const TCellAt& AAt) {
  size_t anchor = 0;
  int anchorColumn = 0;
  while (anchor < ARow.size() && ARow[anchor].Text.empty()) anchorColumn += ARow[anchor++].Span;
  if (anchor == ARow.size()) return true;
  for (const TSheetCell& start : ABook.Cells) {
    if (TextWithoutWhiteSpace(start.Value) != TextWithoutWhiteSpace(ARow[anchor].Text)) continue;
    int col = start.Col - anchorColumn;
    bool all = true;
    for (const TSourceCell& cell : ARow) {
      const auto found = AAt.find({start.Sheet, start.Row, col});
      const bool same = found != AAt.end() && TextWithoutWhiteSpace(found->second) == TextWithoutWhiteSpace(cell.Text);
      all = all && (cell.Text.empty() || same);
      col += cell.Span;
    }
    if (all) return true;
  }
  return false;
}

bool HeaderMerged(const TWorkbookRead& ABook, const std::string& AText) {
  const TSheetCell* cell = ABook.Find(AText);
  if (!cell) return false;
  for (const TSheetMerge& merge : ABook.Merges)
    if (merge.Sheet == cell->Sheet && merge.FirstRow == cell->Row && merge.FirstCol == cell->Col &&
        merge.LastCol == cell->Col + 1)
      return true;
  return false;
}

class VellicorExcelTableKinds : public ProgramFixture {
 protected:
  VellicorExcelTableKinds() : ProgramFixture("excel_kinds_") {}
};

TEST_F(VellicorExcelTableKinds, EveryRowComesBackCellByCellAndTheParagraphsStayOut) {
  if (!HaveLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
  const std::vector<TTableKind> kinds = TableKinds();
  std::vector<TLibreOfficeJob> jobs;
  for (const TTableKind& kind : kinds) jobs.push_back({kind.Document, "fodt", "pdf"});
  const std::vector<fs::path> pdfs = LibreOfficeConvertAll(jobs);
  for (size_t k = 0; k < kinds.size(); ++k) {
    SCOPED_TRACE(kinds[k].Name);
    ASSERT_FALSE(pdfs[k].empty());
    const fs::path pdf = Dir / ("kind" + std::to_string(k) + ".pdf");
    if (kinds[k].ShownTurned)
      ASSERT_EQ(RunProgram({"qpdf", "--rotate=+90", pdfs[k].string(), pdf.string()}).ExitCode, 0);
    else
      CopyIn(pdfs[k], pdf.filename().string());
    ASSERT_EQ(RunExport({"--overwrite", "yes", "--format", "xlsx", "--mode", "tables"}, {pdf.string()}).ExitCode, 0);
    const TWorkbookRead book = ReadWorkbook(Out / ("kind" + std::to_string(k) + ".xlsx"));
    ASSERT_TRUE(book.Opened) << book.Errors;
    TCellAt at;
    for (const TSheetCell& cell : book.Cells) at[{cell.Sheet, cell.Row, cell.Col}] = cell.Value;
    int found = 0;
    for (const auto& row : kinds[k].Table) {
      const bool onSheet = RowOnSheet(row, book, at);
      found += onSheet;
      EXPECT_TRUE(onSheet) << "row " << row.front().Text;
    }
    std::printf("%s: %d of %zu rows\n", kinds[k].Name, found, kinds[k].Table.size());
    for (const TSheetCell& cell : book.Cells) EXPECT_EQ(cell.Value.find("quarterly"), std::string::npos) << cell.Value;
  }
  // The spanned header cells stay merged over their columns.
  const TWorkbookRead spanned = ReadWorkbook(Out / "kind2.xlsx");
  EXPECT_TRUE(HeaderMerged(spanned, "2023"));
  EXPECT_TRUE(HeaderMerged(spanned, "2024"));
}

// Tables as report generators, word processors and forms draw them: every row comes back cell by
// cell. Before, the first four gave no table at all, the headers written upwards turned the whole page
// and the table with it; the shaded cells stood in a segment each and no table was found, white labels
// on fills were left unread and the list of them was no table, the labels of the form's boxes came
// back a row apart from their values, and the figures under headers written upwards without rules
// stood in a segment per column, the first header in the column before.
TEST_F(VellicorExcelTableKinds, GeneratedKindsComeBackCellByCell) {
  const struct {
    const char* Name;
    TKindPdf Kind;
  } kinds[] = {{"ruled header over unruled rows", RuledHeaderOverUnruledRows()},
               {"ruled cells of running text", RuledCellsOfRunningText()},
               {"figures with raised marks", FiguresWithRaisedMarks()},
               {"texts over the next column's edge", TextsOverTheNextColumnsEdge()},
               {"long headers written upwards", LongHeadersWrittenUpwards()},
               {"turned anticlockwise", TableTurnedAnticlockwise()},
               {"shaded cells without rules", ShadedCellsWithoutRules()},
               {"shaded labels and figures", ShadedLabelsAndFigures()},
               {"boxed form fields", BoxedFormFields()},
               {"statistics ruled cell by cell", StatisticsRuledCellByCell()},
               {"wrapped table turned anticlockwise, all rules", WrappedTableTurnedAnticlockwise(true)},
               {"wrapped table turned anticlockwise, few rules", WrappedTableTurnedAnticlockwise(false)},
               {"overhangs in the first rows", OverhangsInTheFirstRows()},
               {"two-line headers without rules", TwoLineHeadersWithoutRules()},
               {"upward headers over unruled rows", UpwardHeadersOverUnruledRows()}};
  std::vector<std::string> files;
  for (size_t k = 0; k < std::size(kinds); ++k)
    files.push_back(Write("generated" + std::to_string(k) + ".pdf", kinds[k].Kind.Pdf).string());
  ASSERT_EQ(RunExport({"--overwrite", "yes", "--format", "xlsx", "--mode", "tables"}, files).ExitCode, 0);
  for (size_t k = 0; k < std::size(kinds); ++k) {
    SCOPED_TRACE(kinds[k].Name);
    const TWorkbookRead book = ReadWorkbook(Out / ("generated" + std::to_string(k) + ".xlsx"));
    ASSERT_TRUE(book.Opened) << book.Errors;
    TCellAt at;
    for (const TSheetCell& cell : book.Cells) at[{cell.Sheet, cell.Row, cell.Col}] = cell.Value;
    for (const auto& texts : kinds[k].Kind.Rows) {
      std::vector<TSourceCell> row;
      for (const std::string& text : texts) row.push_back({text, 1});
      EXPECT_TRUE(RowOnSheet(row, book, at)) << "row " << texts.back();
    }
  }
}

// A producer that tags each row's last cell second (as a spreadsheet's hidden columns leave it): the cells
// come back in the columns where they stand on the page, in every row.
TEST_F(VellicorExcelTableKinds, TaggedCellsOutOfTheirPageOrderStandInTheirColumns) {
  const std::vector<std::string> heads = {"Date", "Company", "City", "State"};
  const std::vector<double> lefts = {40, 140, 300, 420};
  TTaggedPage page;
  for (int r = 0; r < 4; ++r) {
    const double y = 780 - 14.0 * r;
    TTaggedRow row;
    for (size_t c = 0; c < heads.size(); ++c)
      row.push_back({{lefts[c], y, r == 0 ? heads[c] : heads[c] + std::to_string(r)}});
    std::rotate(row.begin() + 1, row.end() - 1, row.end());
    page.Table.push_back(row);
  }
  const fs::path pdf = Write("tagged_order.pdf", TaggedTablePdf(page));
  for (const char* format : {"xlsx", "docx"}) {
    SCOPED_TRACE(format);
    const std::vector<std::string> flags = std::string(format) == "xlsx"
                                               ? std::vector<std::string>{"--format", "xlsx", "--mode", "tables"}
                                               : std::vector<std::string>{"--format", "docx", "--build-tables", "yes"};
    std::vector<std::string> all = flags;
    all.insert(all.end(), {"--overwrite", "yes"});
    ASSERT_EQ(RunExport(all, {pdf.string()}).ExitCode, 0);
  }
  const TWorkbookRead book = ReadWorkbook(Out / "tagged_order.xlsx");
  ASSERT_TRUE(book.Opened) << book.Errors;
  TCellAt at;
  for (const TSheetCell& cell : book.Cells) at[{cell.Sheet, cell.Row, cell.Col}] = cell.Value;
  for (int r = 0; r < 4; ++r) {
    std::vector<TSourceCell> row;
    for (const std::string& head : heads) row.push_back({r == 0 ? head : head + std::to_string(r), 1});
    EXPECT_TRUE(RowOnSheet(row, book, at)) << "row " << r;
  }
  const TProgramResult word = RunProgram(
      {"/usr/bin/python3", "-c",
       "import docx,sys\nfor t in docx.Document(sys.argv[1]).tables:\n for r in t.rows: print('|'.join(c.text for c in r.cells))",
       (Out / "tagged_order.docx").string()});
  EXPECT_EQ(word.Output, "Date|Company|City|State\nDate1|Company1|City1|State1\nDate2|Company2|City2|State2\n"
                         "Date3|Company3|City3|State3\n");
}

// A tagged table of a header, a body and a footer group, each holding its rows: every Excel export of it
// ends well and opens, and in tables mode each row keeps its own sheet row (taken as one row per
// group, a row held more cells than the grid had columns and the workbook overflowed its buffer).
TEST_F(VellicorExcelTableKinds, TaggedRowGroupsKeepTheirRowsInEveryExcelExport) {
  const std::vector<double> lefts = {50, 200, 350};
  const std::vector<std::vector<std::string>> texts = {{"Item", "Shelf", "Supplier"}, {"Nails", "A-1", "Brandt"},
                                                       {"Screws", "A-2", "Keller"},   {"Bolts", "B-4", "Moser"},
                                                       {"Total", "C-9", "Several"}};
  TTaggedPage page;
  for (size_t r = 0; r < texts.size(); ++r) {
    TTaggedRow row;
    for (size_t c = 0; c < lefts.size(); ++c)
      row.push_back({{lefts[c], 780 - 14.0 * static_cast<double>(r), texts[r][c]}});
    page.Table.push_back(row);
  }
  page.RowGroups = {{"THead", 1}, {"TBody", 3}, {"TFoot", 1}};
  page.HeaderRows = 1;
  const fs::path pdf = Write("row_groups.pdf", TaggedTablePdf(page));
  std::vector<fs::path> books;
  for (const char* format : {"xlsx", "xls"})
    for (const char* mode : {"page", "tables"})
      for (const char* tags : {"yes", "no"}) {
        const std::string what = std::string(format) + " " + mode + " tags " + tags;
        SCOPED_TRACE(what);
        const TProgramResult result =
            RunExport({"--overwrite", "yes", "--format", format, "--mode", mode, "--use-tags", tags}, {pdf.string()});
        ASSERT_EQ(result.ExitCode, 0) << result.Output;
        EXPECT_EQ(result.Output.find("Sanitizer"), std::string::npos) << result.Output;
        for (const auto& entry : fs::directory_iterator(Out))
          EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
        const fs::path book = Out / ("row_groups." + std::string(format));
        const TWorkbookRead read = ReadWorkbook(book);
        ASSERT_TRUE(read.Opened) << read.Errors;
        books.push_back(Dir / (what + "." + format));
        fs::copy_file(book, books.back(), fs::copy_options::overwrite_existing);
        if (std::string(mode) != "tables") continue;
        TCellAt at;
        for (const TSheetCell& cell : read.Cells) at[{cell.Sheet, cell.Row, cell.Col}] = cell.Value;
        for (const auto& row : texts) {
          std::vector<TSourceCell> cells;
          for (const std::string& text : row) cells.push_back({text, 1});
          EXPECT_TRUE(RowOnSheet(cells, read, at)) << "row " << row.front();
        }
      }
  if (!HaveLibreOffice()) return;
  const fs::path csv = Dir / "csv";
  fs::create_directories(csv);
  ASSERT_EQ(LibreOfficeCsvExport(books, csv).ExitCode, 0);
  for (const fs::path& book : books) EXPECT_FALSE(LibreOfficeCsvSheets(csv / book.filename()).empty()) << book;
}

}  // namespace
}  // namespace vl::test
