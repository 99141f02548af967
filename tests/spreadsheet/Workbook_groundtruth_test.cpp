// Workbooks of every generation, empty and filled, written as a "Workbook" stream beside the generic
// summary streams, and a bare workbook stream of three full sheets, read by outside readers: olefile,
// xlrd, LibreOffice's CSV export, and openpyxl on LibreOffice's .xlsx for the headers and footers.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "BinaryWorkbookSave.h"
#include "TestSupport.h"
#include "WorkbookSamples.h"

namespace vl::xls {
namespace {

namespace fs = std::filesystem;

// Names and texts in the model are UTF-16, while the readers' output arrives as bytes, so both
// sides of each comparison are brought to UTF-8 here.
std::string Utf8(const UnicodeString& text) { return StringToUTF8(text); }

// Adds the quotes and nothing else. Python's repr escapes backslashes and control characters and
// switches to double quotes around an apostrophe, so sample texts and sheet names must contain
// none of these for a line to match.
std::string PyRepr(const std::string& text) { return "'" + text + "'"; }

// What xlrd prints for a value: floats with repr, texts quoted.
std::string XlrdValue(const TCellValue& value) {
  // Without a precision, to_chars writes the shortest digits that read back as the same double. A
  // whole number comes out bare, and Python shows a float, so 5 turns into "5.0" while 0.25
  // already has its point and stays.
  switch (value.Kind()) {
    case TCellType::Number: {
      char buffer[32];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, value.AsNumber()).ptr;
      std::string text(buffer, end);
      if (text.find_first_of(".e") == std::string::npos) text += ".0";
      return text;
    }
    case TCellType::Boolean: return value.AsBoolean() ? "1" : "0";
    case TCellType::Error: return std::to_string(static_cast<int>(value.AsError()));
    default: return PyRepr(Utf8(value.ToString().Text()));
  }
}

// The codes are xlrd's own cell types: 1 text, 2 number, 4 boolean, 5 error, 6 blank. A blank is a
// cell with a format and no value, which is how an Empty sample cell is stored.
int XlrdType(const TCellValue& value) {
  switch (value.Kind()) {
    case TCellType::Number: return 2;
    case TCellType::Boolean: return 4;
    case TCellType::Error: return 5;
    case TCellType::Empty: return 6;
    default: return 1;
  }
}

using TLines = std::set<std::string>;

// Order and repetition of the output are lost in the set, so a line has to carry its sheet index
// and position to be told from the others.
TLines Lines(const std::string& text) {
  TLines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

bool Has(const TLines& lines, const std::string& line) { return lines.count(line) != 0; }

// The lines that start with the words.
TLines LinesOf(const TLines& lines, const std::string& words) {
  // The set is sorted, so lines with a common prefix lie next to each other and the walk can stop
  // at the first that differs. The added space ends the last word: "row 1" finds "row 1 5 …" but
  // not "row 12 …".
  TLines found;
  for (auto at = lines.lower_bound(words + " "); at != lines.end() && at->rfind(words + " ", 0) == 0; ++at)
    found.insert(*at);
  return found;
}

// The arguments go to the script unchanged: a path alone asks for the xlrd and olefile facts, and
// "--headers" with a path for the headers and footers of an .xlsx.
test::TProgramResult ReadWithXlrd(const std::vector<std::string>& args) {
  std::vector<std::string> command{"/usr/bin/python3",
                                   (fs::path(test::SourceDir()) / "tests" / "spreadsheet" / "xls_readers.py").string()};
  command.insert(command.end(), args.begin(), args.end());
  return test::RunProgram(command, true);
}

// Counts the comparisons beside the EXPECT macros, so that one figure for all workbooks can be
// printed and checked at the end of the test.
struct TTally {
  int Agree = 0, Total = 0;
  void Count(bool agree) {
    ++Total;
    Agree += agree;
  }
};

// Gives the bytes of the workbook stream alone, with no compound file around them. The save data
// points into the workbook's own globals, so it must not outlive the workbook.
std::string WorkbookStream(TWorkbook& workbook) {
  TMemoryDataStream stream;
  TWorkbookGlobals& globals = workbook.Globals();
  TSaveData save(&globals.WorkbookColors(), &globals.Borders(), &globals, 0, globals.BiffVersion());
  workbook.SaveToStream(stream, save);
  return stream.Data();
}

fs::path WriteWorkbook(const fs::path& dir, const std::string& name, TWorkbook& workbook) {
  const fs::path file = dir / (name + ".xls");
  SaveBinaryWorkbookFile(workbook, GenericOtherStreams(CurrentFileTime()), UTF8ToString(file.string()));
  return file;
}

// The sheet's CSV text at the cell, "<missing>" outside what LibreOffice wrote.
std::string CsvCell(const std::map<std::string, std::vector<std::vector<std::string>>>& csv, const std::string& sheet,
                    int32_t row, int32_t col) {
  const auto found = csv.find(sheet);
  // The order of the tests matters: the row is only indexed once it is known to exist. A negative
  // row or column becomes a huge size_t and also ends as "<missing>".
  if (found == csv.end() || static_cast<size_t>(row) >= found->second.size() ||
      static_cast<size_t>(col) >= found->second[row].size())
    return "<missing>";
  return found->second[row][col];
}

// Each cell's type and value as xlrd reads them, with the font of the cell's format in the model, and its
// text in LibreOffice's CSV.
void CheckCells(const TLines& lines, const std::map<std::string, std::vector<std::vector<std::string>>>& csv,
                const TWorkbook& workbook, const std::vector<fixture::TSampleCell>& cells, TTally& tally) {
  const TWorkbookGlobals& globals = workbook.Globals();
  for (const fixture::TSampleCell& cell : cells) {
    // The font is looked up through the cell's format index in the model, not taken from the
    // sample, so the line matches only if the format table and the cell's index into it both
    // survived the save.
    const int32_t xf = workbook.Sheets().Get_Item(cell.Sheet)->Cells->GetXFFormat(cell.Row, cell.Col);
    const std::string font = Utf8(globals.GetCellFormat(xf).Font.Name);
    const std::string expected = "cell " + std::to_string(cell.Sheet) + " " + std::to_string(cell.Row) + " " +
                                 std::to_string(cell.Col) + " " + std::to_string(XlrdType(cell.Value)) + " " +
                                 XlrdValue(cell.Value) + " " + PyRepr(font);
    const bool in_xlrd = Has(lines, expected);
    // Only the first 200 characters are printed, because one sample text is 8,000 characters long.
    EXPECT_TRUE(in_xlrd) << expected.substr(0, 200);
    tally.Count(in_xlrd);
    const std::string shown = CsvCell(csv, Utf8(globals.GetSheetName(cell.Sheet)), cell.Row, cell.Col);
    // xlrd lines go by sheet index, but the CSV is found by sheet name, so a wrong name shows up
    // here as "<missing>".
    EXPECT_EQ(shown.substr(0, 200), cell.Text.substr(0, 200)) << cell.Sheet << " " << cell.Row << " " << cell.Col;
    // Compares the whole text, where the EXPECT above looks at 200 characters. A difference
    // further on fails only through the tally at the end of the test.
    tally.Count(shown == cell.Text);
  }
}

void CheckWorkbook(const fs::path& file, const TWorkbook& workbook, bool filled, TTally& tally) {
  const TWorkbookGlobals& globals = workbook.Globals();

  const test::TProgramResult read = ReadWithXlrd({file.string()});
  // ASSERT leaves this function only. The caller goes on with the next workbook, and the tally
  // misses the cells of this one.
  ASSERT_EQ(read.ExitCode, 0) << read.Output;
  const TLines lines = Lines(read.Output);
  // The doubled backslash is meant: the script prints the control character 5 as the four
  // characters \x05, and those are what the line holds.
  EXPECT_TRUE(Has(lines, "streams ['\\x05DocumentSummaryInformation', '\\x05SummaryInformation', 'Workbook']")) << read.Output;
  EXPECT_TRUE(Has(lines, "summary codepage 1200 times 1")) << read.Output;
  EXPECT_TRUE(Has(lines, "document codepage 1200")) << read.Output;
  EXPECT_TRUE(Has(lines, "heading pairs Worksheets=1 titles Sheet1")) << read.Output;
  for (int32_t i = 0; i < globals.Get_SheetCount(); ++i) {
    // Every state other than visible is expected as 1. xlrd reports a very hidden sheet as 2, so a
    // sample with such a sheet would need its own value here.
    const int visibility = globals.GetSheetVisible(i) == TXlsSheetVisible::svVisible ? 0 : 1;
    EXPECT_TRUE(Has(lines, "sheet " + std::to_string(i) + " " + PyRepr(Utf8(globals.GetSheetName(i))) + " visibility " +
                               std::to_string(visibility)))
        << read.Output;
  }
  const auto csv = test::LibreOfficeCsvSheets(file);
  EXPECT_EQ(csv.size(), static_cast<size_t>(globals.Get_SheetCount()));
  // An empty workbook must give no cell line at all, not even a blank. The merged range and column
  // widths below belong to the filled sample, so the check ends here.
  if (!filled) {
    EXPECT_TRUE(LinesOf(lines, "cell").empty()) << read.Output;
    return;
  }
  CheckCells(lines, csv, workbook, fixture::SampleCells(), tally);
  // The numbers are sheet, first row, row after the last, first column, column after the last:
  // rows 5 and 6 with columns 0 and 1 on sheet 0.
  EXPECT_TRUE(Has(lines, "merged 0 5 7 0 2")) << read.Output;
  const TSheet& first = *workbook.Sheets().Get_Item(0);
  // The expected width comes from the model itself. The two zeros stand for not hidden and outline
  // level 0, in the order that ExpectedSheetFacts uses.
  for (int32_t col : {1, 2, 3, 7})
    EXPECT_TRUE(Has(lines, "column 0 " + std::to_string(col) + " " + std::to_string(first.GetColWidth(col, false)) + " 0 0"))
        << col << "\n" << read.Output;
}

// A bare workbook stream of three full sheets, the third hidden: 100 × 100 cells of every kind on each,
// with column runs, row settings, default sizes, a frozen pane, a zoom, merged cells, a header and a footer.
constexpr int32_t kGridSide = 100;

// Settings of a run of columns or of rows; -1 leaves one as it is.
struct TRunPlan {
  // First and Last are zero-based and both included. Runs are applied in list order, so a later
  // run wins where two overlap: columns 7 to 9 at level 1, then column 8 at level 2, leave 8 at
  // level 2.
  int32_t First, Last, Size, Hidden, Level;
};

struct TFullSheetPlan {
  UnicodeString Name;
  int32_t DefRowHeight, StandardWidth;  // -1 keeps the template's
  int32_t FrozenRows, FrozenCols, Zoom;
  std::vector<TRunPlan> Columns, Rows;
  std::vector<TXlsCellRange> Merged;
  UnicodeString Header, Footer;  // the centre sections
};

// The cell generator, the workbook builder and the checks each call this anew, so it must return
// the same plans every time. The position in the list is the sheet index, and index 2 is the one
// that FullWorkbook hides.
std::vector<TFullSheetPlan> FullSheetPlans() {
  const auto range = [](int32_t top, int32_t left, int32_t bottom, int32_t right) {
    return TXlsCellRange::Create(top, left, bottom, right);
  };
  // Row 120 of the first sheet and column 255 of the second, the last column BIFF8 has, lie
  // outside the 100 × 100 grid. They hold no cells and reach the file through their settings
  // alone.
  return {
      {u"Sheet1", -1, -1, 2, 1, 150,
       {{1, 3, 4000, -1, -1}, {5, 5, -1, 1, -1}, {7, 9, -1, -1, 1}, {8, 8, -1, -1, 2}, {12, 14, 2500, 1, 1},
        {40, 99, 3100, -1, -1}},
       {{3, 3, 600, -1, -1}, {4, 4, -1, 1, -1}, {6, 8, -1, -1, 1}, {7, 7, -1, -1, 2}, {10, 10, 400, 1, 1},
        {120, 120, 700, -1, -1}},
       {range(20, 20, 21, 22), range(60, 0, 64, 1), range(90, 90, 90, 95)},
       u"First sheet &P",
       u"Page &P of &N"},
      {u"Donn\u00E9es \u20AC", 360, 3000, 0, 3, 75,
       {{0, 0, 6000, -1, -1}, {2, 4, -1, 1, 1}, {10, 10, 800, -1, 3}, {255, 255, 5000, -1, -1}},
       {{0, 0, 900, -1, -1}, {20, 29, -1, -1, 1}, {25, 26, -1, 1, 2}, {99, 99, 200, -1, -1}},
       {range(0, 5, 1, 6), range(50, 50, 59, 50)},
       u"Zweite Seite \u00E4\u00F6\u00FC",
       u"&P"},
      {u"Hidden", 330, -1, 5, 0, 200,
       {{3, 3, 1000, 1, -1}},
       {{0, 4, 500, -1, -1}, {98, 99, -1, 1, 7}},
       {range(97, 97, 98, 99)},
       u"Hidden &N",
       u"Footer only text"},
  };
}

// The form expected in the CSV, without the ".0" that XlrdValue adds: the value 3 is "3" here and
// "3.0" there.
std::string NumberText(double number) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, number).ptr);
}

