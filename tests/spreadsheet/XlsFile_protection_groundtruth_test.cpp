// Protection, panes, selection, document properties, auto-filters, tables, custom XML and macros, set
// through the workbook object alone, saved as .xlsx and .xls, and read back by openpyxl, xlrd, olefile
// and LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "ElCompoundFile.h"
#include "TestSupport.h"
#include "XlsFile.h"

namespace vl::xls::xlsfile_periphery_groundtruth_test {
namespace {

namespace fs = std::filesystem;

// Builds three workbooks, saves them and checks the text lines a Python script prints about each
// file against lines expected word for word. The test gathers all expectations in one list and
// everything read in one set, and Agreeing compares the two only at the end. Because that set is
// shared by all files, facts that could come from more than one of them get a prefix such as
// "bare" or "xls". The third book starts from a compound file image built in memory, to show that
// macros can be extracted and then removed.
std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.insert(line);
  return lines;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream closes at the end of the statement, so the file is complete before a reader
// starts.
void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Protection, panes and selection on the first sheet; both the .xlsx and the .xls carry them.
void FillCommon(TXlsFile& book) {
  book.SetCellValue(1, 1, TCellValue(u"Item"), -1);
  book.SetCellValue(1, 2, TCellValue(u"Qty"), -1);
  book.SetCellValue(1, 3, TCellValue(u"Price"), -1);
  // The cell is the first one that scrolls: B3 keeps rows 1 and 2 and column A in place.
  book.FreezePanes(TCellAddress::Create(3, 2));
  // C5 lies below row 2 and right of column A, so the selection belongs to the bottom right pane,
  // as the expected line says.
  book.SelectCells({TXlsCellRange::Create(5, 3, 5, 3)});
  // Contents, objects and scenarios protected; two actions allowed besides selecting cells.
  using O = TSheetProtectionOptions;
  TSheetProtectionOptions options;
  for (const int32_t flag : {O::Contents, O::Objects, O::Scenarios, O::CellsFormat, O::InsertRows, O::SelectLockedCells,
                             O::SelectUnlockedCells})
    options.Flags[static_cast<size_t>(flag)] = true;
  // The sheet and the workbook get the same password, which is why both expected lines show the
  // same stored value CC1A.
  book.SetSheetProtection(u"abc", options);
  book.SetWorkbookProtection(u"abc", {false, true});
}

void BuildXlsx(TXlsFile& book) {
  // The file must come first, since the other calls need an open workbook. The second sheet is for
  // the table.
  book.NewFile(2, TExcelFileFormat::v2010);
  FillCommon(book);
  // Readers name two of these differently: the author comes back as "creator" and the comments as
  // "description".
  for (const auto& [id, text] : std::vector<std::pair<TPropertyId, const char16_t*>>{
           {pidTitle, u"Quarterly"}, {pidSubject, u"Sales"}, {pidAuthor, u"Ada"}, {pidKeywords, u"q1 q2"},
           {pidComments, u"Built through the API"}})
    book.SetStandardProperty(id, text);
  book.SetCustomProperty(u"Project", TDocumentCustomPropertyType::cptText, u"Apollo");
  // The value is passed as text and the type decides how it is stored: "7" is read back as an i4,
  // not as a string.
  book.SetCustomProperty(u"Count", TDocumentCustomPropertyType::cptInteger, u"7");
  book.SetAutoFilter(1, 1, 3);
  book.AddCustomXmlPart({"<data xmlns=\"urn:ws\">1</data>", {u"urn:ws"}});
  book.Set_ActiveSheet(2);
  book.SetCellValue(1, 1, TCellValue(u"Name"), -1);
  book.SetCellValue(1, 2, TCellValue(u"Amount"), -1);
  // Fills rows 2 and 3 only. The table below covers A1:B4, so row 4 stays free for its totals row.
  for (int32_t row = 2; row <= 3; ++row) {
    book.SetCellValue(row, 1, TCellValue(u"n" + IntToStr(row)), -1);
    book.SetCellValue(row, 2, TCellValue(double(row)), -1);
  }
  book.AddTable({u"Sales", TXlsCellRange::Create(1, 1, 4, 2), true, 1, u"TableStyleMedium2", {{{}, 0, u"Total"}, {{}, 9, {}}}});
  book.Set_ActiveSheet(1);
}

// In the protection lines True means locked. The actions allowed in FillCommon, formatting cells
// and inserting rows, therefore read False, while deleting rows and sorting, which were not
// allowed, read True.
const std::vector<std::string> kXlsxFacts = {
    "freeze B3",
    "selection bottomRight C5 C5",
    "protection sheet True password CC1A",
    "protection formatCells False",
    "protection insertRows False",
    "protection deleteRows True",
    "protection sort True",
    "workbook lockStructure True password CC1A",
    "property title Quarterly",
    "property subject Sales",
    "property creator Ada",
    "property keywords q1 q2",
    "property description Built through the API",
    "custom Project lpwstr Apollo",
    "custom Count i4 7",
    "autofilter A1:C1",
    "table Sheet2 Sales A1:B4 1 Name,Amount",
    "customxml customXml/item1.xml <data xmlns=\"urn:ws\">1</data>",
};

// Other streams holding a macro project and no property sets.
RawByteString ImageWithMacros() {
  // Declared before the storage, which keeps a pointer to it, so it is destroyed after the
  // storage.
  TMemoryStream file;
  TElCompoundFileStorage storage;
  storage.CreateNew(&file, 3);
  // Each stream is written and closed before the next one is created.
  const auto write = [](TElCompoundFileStorageEntry* parent, const UnicodeString& name, const RawByteString& bytes) {
    TElCompoundFileVirtualStream* stream = parent->CreateStream(name)->GetVirtualStream();
    stream->WriteString(bytes);
    stream->Close();
  };
  write(storage.GetRootEntry(), u"Workbook", {});
  TElCompoundFileStorageEntry* project = storage.GetRootEntry()->CreateSubStorage(u"_VBA_PROJECT_CUR");
  write(project, u"PROJECT", "ID=\"{00000000-0000-0000-0000-000000000000}\"\r\n");
  // With the format's usual cutoff of 4096 bytes, 5000 bytes go to ordinary sectors while the
  // short PROJECT stream goes to the mini stream, so both kinds of storage are copied.
  write(project->CreateSubStorage(u"VBA"), u"dir", RawByteString(5000, 'd'));
  // The bytes are taken only after the storage has been closed and has finished writing.
  storage.Close();
  return file.Data();
}

struct TReaders {
  fs::path Script;
  // Returns a set, so the order of the script's lines does not matter and repeated lines count
  // once. A failing script is reported, yet its output is still used.
  std::set<std::string> Run(const char* kind, const fs::path& file) const {
    const test::TProgramResult read = test::RunProgram({"/usr/bin/python3", Script.string(), kind, file.string()}, true);
    EXPECT_EQ(read.ExitCode, 0) << read.Output;
    return Lines(read.Output);
  }
};

int Agreeing(const std::vector<std::string>& expected, const std::set<std::string>& found, const std::string& what) {
  int agree = 0;
  // Checks one way only: lines found but not expected are ignored, so a fact that must be absent
  // needs a check of its own.
  for (const std::string& fact : expected) {
    if (found.count(fact)) ++agree;
    else ADD_FAILURE() << what << ": missing \"" << fact << "\"";
  }
  return agree;
}

TEST(XlsFileProtectionReferences, groundtruth_protection_properties_tables_and_macros_agree_with_outside_readers) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl, xlrd, olefile"}).ExitCode != 0)
    GTEST_SKIP() << "openpyxl, xlrd or olefile absent";
  const fs::path dir = test::ScratchDir("xlsfile_protection_groundtruth");
  const TReaders readers{fs::path(test::SourceDir()) / "tests" / "spreadsheet" / "xlsfile_protection_facts.py"};
  std::vector<std::string> expected;
  std::set<std::string> found;

