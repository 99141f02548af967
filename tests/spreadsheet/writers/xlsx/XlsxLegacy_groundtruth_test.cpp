// Comments and form controls set through the workbook object and saved as .xlsx, read back by unzip,
// xmllint (VML parts included), the package check, openpyxl and LibreOffice's .ods conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "GlobalsDrawingWorkbook.h"
#include "UEscherAnchorRecords.h"
#include "TestSupport.h"
#include "XlsFile.h"
#include "XlsxModelDrawingObjects.h"
#include "spreadsheet/writers/xlsx/XlsxPackageChecks.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;
namespace fs = std::filesystem;

// Saves workbooks through the public book object and lets other programs judge the files, so an
// error shared by the writer and its own tests cannot hide. The first test adds comments and
// controls by API calls and hands the .xlsx, its .ods conversion and a JSON list of expected
// values to a Python script. The second builds a list box and a combo box from legacy shape
// records and looks at LibreOffice's view of both the .xlsx and the .xls file. A missing program
// skips the test that needs it.
TEST(XlsxPeripheryReferences, groundtruth_comments_and_controls_agree_with_openpyxl_and_libreoffice) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}).ExitCode != 0) GTEST_SKIP() << "openpyxl absent";
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path dir = test::ScratchDir("xlsx_legacy");
  TXlsFile book(true);
  book.NewFile(1, TExcelFileFormat::v2010);
  // The digit is made by adding to the character 0, which works for rows 1 to 9 only.
  for (int32_t row = 1; row <= 3; ++row)
    book.SetCellValue(row, 1, TCellValue(UnicodeString(u"Item ") + char16_t(u'0' + row)), -1);
  // The book's rows and columns count from 1, so (2, 2) is B2 and (4, 4) is D4, the cells named in
  // the expected JSON.
  book.SetComment(2, 2, TRichString(u"First note"), u"Ann Author", nullptr, false);
  book.SetComment(4, 4, TRichString(u"Second note, with <markup> & more"), u"Bob Builder", nullptr, false);
  // The three anchors cover separate row ranges, 7 to 8, 10 to 14 and 16 to 18, so the controls do
  // not overlap.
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
  // Two comments and three controls on one sheet must share a single VML part.
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const auto& entry) { return entry.first.ends_with(".vml"); }), 1);
  const fs::path ods = test::LibreOfficeConvert(package, "xlsx", "ods");
  ASSERT_FALSE(ods.empty()) << "LibreOffice wrote no .ods";
  const fs::path expected = dir / "expected.json";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the script opens it. The markup characters stand unescaped here because the script
  // compares decoded text.
  std::ofstream(expected) << R"({"comments": [["B2", "First note", "Ann Author"],)"
                          << R"( ["D4", "Second note, with <markup> & more", "Bob Builder"]],)"
                          << R"( "controls": {"form:checkbox": 1, "form:listbox": 1, "form:button": 1}})";
  const test::TProgramResult result = test::RunProgram(
      {"/usr/bin/python3", (fs::path(test::SourceDir()) / "tests/spreadsheet/writers/xlsx/periphery_check.py").string(),
       file.string(), ods.string(), expected.string()},
      true);
  std::cout << result.Output;
  std::smatch match;
  // The script reports how many of its comparisons agree. Without that line in the output the test
  // stops here, so a script that broke off early cannot pass; otherwise both numbers must be
  // equal.
  ASSERT_TRUE(std::regex_search(result.Output, match, std::regex("periphery: (\\d+) of (\\d+) agree"))) << result.Output;
  EXPECT_EQ(match[1], match[2]) << result.Output;
}

namespace {

// Legacy shapes by id, their formulas read through the book.
class TBookLegacy : public ILegacyInfo {
 public:
  // The formula workbook is built on the book's globals, so the book has to outlive this object.
  explicit TBookLegacy(TXlsFile& book) : formulas_(book.Workbook().Globals()) {}
  // Hands out a bare pointer that the map still owns, and null for an id it does not hold.
  TObjectProperties* LegacyProperties(int32_t legacy_id) override {
    const auto found = shapes.find(legacy_id);
    return found == shapes.end() ? nullptr : found->second.get();
  }
  // These shapes have no separate control definition, so there is nothing to mix in.
  UnicodeString MixControlDefinition(int32_t, TObjectProperties&) override { return u""; }
  IDrawingWorkbook* FormulaWorkbook() override { return &formulas_; }

  // Keyed by the number in the shape's legacy id: the shape whose id ends in s1025 is looked up
  // under 1025.
  std::map<int32_t, IObjectPropertiesPtr> shapes;

 private:
  TGlobalsDrawingWorkbook formulas_;
};

}  // namespace

