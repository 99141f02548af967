// Comments and form controls saved as .xlsx, read back by unzip, xmllint (VML parts included), the package
// check, openpyxl and LibreOffice's .ods conversion.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "TestSupport.h"
#include "spreadsheet/drawing/DrawingWorkbookDouble.h"
#include "spreadsheet/writers/xlsx/XlsxLegacyFixture.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;
namespace fs = std::filesystem;

namespace {

void CheckPeripheryPackage(const fs::path& file, const std::string& package) {
  EXPECT_EQ(test::RunProgram({"unzip", "-tq", file.string()}).ExitCode, 0);
  size_t vml = 0;
  for (const auto& [name, bytes] : PackageEntries(package)) {
    if (name.ends_with(".bin")) continue;
    vml += name.ends_with(".vml");
    const fs::path part = file.parent_path() / "part.xml";
    std::ofstream(part, std::ios::binary) << bytes;
    const test::TProgramResult lint = test::RunProgram({"xmllint", "--noout", part.string()}, true);
    EXPECT_EQ(lint.ExitCode, 0) << name << "\n" << lint.Output;
  }
  EXPECT_EQ(vml, 1u);
  const test::TProgramResult opc = test::RunProgram(
      {"/usr/bin/python3", (fs::path(test::SourceDir()) / "tests" / "word" / "opc_package_check.py").string(), file.string()});
  EXPECT_EQ(opc.ExitCode, 0) << opc.Output;
}

}  // namespace

TEST(XlsxPeripheryReferences, groundtruth_comments_and_controls_agree_with_openpyxl_and_libreoffice) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}).ExitCode != 0) GTEST_SKIP() << "openpyxl absent";
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path dir = test::ScratchDir("xlsx_legacy");
  auto workbook = Empty();
  TSheet& sheet = *workbook->Sheets().Get_Item(0);
  for (int32_t row = 0; row < 3; ++row) sheet.Cells->SetValue(row, 0, UnicodeString(u"Item ") + char16_t(u'1' + row), -1);
  TDrawingValuesWorkbookDouble formulas;
  TLegacyRecords records;
  TLegacySourceDouble source(*workbook, nullptr);
  TXlsxSheetLegacy& legacy = source.legacy[0];
  legacy.Formulas = &formulas;
  legacy.Comments = {records.Comment(1, 1, u"Ann Author", u"First note"),
                     records.Comment(3, 3, u"Bob Builder", u"Second note, with <markup> & more", 1026)};
  TXlsxLegacyShape check = records.Shape(TMsObj::CreateEmptyCheckbox, 1027, u"Check Box 1");
  check.ClientData->SetCheckbox(1);
  check.Anchor = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 6, 0, 1, 0, 7, 0, 3, 0);
  check.TextBox = TXlsxTextBox{};
  check.TextBox->HasText = true;
  check.TextBox->Text = TRichString(u"Agree");
  TXlsxLegacyShape list = records.Shape(TMsObj::CreateEmptyListBox, 1028, u"List Box 2");
  list.ClientData->SetObjFormulaRange(&formulas,
                                      {true, TCellAddress::Create(1, 1, true, true), TCellAddress::Create(3, 1, true, true)},
                                      false, std::nullopt);
  list.Anchor = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 9, 0, 1, 0, 13, 0, 3, 0);
  TXlsxLegacyShape button = records.Shape(TMsObj::CreateEmptyButton, 1029, u"Button 3");
  button.Anchor = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 15, 0, 1, 0, 17, 0, 3, 0);
  button.TextBox = TXlsxTextBox{};
  button.TextBox->HasText = true;
  button.TextBox->Text = TRichString(u"Press");
  button.TextBox->HAlign = 2;
  legacy.Objects = {check, list, button};

  const std::string package = SavePackage(source);
  const fs::path file = dir / "periphery.xlsx";
  std::ofstream(file, std::ios::binary) << package;
  CheckPeripheryPackage(file, package);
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