// `length` characters cycling from `seed` through an alphabet, Latin or of wide characters.
UnicodeString LongText(int32_t length, bool wide, int32_t seed) {
  // Each character of both alphabets is one UTF-16 unit, so indexing cannot split a surrogate
  // pair. With the Latin one, length 3 and seed 25 give "zab".
  const std::u16string_view alphabet =
      wide ? std::u16string_view(u"\u0436\u0434\u0444\u00E9\u65E5\u672C\u03A9\u03A3\u20ACabc") : u"abcdefghijklmnopqrstuvwxyz";
  UnicodeString text;
  for (int32_t i = 0; i < length; ++i) text += alphabet[static_cast<size_t>(seed + i) % alphabet.size()];
  return text;
}

fixture::TSampleCell TextCell(int32_t sheet, int32_t row, int32_t col, const TCellValue& value) {
  return {sheet, row, col, value, Utf8(value.ToString().Text())};
}

// The two fonts differ in name and in style, so a run that lands on the wrong font changes the
// name, the weight and the italic flag in the expected line.
TWbFont RunFont(const UnicodeString& name, TWbFontStyle style) {
  return TWbFont::Create(name, 240, {}, TWbFontStyles::Of({style}), TWbUnderline::None, 0, 0, TFontScheme::None);
}

