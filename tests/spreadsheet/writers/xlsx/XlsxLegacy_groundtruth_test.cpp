// Comments and form controls set through the workbook object and saved as .xlsx, read back by unzip,
// xmllint (VML parts included), the package check, openpyxl and LibreOffice's .ods conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "TestSupport.h"
#include "XlsFile.h"
#include "spreadsheet/writers/xlsx/XlsxPackageChecks.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;
namespace fs = std::filesystem;

TEST(XlsxPeripheryReferences, groundtruth_comments_and_controls_agree_with_openpyxl_and_libreoffice) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}).ExitCode != 0) GTEST_SKIP() << "openpyxl absent";
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path dir = test::ScratchDir("xlsx_legacy");
  TXlsFile book(true);
  book.NewFile(1, TExcelFileFormat::v2010);
  for (int32_t row = 1; row <= 3; ++row)
    book.SetCellValue(row, 1, TCellValue(UnicodeString(u"Item ") + char16_t(u'0' + row)), -1);
  book.SetComment(2, 2, TRichString(u"First note"), u"Ann Author", nullptr, false);
  book.SetComment(4, 4, TRichString(u"Second note, with <markup> & more"), u"Bob Builder", nullptr, false);
  const TClientAnchor check = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 7, 0, 2, 0, 8, 0, 4, 0);
  const TClientAnchor list = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 10, 0, 2, 0, 14, 0, 4, 0);
  const TClientAnchor button = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 16, 0, 2, 0, 18, 0, 4, 0);
  book.AddCheckbox(&check, TRichString(u"Agree"), TCheckboxState::Checked, TCellAddress::Empty(), u"Check Box 1");
  book.AddListBox(&list, u"List Box 2", TCellAddress::Empty(),
                  TCellAddressRange::Create(TCellAddress::Create(2, 2, true, true), TCellAddress::Create(4, 2, true, true)),
                  0, 0);
  book.AddButton(&button, TRichString(u"Press"), u"Button 3", std::nullopt);

  const fs::path file = dir / "periphery.xlsx";
  book.Save(UTF8ToString(file.string()));
  std::ifstream in(file, std::ios::binary);
  const std::string package{std::istreambuf_iterator<char>(in), {}};
  CheckPackage(file, package);
  const TEntries entries = PackageEntries(package);
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const auto& entry) { return entry.first.ends_with(".vml"); }), 1);
  const fs::path ods = test::LibreOfficeConvert(package, "xlsx", "ods");
  ASSERT_FALSE(ods.empty()) << "LibreOffice wrote no .ods";
  const fs::path expected = dir / "expected.json";
  std::ofstream(expected) << R"({"comments": [["B2", "First note", "Ann Author"],)"
                          << R"( ["D4", "Second note, with <markup> & more", "Bob Builder"]],)"
                          << R"( "controls": {"form:checkbox": 1, "form:listbox": 1, "form:button": 1}})";
  const test::TProgramResult result = test::RunProgram(
      {"/usr/bin/python3", (fs::path(test::SourceDir()) / "tests/spreadsheet/writers/xlsx/periphery_check.py").string(),
       file.string(), ods.string(), expected.string()},
      true);
  std::cout << result.Output;
  std::smatch match;
  ASSERT_TRUE(std::regex_search(result.Output, match, std::regex("periphery: (\\d+) of (\\d+) agree"))) << result.Output;
  EXPECT_EQ(match[1], match[2]) << result.Output;
}
