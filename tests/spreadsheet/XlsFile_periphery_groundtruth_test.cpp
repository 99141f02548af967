// Form controls, data validations, hyperlinks, outlines and subtotal rows built through the workbook
// object, saved as .xlsx and .xls and read back by openpyxl, xlrd and LibreOffice's .ods conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "PeripheryBooks.h"
#include "TestSupport.h"
#include "XlsFile.h"

namespace vl::xls::xlsfile_periphery_groundtruth_test {
namespace {

namespace fs = std::filesystem;
using TFacts = std::map<std::string, std::string>;

// Builds one .xlsx and one .xls workbook, saves both to a scratch directory and checks that
// outside readers report the facts listed here by hand. Facts travel as name/value maps: the
// Expected functions fill one, Read fills another from the output of a Python script, and Compare
// adds the result to counters shared by the whole test. The building helpers work on the active
// sheet, and AddTotals moves to sheet 2 and back to sheet 1, so they can follow one another on one
// book. The .ods comparison runs only where LibreOffice is found.
TXlsCellRange Range(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return TXlsCellRange::Create(top, left, bottom, right);
}

void AddLinksAndControls(TXlsFile& book) {
  fixture::AddTwoLinks(book, 2);
  // Puts 10, 11 and 12 into C10:C12, the same cells the address range below hands to the controls,
  // so the loop bounds and that range must change together.
  for (int32_t row = 10; row <= 12; ++row) book.SetCellValue(row, 3, TCellValue::Create(double(row)), -1);
  fixture::AddThreeControls(book, 5, TCellAddressRange::Create(TCellAddress::Create(10, 3), TCellAddress::Create(12, 3)),
                            std::nullopt);
}

// Rows 2..5 hold the groups x, x, y, y; the subtotal rows land on 4, 7 and 8, and the x group is collapsed.
void AddTotals(TXlsFile& book, bool formulas) {
  book.Set_ActiveSheet(2);
  book.SetCellValue(1, 1, TCellValue::Create(UnicodeString(u"Group")), -1);
  const char16_t* groups[] = {u"x", u"x", u"y", u"y"};
  for (int32_t i = 0; i < 4; ++i) {
    book.SetCellValue(i + 2, 1, TCellValue::Create(UnicodeString(groups[i])), -1);
    book.SetCellValue(i + 2, 2, TCellValue::Create(double(i + 1)), -1);
  }
  // Both branches must give the same row layout, because Outline() is expected of either book. The
  // second one builds it by hand and writes no total texts or formulas.
  if (formulas) {
    book.Subtotal(Range(2, 1, 5, 2), 1, 9, {2}, nullptr, u"Grand Total");
  } else {
    // The order matters: the row opened at 4 pushes the y rows from 4 and 5 down to 5 and 6, so
    // the second row, at 7, falls just below them.
    for (int32_t row : {4, 7}) book.InsertAndCopyRange(Range(row, 1, row, 1), row, 1, 1, 2, 2);
    // The wide range comes first and the inner calls then raise rows 2 to 3 and 5 to 6 to level 2,
    // which leaves level 1 on rows 4 and 7 alone.
    book.SetRowOutlineLevel(2, 7, 1);
    book.SetRowOutlineLevel(2, 3, 2);
    book.SetRowOutlineLevel(5, 6, 2);
  }
  // Row 4 is the summary row below the x rows, so collapsing it hides rows 2 and 3.
  book.CollapseOutlineNodeRow(4, true);
  book.Set_ActiveSheet(1);
}

TFacts Outline() {
  TFacts facts;
  // Index 0 is row 1: the zeros are the header row and row 8, and the ones are the group total
  // rows 4 and 7.
  const int levels[] = {0, 2, 2, 1, 2, 2, 1, 0};
  for (int r = 1; r <= 8; ++r) {
    facts["outline " + std::to_string(r)] = std::to_string(levels[r - 1]);
    // Values are compared as text, so booleans are spelled the way Python prints them.
    facts["hidden " + std::to_string(r)] = r == 2 || r == 3 ? "True" : "False";
  }
  return facts;
}

TFacts XlsxExpected() {
  // The grand total spans B2:B7 although B4 and B7 are totals themselves: SUBTOTAL skips other
  // SUBTOTAL cells in its range, so the rows 1, 2, 3 and 4 are not counted twice.
  TFacts facts = Outline();
  const std::pair<const char*, const char*> known[] = {
      {"dv C2:C5 type", "list"},
      {"dv C2:C5 formula1", "\"Yes,No\""},
      {"dv C2:C5 formula2", "None"},
      {"dv C2:C5 promptTitle", "Pick"},
      {"dv C2:C5 errorTitle", "Bad"},
      {"dv D2:D5 type", "decimal"},
      {"dv D2:D5 formula1", "0"},
      {"dv D2:D5 formula2", "10"},
      {"dv D2:D5 promptTitle", "Amount"},
      {"dv D2:D5 errorTitle", "Too much"},
      {"link B2 target", "https://example.org/page"},
      {"link B2 tooltip", "Open the page"},
      {"link B3 location", "Sheet2!A1"},
      {"total A4", "x Total"},
      {"total B4", "=Subtotal(9, B2:B3)"},
      {"total A5", "y"},
      {"total A7", "y Total"},
      {"total B7", "=Subtotal(9, B5:B6)"},
      {"total A8", "Grand Total"},
      {"total B8", "=Subtotal(9, B2:B7)"},
      {"bold A4", "True"},
      {"bold A7", "True"},
      {"bold A8", "True"},
      {"bold A5", "False"},
  };
  for (const auto& [name, value] : known) facts[name] = value;
  return facts;
}

TFacts XlsExpected() {
  // No total or bold facts are listed here, since the .xls book gets its outline without subtotal
  // formulas.
  TFacts facts = Outline();
  const std::pair<const char*, const char*> known[] = {
      {"link B2 type", "url"},          {"link B2 url", "https://example.org/page"},
      {"link B2 desc", "Example"},      {"link B2 tip", "Open the page"},
      {"link B3 type", "workbook"},     {"link B3 textmark", "Sheet2!A1"},
      {"link B3 desc", "Totals"},
  };
  for (const auto& [name, value] : known) facts[name] = value;
  return facts;
}

// The count varies because the .xlsx book has two validations and the .xls book one; the controls
// are the same in both.
TFacts OdsExpected(int validations) {
  return {{"ods table:content-validation", std::to_string(validations)},
          {"ods form:checkbox", "1"},
          {"ods form:listbox", "1"},
          {"ods form:button", "1"}};
}

TFacts Read(const std::string& kind, const fs::path& file) {
  const std::string script = (fs::path(test::SourceDir()) / "tests" / "spreadsheet" / "xlsfile_periphery_facts.py").string();
  const test::TProgramResult read = test::RunProgram({"/usr/bin/python3", script, kind, file.string()}, true);
  // A failing script is reported with its output, but parsing goes on, so the facts it did not
  // print are then reported one by one as well.
  EXPECT_EQ(read.ExitCode, 0) << read.Output;
  TFacts facts;
  std::istringstream lines(read.Output);
  // Each line is split at its first tab, so a value may hold further tabs. Lines without a tab are
  // ignored, and a repeated name keeps its last value.
  for (std::string line; std::getline(lines, line);)
    if (const size_t tab = line.find('\t'); tab != std::string::npos) facts[line.substr(0, tab)] = line.substr(tab + 1);
  return facts;
}

// Counts the expected facts the reader gives alike, and reports the others.
void Compare(const std::string& label, const TFacts& expected, const TFacts& read, int& agree, int& total) {
  // Only expected names are looked up; additional facts from the reader neither fail nor count.
  for (const auto& [name, value] : expected) {
    ++total;
    const auto found = read.find(name);
    if (found != read.end() && found->second == value) ++agree;
    else ADD_FAILURE() << label << " " << name << ": expected " << value << ", read "
                       << (found == read.end() ? "nothing" : found->second);
  }
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(XlsFilePeripheryReferences, groundtruth_controls_validations_links_and_outlines_agree_with_outside_readers) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl, xlrd"}).ExitCode != 0)
    GTEST_SKIP() << "openpyxl or xlrd absent";
  const fs::path dir = test::ScratchDir("xlsfile_periphery_groundtruth");
  TXlsFile xlsx_book(true);
  xlsx_book.NewFile(2, TExcelFileFormat::v2010);
  AddLinksAndControls(xlsx_book);
  fixture::AddTwoValidations(xlsx_book, 3);
  AddTotals(xlsx_book, true);
  const fs::path xlsx_file = dir / "periphery.xlsx";
  xlsx_book.Save(UTF8ToString(xlsx_file.string()));
  TXlsFile xls_book(true);
  xls_book.NewFile(2, TExcelFileFormat::v2003);
  AddLinksAndControls(xls_book);
  // BIFF8 keeps only rules without formulas while no parser exists.
  TDataValidationInfo note;
  // An input message with no condition needs no formula, which is what lets this rule go into the
  // .xls.
  note.ShowInputBox = true;
  note.InputBoxCaption = u"Note";
  note.InputBoxText = u"Any value";
  xls_book.AddDataValidation(Range(2, 3, 5, 3), note);
  AddTotals(xls_book, false);
  const fs::path xls_file = dir / "periphery.xls";
  xls_book.Save(UTF8ToString(xls_file.string()));

  int agree = 0, total = 0;
  Compare("xlsx", XlsxExpected(), Read("xlsx", xlsx_file), agree, total);
  Compare("xls", XlsExpected(), Read("xls", xls_file), agree, total);
  if (test::HaveLibreOffice()) {
    // Results are taken in the order of the inputs: ods[0] comes from the .xlsx and ods[1] from
    // the .xls.
    const std::vector<fs::path> ods = test::LibreOfficeConvertAll(
        {{Bytes(xlsx_file), "xlsx", "ods"}, {Bytes(xls_file), "xls", "ods"}});
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(ods.size(), 2u);
    Compare("ods of xlsx", OdsExpected(2), Read("ods", ods[0]), agree, total);
    Compare("ods of xls", OdsExpected(1), Read("ods", ods[1]), agree, total);
  } else {
    std::printf("LibreOffice absent: no .ods checks\n");
  }
  std::printf("periphery checks: %d of %d agree\n", agree, total);
  // Compare has already named each differing fact; this states the overall outcome.
  EXPECT_EQ(agree, total);
}

}  // namespace
}  // namespace vl::xls::xlsfile_periphery_groundtruth_test