  TXlsFile xlsx_book(true);
  BuildXlsx(xlsx_book);
  const fs::path xlsx_file = dir / "periphery.xlsx";
  xlsx_book.Save(UTF8ToString(xlsx_file.string()));
  expected.insert(expected.end(), kXlsxFacts.begin(), kXlsxFacts.end());
  const std::set<std::string> xlsx_found = readers.Run("xlsx", xlsx_file);
  found.insert(xlsx_found.begin(), xlsx_found.end());

  TXlsFile xls_book(true);
  xls_book.NewFile(1, TExcelFileFormat::v2003);
  FillCommon(xls_book);
  // The title is expected not to come back: the matching line below is "meta title -".
  xls_book.SetStandardProperty(pidTitle, u"Not in the .xls");
  const fs::path xls_file = dir / "periphery.xls";
  xls_book.Save(UTF8ToString(xls_file.string()));
  // The 2 and 1 after the frozen flag are the two rows and one column kept in place by B3.
  for (const char* fact : {"xls frozen 1 2 1", "stream #SummaryInformation", "stream #DocumentSummaryInformation",
                           "meta title -", "meta author -", "meta saved now True"})
    expected.emplace_back(fact);
  // The same file is read twice, once as a workbook and once as a compound file, and both outputs
  // are merged.
  for (const char* kind : {"xls", "ole"}) {
    const std::set<std::string> facts = readers.Run(kind, xls_file);
    found.insert(facts.begin(), facts.end());
  }

