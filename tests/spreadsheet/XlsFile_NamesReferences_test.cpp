// Defined names, page setup and clipboard data built through the workbook object, saved as .xlsx and
// .xls and read back by openpyxl, xlrd, olefile and LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "KV_Classes.h"
#include "ReaderFacts.h"
#include "TestSupport.h"
#include "XlsFile.h"

namespace vl::xls::xlsfile_names_references_test {
namespace {

namespace fs = std::filesystem;

// Puts the same cells, names, header texts and margins into an .xlsx and an .xls workbook, saves
// both, and lets a Python script turn each file into a set of short text facts. Expected facts are
// looked up in those sets, with the hits added to one counter and the number expected to another,
// and the test passes when both are equal. Clipboard data of the .xls workbook goes through the
// same comparison.
void Build(TXlsFile& book) {
  book.SetCellValue(2, 2, 1.0, -1);
  book.SetCellValue(2, 3, UnicodeString(u"two"), -1);
  book.SetCellValue(3, 2, UnicodeString(u"tab\there"), -1);
  book.SetCellValue(4, 3, 4.5, -1);
  book.SetCellValue(6, 6, UnicodeString(u"outside"), -1);
  TXlsNamedRange prices;
  prices.Name = u"Prices";
  prices.NameSheetIndex = 1;
  prices.Top = 1, prices.Left = 1, prices.Bottom = 3, prices.Right = 2;
  book.SetNamedRange(prices);
  TXlsNamedRange local;
  local.Name = u"Local";
  local.SheetIndex = 2;
  local.RangeFormula = u"=Sheet2!$C$4";
  book.SetNamedRange(local);
  THeaderAndFooter texts;
  texts.DefaultHeader = u"&Lleft&CTitle&Rright";
  texts.DefaultFooter = u"&CFoot";
  book.SetPageHeaderAndFooter(texts);
  book.SetPrintMargins({0.5, 0.75, 0.6, 0.8, 0.2, 0.25});
}

std::set<std::string> Facts(const std::string& mode, const fs::path& file) {
  return fixture::ReaderFacts("names_facts.py", mode, file);
}

// Writing leaves the position at the end of the stream, so it goes back to 0 before the whole
// content is read into a buffer of the stream's size.
void SaveStream(TMemoryStream& stream, const fs::path& file) {
  std::string bytes(static_cast<size_t>(stream.GetSize()), '\0');
  stream.SetPosition(0);
  stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  std::ofstream(file, std::ios::binary) << bytes;
}

using fixture::Agreeing;

TEST(XlsFileNamesReferences, groundtruth_names_page_setup_and_clipboard_agree_with_openpyxl_xlrd_and_olefile) {
  // Without these Python modules no facts can be read, so the test is skipped and does not fail.
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl, xlrd, olefile"}).ExitCode != 0)
    GTEST_SKIP() << "openpyxl, xlrd or olefile absent";
  const fs::path dir = test::ScratchDir("xlsfile_names_groundtruth");
  int agree = 0, total = 0;

  TXlsFile xlsx(true);
  xlsx.NewFile(2, TExcelFileFormat::v2010);
  Build(xlsx);
  // This name is added to the .xlsx workbook only, because saving to .xls raises an error for
  // names that hold formula text such as SUM.
  TXlsNamedRange total_name;
  total_name.Name = u"Total";
  total_name.RangeFormula = u"=SUM(Sheet1!$A$1:$A$3)";
  xlsx.SetNamedRange(total_name);
  int32_t sheet = 0;
  bool local = true;
  // Called for its side effect: it adds a link to Book1.xlsx, which must appear in the saved file.
  // The outputs are not used.
  xlsx.GetExternSheet(u"[Book1.xlsx]Data", false, sheet, local, false, false, false);
  const fs::path xlsx_file = dir / "names.xlsx";
  xlsx.Save(UTF8ToString(xlsx_file.string()));
  agree += Agreeing({"name Prices Sheet1!$A$1:$B$3 None", "name Local Sheet2!$C$4 1",
                     "name Total SUM(Sheet1!$A$1:$A$3) None", "header left Title right", "footer Foot",
                     "margins 0.5 0.6 0.75 0.8 0.2 0.25", "link Book1.xlsx Data"},
                    Facts("xlsx", xlsx_file), "xlsx", total);
  // LibreOffice is optional. Its three facts count towards the total only when it is there, so the
  // final comparison holds either way.
  if (test::HaveLibreOffice()) {
    std::ifstream in(xlsx_file, std::ios::binary);
    const std::string package((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<fs::path> converted = test::LibreOfficeConvertAll({{package, "xlsx", "ods"}});
    ASSERT_FALSE(converted.empty() || converted[0].empty()) << "LibreOffice made no .ods";
    agree += Agreeing({"ods named-range Prices", "ods named-range Local", "ods named-expression Total"},
                      Facts("ods", converted[0]), "ods", total);
  }

  TXlsFile xls(true);
  xls.NewFile(2, TExcelFileFormat::v2003);
  Build(xls);
  const fs::path xls_file = dir / "names.xls";
  xls.Save(UTF8ToString(xls_file.string()));
  // The area numbers count from 0 and their ends are exclusive: sheet, first row, end row, first
  // column, end column. C4 on the second sheet is therefore 1 3 4 2 3.
  agree += Agreeing({"name Prices -1 Sheet1!$A$1:$B$3", "area Prices 0 0 3 0 2", "name Local 1 Sheet2!$C$4",
                     "area Local 1 3 4 2 3"},
                    Facts("xls", xls_file), "xls", total);

  TMemoryStream native, text;
  xls.CopyToClipboardFormat(1, TXlsCellRange::Create(2, 2, 4, 3), &native);
  xls.CopyToClipboardFormat(0, TXlsCellRange::Create(2, 2, 4, 3), &text);
  SaveStream(native, dir / "clip.bin");
  SaveStream(text, dir / "clip.txt");
  const std::set<std::string> clip = Facts("clip", dir / "clip.bin");
  agree += Agreeing({"cell 2 2 1.0", "cell 2 3 two", "cell 3 2 tab\there", "cell 4 3 4.5"}, clip, "clip", total);
  // A check for what must be absent: F6 was filled in but lies outside the copied range B2:C4.
  for (const std::string& fact : clip)
    if (fact.rfind("cell 6", 0) == 0) ADD_FAILURE() << "a cell outside the range was copied: " << fact;
  // The reader shows a tab as "|". The tab inside a cell appears between quotes, which is what
  // keeps it apart from a column break.
  agree += Agreeing({"bom False", "line 1 1|two", "line 2 \"tab|here\"|", "line 3 |4.5"}, Facts("text", dir / "clip.txt"),
                    "text", total);

  std::printf("names checks: %d of %d agree\n", agree, total);
  EXPECT_EQ(agree, total);
}

}  // namespace
}  // namespace vl::xls::xlsfile_names_references_test
