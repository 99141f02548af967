// The cell fragments of the XLSX form, in a minimal package around them with the shared strings and styles
// of the test globals, read back by openpyxl and by LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>

#include "CellList.h"
#include "KV_Classes.h"
#include "KV_Zip.h"
#include "TestSupport.h"
#include "WorkbookGlobalsDouble.h"
#include "XlsxMinimalPackage.h"

using namespace vl;
using namespace vl::xls;

namespace {

// The fields of a CSV line without quotes (the values here hold no comma).
std::vector<std::string> Fields(const std::string& line) {
  // Quotes and carriage returns are dropped wherever they stand, so a quoted and a bare text
  // compare equal.
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    // A comma closes the field at once, even an empty one: 1,,x gives three fields, the middle one
    // empty.
    if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else if (c != '"' && c != '\r') {
      field += c;
    }
  }
  // The last field has no comma behind it and is added here, so an empty line gives one empty
  // field, not none.
  fields.push_back(field);
  return fields;
}

// Each cell as "A1 kind value", one a line.
constexpr const char* kOpenpyxlScript = R"(
import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
for row in sheet.iter_rows():
    for c in row:
        if c.value is None: continue
        v = c.value
        kind = 'bool' if isinstance(v, bool) else 'num' if isinstance(v, (int, float)) else 'text'
        if kind == 'num': v = repr(float(v))
        print(c.coordinate, kind, v)
)";

}  // namespace

// Each call of number or other stores a cell and notes how both readers should show it. The store
// is then written to a package, and the two readings are compared with those notes.
TEST(XlsxFragmentReferences, groundtruth_cell_values_agree_with_openpyxl_and_libreoffice) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}).ExitCode != 0) GTEST_SKIP() << "openpyxl absent";
  fixture::TWorkbookGlobalsDouble globals;
  TColInfoList columns;
  TCellList cells(globals, &columns, nullptr);
  std::vector<std::string> expected;
  std::vector<std::tuple<int32_t, int32_t, std::string>> csv_expected;  // row, column, LibreOffice's text
  // The value 1.5 at 0, 0 is expected as "A1 num 1.5" from openpyxl and as "=1.5" for the CSV,
  // where the equals sign marks a number for the comparison further down.
  auto number = [&](int32_t row, int32_t col, double value) {
    cells.SetValue(row, col, value, -1);
    char text[32];
    // to_chars writes no terminating zero, so the string ends at the pointer it returns.
    std::string shown(text, std::to_chars(text, text + sizeof text, value).ptr);  // shortest, as Python's repr
    if (col < 1024) csv_expected.emplace_back(row, col, "=" + shown);  // LibreOffice's sheets end at AMJ
    // Python's repr of a float shows a fraction or an exponent, so 123456789 becomes 123456789.0,
    // while -1e-300 stays as it is.
    if (shown.find_first_of(".e") == std::string::npos) shown += ".0";
    expected.push_back(StringToUTF8(TCellAddress::Create(row + 1, col + 1).CellRef()) + " num " + shown);
  };
  auto other = [&](int32_t row, int32_t col, const TCellValue& value, const std::string& shown) {
    cells.SetValue(row, col, value, -1);
    // Only the kind before the first blank is cut off, so blanks inside the text itself are kept.
    std::string csv = shown.substr(shown.find(' ') + 1);
    if (csv == "True" || csv == "False") csv = csv == "True" ? "TRUE" : "FALSE";
    csv_expected.emplace_back(row, col, csv);
    expected.push_back(StringToUTF8(TCellAddress::Create(row + 1, col + 1).CellRef()) + " " + shown);
  };
  number(0, 0, 1.5);
  number(0, 1, 0.1);
  number(0, 2, 123456789);
  number(0, 3, -1e-300);
  other(1, 0, true, "bool True");
  other(1, 1, false, "bool False");
  other(1, 2, TWbFormulaErrorValue::ErrDiv0, "text #DIV/0!");
  other(1, 3, TWbFormulaErrorValue::ErrNA, "text #N/A");
  other(2, 0, UnicodeString(u"plain"), "text plain");
  other(2, 1, UnicodeString(u"Grüße \u4E2D"), "text Grüße \xE4\xB8\xAD");
  other(3, 5, UnicodeString(u"plain"), "text plain");
  cells.SetFormat(4, 0, 1);  // a formatted blank holds no value
  // The last column of a sheet, XFD41, which only openpyxl is asked about.
  number(40, 16383, 7);

  const std::filesystem::path dir = test::ScratchDir("xlsx_fragments");
  const std::filesystem::path file = dir / "cells.xlsx";
  const fixture::TXlsxSourceDouble source(globals);
  const std::string package =
      fixture::MinimalPackage(source, [&](TOpenXmlWriter& writer) { fixture::WriteSheetData(writer, cells, globals, false); });
  // The temporary stream closes at the end of this statement, so the file is complete before
  // Python opens it.
  std::ofstream(file, std::ios::binary) << package;
  const test::TProgramResult result = test::RunProgram({"/usr/bin/python3", "-c", kOpenpyxlScript, file.string()});
  ASSERT_EQ(result.ExitCode, 0) << result.Output;
  std::istringstream lines(result.Output);
  std::vector<std::string> read;
  for (std::string line; std::getline(lines, line);) read.push_back(line);
  size_t agree = 0;
  // The search ignores order, as the script prints row by row and the expected lines stand in the
  // order of the calls.
  for (const std::string& line : expected)
    if (std::find(read.begin(), read.end(), line) != read.end()) ++agree;
    else ADD_FAILURE() << "not read back: " << line;
  // Equal counts also catch cells that were read back but never expected, such as a value in the
  // formatted blank A5.
  EXPECT_EQ(read.size(), expected.size());

  // LibreOffice's CSV of the same package: raw values, numbers compared as numbers.
  size_t total_checks = expected.size();
  if (test::HaveLibreOffice()) {
    const std::filesystem::path csv = test::LibreOfficeConvert(
        package, "xlsx", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false");
    ASSERT_FALSE(csv.empty());
    std::ifstream in(csv);
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(Fields(line));
    for (const auto& [row, col, text] : csv_expected) {
      ++total_checks;
      // A row or column that the CSV does not reach gives "(none)" instead of an access past the
      // end.
      const std::string got = static_cast<size_t>(row) < rows.size() && static_cast<size_t>(col) < rows[row].size()
                                  ? rows[row][col] : std::string("(none)");
      // An empty field is refused before strtod, which would turn it into 0 and let it pass for a
      // zero.
      const bool same = text[0] == '=' ? !got.empty() && std::strtod(got.c_str(), nullptr) == std::strtod(text.c_str() + 1, nullptr)
                                       : got == text;
      if (same) ++agree;
      else ADD_FAILURE() << "LibreOffice row " << row << " column " << col << ": " << got << " for " << text;
    }
  }
  // Twelve checks come from openpyxl and eleven from LibreOffice, which skips XFD41, so a full run
  // prints 23 of 23.
  std::printf("xlsx fragments: %zu of %zu agree\n", agree, total_checks);
}