  // Without property sets, and without the macro project of the image.
  TXlsFile bare_book(true);
  bare_book.NewFile(1, TExcelFileFormat::v2003);
  bare_book.SetOtherStreams(ImageWithMacros());
  const fs::path project_file = dir / "project.cfb";
  // The project has to be taken out before RemoveMacros drops it from the book.
  WriteFile(project_file, bare_book.GetMacroData());
  bare_book.RemoveAllProperties();
  bare_book.RemoveMacros();
  const fs::path bare_file = dir / "bare.xls";
  bare_book.Save(UTF8ToString(bare_file.string()));
  const std::set<std::string> bare_streams = readers.Run("ole", bare_file);
  // "Summary" matches the names of both property set streams, and "VBA" matches the macro storage
  // as well as anything inside it.
  for (const std::string& line : bare_streams) {
    EXPECT_EQ(line.find("Summary"), std::string::npos) << line;
    EXPECT_EQ(line.find("VBA"), std::string::npos) << line;
  }
  // The absence checks above would also pass on an empty listing, so the Workbook stream must be
  // seen too. The prefix is needed because the other .xls may already have put "stream Workbook"
  // into the shared set.
  expected.emplace_back("bare stream Workbook");
  if (bare_streams.count("stream Workbook")) found.insert("bare stream Workbook");
  // In the extracted file the project stands at the root, so the paths no longer begin with
  // _VBA_PROJECT_CUR.
  for (const char* fact : {"stream PROJECT", "stream VBA/dir"}) expected.emplace_back(fact);
  const std::set<std::string> project = readers.Run("ole", project_file);
  found.insert(project.begin(), project.end());

  if (test::HaveLibreOffice()) {
    const fs::path xlsx_ods = test::LibreOfficeConvert(ReadFile(xlsx_file), "xlsx", "ods");
    const fs::path xls_ods = test::LibreOfficeConvert(ReadFile(xls_file), "xls", "ods");
    for (const fs::path& ods : {xlsx_ods, xls_ods}) {
      const std::set<std::string> facts = readers.Run("ods", ods);
      // Keeps the two conversions apart; otherwise the protected sheet of one would satisfy the
      // expectation for the other.
      const std::string prefix = ods == xlsx_ods ? "xlsx " : "xls ";
      for (const std::string& fact : facts) found.insert(prefix + fact);
    }
    // Added only in this branch, so the total shrinks instead of failing when LibreOffice is
    // absent.
    expected.emplace_back("xlsx ods sheet Sheet1 protected true");
    expected.emplace_back("xlsx ods database-ranges 2");
    expected.emplace_back("xls ods sheet Sheet1 protected true");
  } else {
    std::printf("LibreOffice absent: no .ods checks\n");
  }
  const int agree = Agreeing(expected, found, "periphery");
  std::printf("protection, properties, tables and macros checks: %d of %zu agree\n", agree, expected.size());
  EXPECT_EQ(agree, static_cast<int>(expected.size()));
}

}  // namespace
}  // namespace vl::xls::xlsfile_periphery_groundtruth_test
