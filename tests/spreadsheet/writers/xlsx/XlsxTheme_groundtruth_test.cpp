// The theme part of a saved workbook read back by openpyxl and Python's XML parser, and the file opened by
// LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "spreadsheet/writers/xlsx/XlsxPackageChecks.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;
namespace fs = std::filesystem;

namespace {

// Saves a one-cell workbook and has its theme read by two other programs. A Python child process
// compares the theme openpyxl kept with the bytes stored in the package and prints two lines; the
// test compares them as one string, so the script and the expected text have to change together.
// LibreOffice then turns the same package into CSV. Without openpyxl the whole test is skipped,
// without LibreOffice only the CSV half.
constexpr const char* kReadTheme = R"(
import sys, zipfile, xml.etree.ElementTree as ET, openpyxl
theme = openpyxl.load_workbook(sys.argv[1]).loaded_theme
stored = zipfile.ZipFile(sys.argv[1]).read("xl/theme/theme1.xml")
print("same bytes" if theme == stored else "different bytes")
a = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
root = ET.fromstring(theme)
print(root.get("name"), len(root.find(a + "themeElements/" + a + "clrScheme")),
      root.find(".//" + a + "minorFont/" + a + "latin").get("typeface"))
)";

}  // namespace

TEST(XlsxThemeReferences, groundtruth_theme_read_by_openpyxl_and_opened_by_libreoffice) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}).ExitCode != 0) GTEST_SKIP() << "openpyxl absent";
  auto workbook = Empty();
  workbook->Sheets().Get_Item(0)->Cells->SetValue(0, 0, UnicodeString(u"Thema"), -1);
  TXlsxModelSourceDouble source(*workbook, nullptr);
  const std::string package = SavePackage(source);
  const fs::path file = test::ScratchDir("xlsx_theme") / "theme.xlsx";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // package check and Python open it.
  std::ofstream(file, std::ios::binary) << package;
  CheckPackage(file, package);

  const test::TProgramResult read = test::RunProgram({"/usr/bin/python3", "-c", kReadTheme, file.string()}, true);
  ASSERT_EQ(read.ExitCode, 0) << read.Output;
  // 12 is the number of child elements under clrScheme.
  EXPECT_EQ(read.Output, "same bytes\nOffice Theme 12 Calibri\n");

  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path csv = test::LibreOfficeConvert(package, "xlsx", "csv");
  ASSERT_FALSE(csv.empty());
  std::ifstream in(csv, std::ios::binary);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "Thema");
}