// Short rich texts with two runs, and long ones, some wide, with a run every 25 characters.
TRichString RichText(int32_t row, int32_t col) {
  const TWbFont fonts[] = {RunFont(u"Courier New", TWbFontStyle::Bold), RunFont(u"Times New Roman", TWbFontStyle::Italic)};
  // The run starts count from zero in the text. "rich r" is six characters long, so the second run
  // begins at the row number, and characters 0 and 1 come before the first run and keep the cell's
  // own font.
  if ((row + col) % 5 != 0) {
    return TRichString(u"rich r" + IntToStr(row) + u" c" + IntToStr(col),
                       {TRTFRun::Create(2, fonts[0]), TRTFRun::Create(6, fonts[1])});
  }
  // Lengths go from 150 to 349 characters, and odd columns are wide. Runs start at 3, 28, 53 and
  // so on below the length: 150 characters get six runs, the last at 128.
  const UnicodeString text = LongText(150 + (row * col) % 200, col % 2 != 0, row);
  TRTFRunList runs;
  for (int32_t at = 3; at < static_cast<int32_t>(text.size()); at += 25)
    runs.push_back(TRTFRun::Create(at, fonts[runs.size() % 2]));
  return TRichString(text, runs);
}

// The cell of the grid; an empty value stands for a blank with the bold format.
fixture::TSampleCell FullSheetCell(int32_t sheet, int32_t row, int32_t col) {
  static const std::pair<TWbFormulaErrorValue, const char*> errors[] = {
      {TWbFormulaErrorValue::ErrNull, "#NULL!"}, {TWbFormulaErrorValue::ErrDiv0, "#DIV/0!"},
      {TWbFormulaErrorValue::ErrValue, "#VALUE!"}, {TWbFormulaErrorValue::ErrRef, "#REF!"},
      {TWbFormulaErrorValue::ErrName, "#NAME?"}, {TWbFormulaErrorValue::ErrNum, "#NUM!"},
      {TWbFormulaErrorValue::ErrNA, "#N/A"}};
  const auto number = [&](double value) { return fixture::TSampleCell{sheet, row, col, TCellValue(value), NumberText(value)}; };
  // Along a row the column steps through all ten kinds in turn, each new row shifts the pattern by
  // seven and each sheet by one. A position thus holds another kind on the next sheet, and a value
  // read from the wrong sheet is noticed.
  switch ((row * 7 + col + sheet) % 10) {
    // Whole numbers, some of them negative on the later sheets: sheet 1, row 0, column 9 gives 9 -
    // 50000 = -49991.
    case 0: return number(row * 1000 + col - sheet * 50000);
    // Multiples of a quarter, which a double holds exactly: row 0, column 1 of sheet 0 gives 0.25.
    case 1: return number((row * kGridSide + col) / 4.0 + sheet);
    case 2: return number(100000000.25 + sheet * 1000000 + row * 1000 + col);  // beyond the inline form
    case 3: return {sheet, row, col, TCellValue((row + col) % 2 == 0), (row + col) % 2 == 0 ? "1" : "0"};
    case 4: {
      // The divisor is the number of entries in the errors table and has to change with it.
      const auto& [code, text] = errors[(row + col + sheet) % 7];
      return {sheet, row, col, TCellValue(code), text};
    }
    case 5: return {sheet, row, col, TCellValue(), "", true};
    case 6:
      // Many cells get this one text, the others mostly texts of their own, so the shared strings
      // hold both repeated and single entries.
      if ((row + col) % 11 == 0) return TextCell(sheet, row, col, TCellValue(u"shared text"));
      if ((row * col) % 17 == 3) return TextCell(sheet, row, col, TCellValue(LongText(40 + (row * 3 + col) % 250, false, col)));
      return TextCell(sheet, row, col, TCellValue(u"s" + IntToStr(sheet) + u" r" + IntToStr(row) + u" c" + IntToStr(col)));
    case 7:
      if ((row * col) % 13 == 5) return TextCell(sheet, row, col, TCellValue(LongText(60 + (row + col) % 180, true, row)));
      // The last symbol lies outside the 16-bit range and takes two UTF-16 units, so the count of
      // units differs from the count of characters.
      return TextCell(sheet, row, col,
                      TCellValue(u"Z\u00FCrich \u20AC \u0436\u0434 \u65E5\u672C \U0001F600 " + IntToStr(row) + u"/" + IntToStr(col)));
    case 8: return TextCell(sheet, row, col, TCellValue(RichText(row, col)));
    // The 0.5 keeps the value below zero even in row 0 and column 0, where the product is 0 and
    // the result is -0.5.
    default: return number(-(row * col) / 8.0 - 0.5);
  }
}

