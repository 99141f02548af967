// A workbook's document properties saved as .xlsx, read back by openpyxl, Python's XML parser and
// LibreOffice's PDF through pdfinfo.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "TestSupport.h"
#include "spreadsheet/writers/xlsx/XlsxPackageChecks.h"
#include "spreadsheet/writers/xlsx/XlsxWorkbookSave.h"

using namespace vl;
using namespace vl::xls;
using namespace vl::xls::fixture;
namespace fs = std::filesystem;

namespace {

// The four core properties come through openpyxl, where a missing one prints as an empty string.
// The sheet titles are read straight from app.xml: its lpstr elements also hold the heading
// "Worksheets", which is filtered out to leave the names.
constexpr const char* kReadProperties = R"(
import sys, zipfile, xml.etree.ElementTree as ET, openpyxl
p = openpyxl.load_workbook(sys.argv[1]).properties
for name in ("title", "subject", "keywords", "description"):
    print(name + "=" + (getattr(p, name) or ""))
vt = "{http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes}"
app = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("docProps/app.xml"))
print("sheets=" + ",".join(e.text for e in app.iter(vt + "lpstr") if e.text != "Worksheets"))
)";

// Commas count as blanks, so "eins, zwei" and "eins zwei" give the same two words, however a
// program joins the keywords.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(std::regex_replace(text, std::regex(","), " "));
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Finds a line such as "Title:   text" and returns the text after the padding. The name goes into
// the pattern as it is, so it must hold no regex characters; anchoring at a line start keeps it
// from matching inside another line.
std::string InfoField(const std::string& info, const std::string& field) {
  std::smatch match;
  return std::regex_search(info, match, std::regex("(^|\n)" + field + ": +([^\n]*)")) ? match[2].str() : "<absent>";
}

}  // namespace

TEST(XlsxDocumentPropertyReferences, groundtruth_properties_read_by_openpyxl_and_libreoffice) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}).ExitCode != 0) GTEST_SKIP() << "openpyxl absent";
  auto workbook = Empty();
  // Adds two sheets to the first one. The second of the three is then hidden, so the list of
  // titles must read Sheet1,Sheet3.
  workbook->InsertSheets(-1, nullptr, 2, 1);
  workbook->Globals().SetSheetVisible(1, TXlsSheetVisible::svHidden);
  // Gives the first sheet some content, so that the converted document is not made from empty
  // sheets alone.
  workbook->Sheets().Get_Item(0)->Cells->SetValue(0, 0, UnicodeString(u"Inhalt"), -1);
  TXlsxModelSourceDouble source(*workbook, nullptr);
  source.SetStandardProperty(pidTitle, u"Quartal Übersicht");
  source.SetStandardProperty(pidSubject, u"Umsätze 2026");
  source.SetStandardProperty(pidKeywords, u"eins zwei");
  source.SetStandardProperty(pidComments, u"Erster Entwurf");
  const std::string package = SavePackage(source);
  const fs::path dir = test::ScratchDir("xlsx_properties");
  const fs::path file = dir / "properties.xlsx";
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // checks below open the file.
  std::ofstream(file, std::ios::binary) << package;
  CheckPackage(file, package);

  const test::TProgramResult read = test::RunProgram({"/usr/bin/python3", "-c", kReadProperties, file.string()}, true);
  ASSERT_EQ(read.ExitCode, 0) << read.Output;
  EXPECT_EQ(read.Output,
            "title=Quartal Übersicht\nsubject=Umsätze 2026\nkeywords=eins zwei\ndescription=Erster Entwurf\n"
            "sheets=Sheet1,Sheet3\n");

  // Comes after the openpyxl checks, so those have run even where LibreOffice is absent.
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "LibreOffice absent";
  const fs::path pdf = test::LibreOfficeConvert(package, "xlsx", "pdf");
  ASSERT_FALSE(pdf.empty());
  const std::string info = test::RunProgram({"pdfinfo", pdf.string()}).Output;
  EXPECT_EQ(InfoField(info, "Title"), "Quartal Übersicht") << info;
  EXPECT_EQ(InfoField(info, "Subject"), "Umsätze 2026") << info;
  // Compared as words because the separator between keywords may change on the way through the
  // PDF.
  EXPECT_EQ(Words(InfoField(info, "Keywords")), (std::vector<std::string>{"eins", "zwei"})) << info;
}