// The list box names its input range (Fruits, which is A2:A4) and the combo box gives cells
// (A3:A6). Both have to survive in each format, along with their linked cells, as far as
// LibreOffice can show it.
TEST(XlsxPeripheryReferences, groundtruth_legacy_lists_keep_their_named_and_cell_input_ranges) {
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  TXlsFile book(true);
  book.NewFile(1, TExcelFileFormat::v2010);
  for (int32_t row = 1; row <= 6; ++row) book.SetCellValue(row, 1, TCellValue(UnicodeString(u"Item ") + IntToStr(row)), -1);
  book.SetNamedRange(TXlsNamedRange{u"Fruits", 0, 1, 2, 1, 4, 1});
  TBookLegacy legacy(book);
  // Builds the legacy half of a control: type, linked cell, input range and macro. Its anchor is
  // null because the position comes from the drawing shape that refers to it.
  const auto control = [&](TObjectType type, const char16_t* input_range, const char16_t* linked) {
    IObjectPropertiesPtr shape = TObjectProperties_Create(TClientAnchor::Null(), u"");
    shape->ShapeProperties = TShapeProperties_Create();
    shape->ShapeProperties->ObjectType = type;
    shape->ObjectFormula = linked;
    shape->EnsureComboBoxProperties().InputRange = input_range;
    shape->Macro = u"Module1.Run";
    return shape;
  };
  // These entries must be in place before AddObject runs, which gets the map through &legacy.
  legacy.shapes[1025] = control(TObjectType::ListBox, u"Fruits", u"$C$1");
  legacy.shapes[1026] = control(TObjectType::ComboBox, u"$A$3:$A$6", u"$C$2");
  legacy.shapes[1026]->ComboBoxProperties->DropLines = 12;
  TSheet& sheet = *book.Workbook().Sheets().Get_Item(0);
  const TSheetAnchorGrid grid(sheet);
  TXlsxModelDrawingValues values(book.Workbook());
  for (int32_t i = 0; i < 2; ++i) {
    // The shapes take rows 2 to 6 and 8 to 12, both in columns 4 to 6.
    IObjectPropertiesPtr shape =
        TObjectProperties_Create(TClientAnchor::Create(TWbAnchorType::MoveAndResize, 2 + 6 * i, 0, 4, 0, 6 + 6 * i, 0, 6, 0), u"");
    shape->ShapeProperties = TShapeProperties_Create();
    // The leading NUL followed by s and the number is the in-memory form of a legacy shape id; it
    // links this shape to entry 1025 or 1026.
    shape->LegacyShapeId = UnicodeString(1, u'\0') + u"s" + IntToStr(1025 + i);
    sheet.ObjectDrawing().AddObject(*shape, nullptr, &grid, &values, &book.Workbook().Globals().Fonts(), &legacy);
  }
  ASSERT_EQ(book.Get_ObjectCount(), 2);

  const fs::path dir = test::ScratchDir("xlsx_legacy_lists");
  for (const TFileFormats format : {TFileFormats::ffXlsx, TFileFormats::ffXls}) {
    const std::string extension = format == TFileFormats::ffXls ? "xls" : "xlsx";
    const fs::path file = dir / ("lists." + extension);
    book.Save(UTF8ToString(file.string()), format);
    std::ifstream in(file, std::ios::binary);
    const std::string saved{std::istreambuf_iterator<char>(in), {}};
    // Only the .xlsx file is a zip package, so the check does not apply to .xls.
    if (format == TFileFormats::ffXlsx) CheckPackage(file, saved);
    // The flat .fods form is a single XML file, so it can be searched without unzipping.
    const fs::path fods = test::LibreOfficeConvert(saved, extension, "fods");
    ASSERT_FALSE(fods.empty()) << extension;
    std::ifstream converted(fods);
    const std::string content{std::istreambuf_iterator<char>(converted), {}};
    std::vector<std::string> lists;
    // LibreOffice writes the combo box as a form:listbox too, so this one pattern finds both;
    // form:dropdown tells them apart.
    const std::regex list("<form:listbox [^>]*>");
    for (std::sregex_iterator it(content.begin(), content.end(), list), end; it != end; ++it) lists.push_back(it->str());
    // Stops before the indexing below if a control was lost.
    ASSERT_EQ(lists.size(), 2u) << extension;
    EXPECT_NE(lists[0].find("form:linked-cell=\"Sheet1.C1\""), std::string::npos) << lists[0];
    // LibreOffice resolves the name of an .xlsx list's range, and takes no named range from .xls.
    if (format == TFileFormats::ffXlsx)
      EXPECT_NE(lists[0].find("form:source-cell-range=\"Sheet1.A2:Sheet1.A4\""), std::string::npos) << lists[0];
    // The size is the 12 drop-down lines set on shape 1026.
    EXPECT_NE(lists[1].find("form:dropdown=\"true\" form:size=\"12\""), std::string::npos) << lists[1];
    EXPECT_NE(lists[1].find("form:linked-cell=\"Sheet1.C2\""), std::string::npos) << lists[1];
    EXPECT_NE(lists[1].find("form:source-cell-range=\"Sheet1.A3:Sheet1.A6\""), std::string::npos) << lists[1];
  }
}