// The top left cell of a range is not covered, since it keeps the value shown for the whole range.
// For rows 20 to 21 and columns 20 to 22, cell (20, 20) gives false and (20, 21) true.
bool Covered(const TFullSheetPlan& plan, int32_t row, int32_t col) {
  for (const TXlsCellRange& range : plan.Merged)
    if (row >= range.Top && row <= range.Bottom && col >= range.Left && col <= range.Right &&
        (row != range.Top || col != range.Left))
      return true;
  return false;
}

// The cells of the three sheets; the cells a merged range covers are blanks, and one text of sheet 1
// is 8,000 characters long, its first 3,000 wide.
std::vector<fixture::TSampleCell> FullWorkbookCells() {
  const std::vector<TFullSheetPlan> plans = FullSheetPlans();
  std::vector<fixture::TSampleCell> cells;
  // Each grid position gets exactly one entry, in the order sheet, row, column. Both the direct
  // index below and the count of cell lines in CheckFullWorkbook rely on this.
  for (int32_t sheet = 0; sheet < static_cast<int32_t>(plans.size()); ++sheet)
    for (int32_t row = 0; row < kGridSide; ++row)
      for (int32_t col = 0; col < kGridSide; ++col)
        cells.push_back(Covered(plans[sheet], row, col) ? fixture::TSampleCell{sheet, row, col, TCellValue(), "", true}
                                                        : FullSheetCell(sheet, row, col));
  // Row 50, column 50 of sheet 0. The index has no sheet term because the first 10,000 entries
  // belong to that sheet, and no merged range there covers the cell.
  cells[50 * kGridSide + 50] = TextCell(0, 50, 50, TCellValue(LongText(3000, true, 0) + LongText(5000, false, 0)));
  return cells;
}

void ApplySheetPlan(TSheet& sheet, const TFullSheetPlan& plan) {
  if (plan.DefRowHeight >= 0) sheet.Set_DefRowHeight(plan.DefRowHeight);
  if (plan.StandardWidth >= 0) sheet.ColInfo->Set_DefColWidth(plan.StandardWidth);
  // The three settings are independent, so a run may hide columns without touching their width.
  // Column setters take a whole run, while the row setters below take one row at a time.
  for (const TRunPlan& run : plan.Columns) {
    if (run.Size >= 0) sheet.SetColWidth(run.First, run.Last, run.Size);
    if (run.Hidden >= 0) sheet.SetColHidden(run.First, run.Last, run.Hidden != 0);
    if (run.Level >= 0) sheet.SetColOutlineLevel(run.First, run.Last, run.Level);
  }
  for (const TRunPlan& run : plan.Rows)
    for (int32_t row = run.First; row <= run.Last; ++row) {
      if (run.Size >= 0) sheet.SetRowHeight(row, run.Size);
      if (run.Hidden >= 0) sheet.SetRowHidden(row, run.Hidden != 0);
      if (run.Level >= 0) sheet.SetRowOutlineLevel(row, run.Level);
    }
  for (const TXlsCellRange& range : plan.Merged) sheet.MergeCells(range.Top, range.Left, range.Bottom, range.Right);
  sheet.FreezePanes(plan.FrozenRows, plan.FrozenCols);
  sheet.Set_Zoom(plan.Zoom);
  // "&C" opens the centre section of a header. The plan holds the text without it, and that is how
  // CheckFullWorkbook expects openpyxl to return it.
  sheet.PageSetup->HeaderAndFooter.DefaultHeader = u"&C" + plan.Header;
  sheet.PageSetup->HeaderAndFooter.DefaultFooter = u"&C" + plan.Footer;
}

std::unique_ptr<TWorkbook> FullWorkbook(const TWorkbookFileSettings* settings,
                                        const std::vector<fixture::TSampleCell>& cells) {
  auto workbook = TWorkbook::CreateEmpty(TExcelFileFormat::v2007, settings);
  const std::vector<TFullSheetPlan> plans = FullSheetPlans();
  // A new workbook already has one sheet, so one fewer than the plans is added. The -1 asks for
  // empty sheets, not copies.
  workbook->InsertSheets(-1, nullptr, static_cast<int32_t>(plans.size()) - 1, 1);
  TWorkbookGlobals& globals = workbook->Globals();
  for (int32_t i = 0; i < static_cast<int32_t>(plans.size()); ++i) {
    globals.SetSheetName(i, plans[i].Name);
    ApplySheetPlan(*workbook->Sheets().Get_Item(i), plans[i]);
  }
  globals.SetSheetVisible(2, TXlsSheetVisible::svHidden);
  // Starting from format 0 leaves the font style as the only difference, so blanks can be told
  // from other cells by their format.
  TWbFormat bold = globals.GetCellFormat(0);
  bold.Font.Style = TWbFontStyles::Of({TWbFontStyle::Bold});
  const int32_t bold_xf = fixture::CellFormatOf(globals, bold);
  for (const fixture::TSampleCell& cell : cells) {
    TCellList& store = *workbook->Sheets().Get_Item(cell.Sheet)->Cells;
    // A blank must get a format and no value. Setting an empty value with format 0 would not carry
    // the bold format that the expected line reads back from the model.
    if (cell.Value.Kind() == TCellType::Empty)
      store.SetFormat(cell.Row, cell.Col, bold_xf);
    else
      store.SetValue(cell.Row, cell.Col, cell.Value, 0);
  }
  return workbook;
}

// The lines xlrd is to print for a sheet's rich texts, column runs, rows, defaults and window.
TLines ExpectedSheetFacts(const TSheet& sheet, int32_t index, const TFullSheetPlan& plan,
                          const std::vector<fixture::TSampleCell>& cells) {
  const std::string at = " " + std::to_string(index) + " ";
  TLines lines;
  for (const fixture::TSampleCell& cell : cells) {
    // Only rich texts of this sheet give a line; plain strings have no runs and are skipped just
    // below.
    if (cell.Sheet != index || cell.Value.Kind() != TCellType::StringValue) continue;
    const TRichString text = cell.Value.AsString();
    if (text.RTFRunCount() == 0) continue;
    std::string runs;
    // Each run becomes start, font name, weight and italic flag. A short rich text gives
    // "2:Courier New:700:0 6:Times New Roman:400:1".
    for (const TRTFRun& run : text.GetRuns())
      runs += (runs.empty() ? "" : " ") + std::to_string(run.FirstChar) + ":" + Utf8(run.Font.Name) + ":" +
              std::to_string(run.Font.Style.Contains(TWbFontStyle::Bold) ? 700 : 400) + ":" +
              std::to_string(run.Font.Style.Contains(TWbFontStyle::Italic));
    lines.insert("rich" + at + std::to_string(cell.Row) + " " + std::to_string(cell.Col) + " " + runs);
  }
  // xlrd's upper bounds lie one past the end, hence the two additions: rows 20 to 21 and columns
  // 20 to 22 of sheet 0 become "merged 0 20 22 20 23".
  for (const TXlsCellRange& range : plan.Merged)
    lines.insert("merged" + at + std::to_string(range.Top) + " " + std::to_string(range.Bottom + 1) + " " +
                 std::to_string(range.Left) + " " + std::to_string(range.Right + 1));
  // Each column or row touched by a run, with the last value a run gave it.
  const auto fold = [](const std::vector<TRunPlan>& runs, int32_t size) {
    std::map<int32_t, std::array<int32_t, 3>> folded;
    for (const TRunPlan& run : runs)
      for (int32_t i = run.First; i <= run.Last; ++i) {
        // The defaults go in only when a position is first met, so later runs change the values
        // already there. On the first sheet, column 8 starts at the default width, gets level 1
        // from run 7 to 9 and then level 2.
        auto [entry, added] = folded.try_emplace(i, std::array<int32_t, 3>{size, 0, 0});
        const int32_t given[] = {run.Size, run.Hidden, run.Level};
        for (size_t k = 0; k < 3; ++k)
          if (given[k] >= 0) entry->second[k] = given[k];
      }
    return folded;
  };
  const auto fact = [](const std::string& kind, int32_t position, const std::array<int32_t, 3>& values) {
    return kind + std::to_string(position) + " " + std::to_string(values[0]) + " " + std::to_string(values[1]) + " " +
           std::to_string(values[2]);
  };
  for (const auto& [col, values] : fold(plan.Columns, sheet.ColInfo->Get_DefColWidth()))
    lines.insert(fact("column" + at, col, values));
  auto rows = fold(plan.Rows, sheet.Get_DefRowHeight());
  // Every grid row holds cells and so is expected even when no run touched it, unlike the columns.
  // try_emplace leaves the rows folded above as they are.
  for (int32_t row = 0; row < kGridSide; ++row) rows.try_emplace(row, std::array<int32_t, 3>{sheet.Get_DefRowHeight(), 0, 0});
  for (const auto& [row, values] : rows) lines.insert(fact("row" + at, row, values));
  lines.insert("defaults" + at + std::to_string(sheet.Get_DefRowHeight()) + " " +
               std::to_string(sheet.ColInfo->DefaultWidthChars()) + " " +
               (plan.StandardWidth >= 0 ? std::to_string(plan.StandardWidth) : "None"));
  lines.insert("window" + at + "1 " + std::to_string(plan.FrozenRows) + " " + std::to_string(plan.FrozenCols) + " " +
               std::to_string(plan.Zoom));
  return lines;
}

// The records of the stream, by identifier, in their order.
std::vector<int32_t> RecordIds(const std::string& stream) {
  std::vector<int32_t> ids;
  for (size_t at = 0; at + 4 <= stream.size();) {
    const auto word = [&](size_t offset) {
      // The cast to uint8_t is needed because a plain char can be negative, and its sign bits
      // would spoil the other byte of the word.
      return static_cast<uint8_t>(stream[offset]) | static_cast<uint8_t>(stream[offset + 1]) << 8;
    };
    ids.push_back(word(at));
    // The header is four bytes, identifier then body size, so a record with an 8-byte body moves
    // on by 12. Even an empty body advances by four, which keeps the loop finite.
    at += 4 + static_cast<size_t>(word(at + 2));
  }
  return ids;
}

void CheckFullWorkbook(const fs::path& file, const fs::path& xlsx, const TWorkbook& workbook,
                       const std::vector<fixture::TSampleCell>& cells, TTally& tally) {
  const test::TProgramResult read = ReadWithXlrd({file.string()});
  ASSERT_EQ(read.ExitCode, 0) << read.Output.substr(0, 2000);
  const TLines lines = Lines(read.Output);
  const auto csv = test::LibreOfficeCsvSheets(file);
  EXPECT_EQ(csv.size(), 3u);
  CheckCells(lines, csv, workbook, cells, tally);
  // CheckCells shows that each expected cell is there. Since each has its own position, an equal
  // count then rules out extra ones.
  EXPECT_EQ(LinesOf(lines, "cell").size(), cells.size());
  const test::TProgramResult headers = ReadWithXlrd({"--headers", xlsx.string()});
  const TLines header_lines = Lines(headers.Output);
  const std::vector<TFullSheetPlan> plans = FullSheetPlans();
  for (int32_t i = 0; i < 3; ++i) {
    const std::string index = std::to_string(i);
    EXPECT_TRUE(Has(lines, "sheet " + index + " " + PyRepr(Utf8(plans[i].Name)) + " visibility " + (i == 2 ? "1" : "0")));
    const TLines expected = ExpectedSheetFacts(*workbook.Sheets().Get_Item(i), i, plans[i], cells);
    // Whole sets are compared, so a surplus line fails as well as a missing one. LinesOf adds the
    // space after the index.
    for (const std::string kind : {"rich ", "merged ", "column ", "row ", "defaults ", "window "})
      EXPECT_EQ(LinesOf(lines, kind + index), LinesOf(expected, kind + index)) << kind << "of sheet " << i;
    EXPECT_TRUE(Has(header_lines, "header " + index + " " + Utf8(plans[i].Header))) << headers.Output;
    EXPECT_TRUE(Has(header_lines, "footer " + index + " " + Utf8(plans[i].Footer))) << headers.Output;
  }
}

// All files are written first, then exported by LibreOffice, and only then checked one by one
// against the models, which stay in memory as the source of the expected values.
TEST(WorkbookGroundTruth, groundtruth_outside_readers_read_the_workbooks_of_every_generation) {
  const fs::path dir = test::ScratchDir("xls_workbook_groundtruth");
  struct TSample {
    // The workbook is built with a pointer to these settings. On the heap they keep their address
    // when the sample moves into the vector, and declared before the workbook they are destroyed
    // after it.
    std::unique_ptr<TWorkbookFileSettings> Settings;
    std::unique_ptr<TWorkbook> Workbook;
    bool Filled;
    fs::path File;
  };
  std::vector<TSample> samples;
  for (const TExcelFileFormat generation : {TExcelFileFormat::v2003, TExcelFileFormat::v2007, TExcelFileFormat::v2010,
                                            TExcelFileFormat::v2013, TExcelFileFormat::v2016}) {
    for (const bool filled : {false, true}) {
      TSample sample{std::make_unique<TWorkbookFileSettings>(), nullptr, filled, {}};
      sample.Settings->FileFormat = generation;
      sample.Workbook = filled ? fixture::FilledWorkbook(generation, sample.Settings.get())
                               : TWorkbook::CreateEmpty(generation, sample.Settings.get());
      // Generation and fill state together make the name unique, so no sample overwrites another
      // in the shared directory.
      const std::string name = "v" + std::to_string(static_cast<int>(generation)) + (filled ? "_filled" : "_empty");
      sample.File = WriteWorkbook(dir, name, *sample.Workbook);
      samples.push_back(std::move(sample));
    }
  }
  TWorkbookFileSettings full_settings;
  full_settings.FileFormat = TExcelFileFormat::v2007;
  // The same list fills the workbook and is later compared with what the readers report.
  const std::vector<fixture::TSampleCell> full_cells = FullWorkbookCells();
  const std::unique_ptr<TWorkbook> full = FullWorkbook(&full_settings, full_cells);
  const std::string full_stream = WorkbookStream(*full);
  const std::vector<int32_t> ids = RecordIds(full_stream);
  const auto sst = std::find(ids.begin(), ids.end(), 0x00FC);
  ASSERT_NE(sst, ids.end());
  // The distance includes the SST record itself, so 10 means at least nine CONTINUE records
  // directly after it. This proves that the sample texts are large enough to be split across many
  // records.
  EXPECT_GE(std::find_if(sst + 1, ids.end(), [](int32_t id) { return id != 0x003C; }) - sst, 10) << "CONTINUE records of the SST";
  const fs::path full_file = dir / "full_bare.xls";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // any reader opens it.
  std::ofstream(full_file, std::ios::binary) << full_stream;

  std::vector<fs::path> files{full_file};
  for (const TSample& sample : samples) files.push_back(sample.File);
  test::LibreOfficeCsvExport(files, dir);
  const fs::path xlsx = test::LibreOfficeConvert(full_stream, "xls", "xlsx:Calc MS Excel 2007 XML");
  TTally tally;
  for (const TSample& sample : samples) {
    SCOPED_TRACE(sample.File.filename().string());
    CheckWorkbook(sample.File, *sample.Workbook, sample.Filled, tally);
  }
  CheckFullWorkbook(full_file, xlsx, *full, full_cells, tally);
  std::printf("xls cells: %d of %d agree\n", tally.Agree, tally.Total);
  // Also the only check that catches a CSV text differing after its first 200 characters.
  EXPECT_EQ(tally.Agree, tally.Total);
}

}  // namespace
}  // namespace vl::xls
