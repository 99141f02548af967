// Every periphery part at once, set through the workbook object alone: names, hyperlinks, validations,
// panes and selection, protection, document properties, auto-filter, table, custom XML and form controls,
// saved as .xlsx and .xls, with clipboard data and a macro project; read back by openpyxl, xlrd, olefile,
// Python's zipfile and LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "ElCompoundFile.h"
#include "PeripheryBooks.h"
#include "PngFixture.h"
#include "ReaderFacts.h"
#include "TestSupport.h"
#include "XlsFile.h"

namespace vl::xls::xlsfile_joint_groundtruth_test {
namespace {

namespace fs = std::filesystem;
using fixture::Agreeing;
using fixture::ReaderFacts;

// The reader scripts. Each takes a mode that says what kind of file it gets and which facts to
// print, so one script serves several formats.
constexpr const char* kNames = "names_facts.py";
constexpr const char* kPeriphery = "xlsfile_periphery_facts.py";
constexpr const char* kProtection = "xlsfile_protection_facts.py";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on disk
// before an outside reader is started.
void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void AddNamesAndLinks(TXlsFile& book) {
  TXlsNamedRange prices;
  prices.Name = u"Prices";
  // NameSheetIndex says which sheet holds the cells. SheetIndex, left at its default here, sets
  // the scope, and the readers report this name as belonging to the whole workbook.
  prices.NameSheetIndex = 1;
  prices.Top = 2, prices.Left = 2, prices.Bottom = 4, prices.Right = 3;
  prices.Comment = u"The price list";
  book.SetNamedRange(prices);
  TXlsNamedRange local;
  local.Name = u"Local";
  // Counted from 1 here and from 0 by the readers, so the name local to the second sheet appears
  // with scope 1. Its range is given as a formula instead of four coordinates.
  local.SheetIndex = 2;
  local.RangeFormula = u"=Sheet2!$A$1";
  book.SetNamedRange(local);
  fixture::AddTwoLinks(book, 6);
}

// The first sheet's cells, names, links, panes, selection, protection and controls, which both files carry.
void FillCommon(TXlsFile& book) {
  book.SetCellValue(1, 1, TCellValue(u"Item"), -1);
  book.SetCellValue(1, 2, TCellValue(u"Qty"), -1);
  book.SetCellValue(1, 3, TCellValue(u"Price"), -1);
  const std::pair<double, const char16_t*> rows[] = {{1.5, u"two"}, {3, u"x y"}, {4.5, u"end"}};
  for (int32_t row = 2; row <= 4; ++row) {
    // The pairs start at index 0 and the rows at 2: row 2 takes 1.5 and "two", row 4 takes 4.5 and
    // "end". The clipboard check later expects exactly these six cells.
    book.SetCellValue(row, 2, TCellValue(rows[row - 2].first), -1);
    book.SetCellValue(row, 3, TCellValue(UnicodeString(rows[row - 2].second)), -1);
  }
  AddNamesAndLinks(book);
  fixture::AddThreeControls(book, 2, TCellAddressRange::Create(TCellAddress::Create(2, 2), TCellAddress::Create(4, 2)),
                            u"Module1.Run");
  // Freezing at B3 keeps two rows and one column in place. The cell selected next, C5, lies below
  // and to the right of them, so the selection is expected in the bottomRight pane.
  book.FreezePanes(TCellAddress::Create(3, 2));
  book.SelectCells({TXlsCellRange::Create(5, 3, 5, 3)});
  // Contents, objects and scenarios protected; two actions allowed besides selecting cells.
  using O = TSheetProtectionOptions;
  // The option flags say what is allowed, while the .xlsx attributes say what is locked.
  // CellsFormat and InsertRows are set, so formatCells and insertRows are expected False;
  // deleteRows and sort are not, so they are expected True.
  TSheetProtectionOptions options;
  for (const int32_t flag : {O::Contents, O::Objects, O::Scenarios, O::CellsFormat, O::InsertRows, O::SelectLockedCells,
                             O::SelectUnlockedCells})
    options.Flags[static_cast<size_t>(flag)] = true;
  // Files hold a short hash in place of the password: "abc" is expected back as CC1A, for the
  // sheet and for the workbook alike.
  book.SetSheetProtection(u"abc", options);
  book.SetWorkbookProtection(u"abc", {false, true});
  THeaderAndFooter texts;
  // &F in the left section is the file name, and &G in the centre marks the place of a picture.
  // The image set below for HeaderCenter belongs to that mark.
  texts.DefaultHeader = u"&L&F&C&G";
  book.SetPageHeaderAndFooter(texts);
  THeaderOrFooterImageProperties logo;
  // The anchor is in pixels: at 96 per inch, 96 by 48 pixels are the 72pt by 36pt in the expected
  // fact. The picture's own size, 16x8, is independent of it.
  logo.HeaderAnchor = THeaderOrFooterAnchor::Create(96, 48);
  logo.FileName = u"logo";
  book.SetHeaderOrFooterImage(THeaderAndFooterKind::Default, THeaderAndFooterPos::HeaderCenter, logo, TXlsImgType::Png,
                              fixture::SolidPng(16, 8, 255, 0, 0));
}

void BuildXlsx(TXlsFile& book) {
  // Two sheets are needed from the start, as the local name, the second link and the table all
  // refer to Sheet2.
  book.NewFile(2, TExcelFileFormat::v2010);
  FillCommon(book);
  fixture::AddTwoValidations(book, 5);
  for (const auto& [id, text] : std::vector<std::pair<TPropertyId, const char16_t*>>{
           {pidTitle, u"Quarterly"}, {pidSubject, u"Sales"}, {pidAuthor, u"Ada"}, {pidKeywords, u"q1 q2"},
           {pidComments, u"Built through the API"}})
    book.SetStandardProperty(id, text);
  book.SetCustomProperty(u"Project", TDocumentCustomPropertyType::cptText, u"Apollo");
  book.SetCustomProperty(u"Count", TDocumentCustomPropertyType::cptInteger, u"7");
  // Row 1, columns 1 to 3: the header cells FillCommon wrote, expected back as A1:C1.
  book.SetAutoFilter(1, 1, 3);
  book.Set_OptionsFullRecalcOnLoadMode(1);
  book.AddCustomXmlPart({"<data xmlns=\"urn:ws\">1</data>", {u"urn:ws"}});
  // Tables are added to the active sheet. Its header cells are written before AddTable, which
  // takes the empty column names of the definition from them.
  book.Set_ActiveSheet(2);
  book.SetCellValue(1, 1, TCellValue(u"Name"), -1);
  book.SetCellValue(1, 2, TCellValue(u"Amount"), -1);
  for (int32_t row = 2; row <= 3; ++row) {
    book.SetCellValue(row, 1, TCellValue(u"n" + IntToStr(row)), -1);
    book.SetCellValue(row, 2, TCellValue(double(row)), -1);
  }
  // The table covers rows 1 to 4 but data fills just rows 2 and 3: row 4 is the totals row, with
  // the label "Total" under the first column.
  book.AddTable({u"Sales", TXlsCellRange::Create(1, 1, 4, 2), true, 1, u"TableStyleMedium2", {{{}, 0, u"Total"}, {{}, 9, {}}}});
  // Range copies carry tables, validations and pictures: the table's rows inserted again below it, and the
  // first two validated rows, with a picture over them, copied over empty cells.
  book.InsertAndCopyRange(TXlsCellRange::Create(1, 1, 4, 2), 8, 1, 1, 2, 0);
  book.Set_ActiveSheet(1);
  const TClientAnchor over_rows = TClientAnchor::Create(TWbAnchorType::MoveAndResize, 2, 0, 5, 0, 3, 0, 6, 0);
  // The picture is added before the range is copied, so that the copy can carry it: it covers E2
  // to F3 and is expected a second time eight rows lower, at E10 to F11.
  book.AddImage(fixture::SolidPng(8, 8, 0, 0, 255), TImageProperties(over_rows, u"", u"Blue"));
  book.InsertAndCopyRange(TXlsCellRange::Create(2, 5, 3, 6), 10, 5, 1, 0, 0);
}

// The copied ranges show in these facts. The validations gain E10:E11 and F10:F11 as second areas
// instead of becoming new rules, and the copied table is named Sales2 because a table name may
// occur only once in a workbook.
const std::vector<std::string> kXlsxFacts = {
    "name Prices Sheet1!$B$2:$C$4 None",
    "name Local Sheet2!$A$1 1",
    "link B6 target\thttps://example.org/page",
    "link B6 tooltip\tOpen the page",
    "link B7 location\tSheet2!A1",
    "dv E2:E5 E10:E11 type\tlist",
    "dv E2:E5 E10:E11 formula1\t\"Yes,No\"",
    "dv E2:E5 E10:E11 formula2\tNone",
    "dv E2:E5 E10:E11 promptTitle\tPick",
    "dv E2:E5 E10:E11 errorTitle\tBad",
    "dv F2:F5 F10:F11 type\tdecimal",
    "dv F2:F5 F10:F11 formula1\t0",
    "dv F2:F5 F10:F11 formula2\t10",
    "dv F2:F5 F10:F11 promptTitle\tAmount",
    "dv F2:F5 F10:F11 errorTitle\tToo much",
    "picture\tE2 F3",
    "picture\tE10 F11",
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
    "calc fullCalcOnLoad 1",
    "table Sheet2 Sales A1:B4 1 Name,Amount",
    "table Sheet2 Sales2 A8:B11 1 Name,Amount",
    "customxml customXml/item1.xml <data xmlns=\"urn:ws\">1</data>",
    "header picture CH 72pt 36pt 16x8",
};

// What the .xls carries of the common part; its property sets stay the template's.
const std::vector<std::string> kXlsFacts = {
    "name Prices -1 Sheet1!$B$2:$C$4",
    "area Prices 0 1 4 1 3",
    "name Local 1 Sheet2!$A$1",
    "area Local 1 0 1 0 1",
    "link B6 type\turl",
    "link B6 url\thttps://example.org/page",
    "link B6 desc\tExample",
    "link B6 tip\tOpen the page",
    "link B7 type\tworkbook",
    "link B7 textmark\tSheet2!A1",
    "link B7 desc\tTotals",
    "xls frozen 1 2 1",
    "stream #SummaryInformation",
    "stream #DocumentSummaryInformation",
    "meta title -",
    "meta author -",
    "meta saved now True",
};

// Other streams holding a macro project and no property sets.
RawByteString ImageWithMacros() {
  TMemoryStream file;
  TElCompoundFileStorage storage;
  storage.CreateNew(&file, 3);
  const auto write = [](TElCompoundFileStorageEntry* parent, const UnicodeString& name, const RawByteString& bytes) {
    TElCompoundFileVirtualStream* stream = parent->CreateStream(name)->GetVirtualStream();
    stream->WriteString(bytes);
    stream->Close();
  };
  write(storage.GetRootEntry(), u"Workbook", {});
  TElCompoundFileStorageEntry* project = storage.GetRootEntry()->CreateSubStorage(u"_VBA_PROJECT_CUR");
  write(project, u"PROJECT", "ID=\"{00000000-0000-0000-0000-000000000000}\"\r\n");
  // 5000 bytes exceed the 4096-byte cutoff of the compound file format, so this stream is kept in
  // regular sectors and not in the mini stream.
  write(project->CreateSubStorage(u"VBA"), u"dir", RawByteString(5000, 'd'));
  storage.Close();
  return file.Data();
}

// Joins the facts of several script and mode pairs for one file, so a single expected list can
// draw on all of them whichever script prints a fact.
std::set<std::string> FactsOf(const std::vector<std::pair<const char*, const char*>>& readers, const fs::path& file) {
  std::set<std::string> found;
  for (const auto& [script, mode] : readers) {
    const std::set<std::string> facts = ReaderFacts(script, mode, file);
    found.insert(facts.begin(), facts.end());
  }
  return found;
}

// The range B2:C4 of the first sheet, as a compound file and as tab-delimited text.
int ClipboardAgreeing(TXlsFile& book, const fs::path& dir, int& total) {
  TMemoryStream native, text;
  const TXlsCellRange range = TXlsCellRange::Create(2, 2, 4, 3);
  book.CopyToClipboardFormat(1, range, &native);
  book.CopyToClipboardFormat(0, range, &text);
  WriteFile(dir / "clip.bin", native.Data());
  WriteFile(dir / "clip.txt", text.Data());
  // The cells are expected at their own addresses, from row 2 and column 2, not moved to A1. xlrd
  // gives numbers as floating point, hence 3.0 here and plain 3 in the text below.
  int agree = Agreeing({"cell 2 2 1.5", "cell 2 3 two", "cell 3 2 3.0", "cell 3 3 x y", "cell 4 2 4.5", "cell 4 3 end"},
                       ReaderFacts(kNames, "clip", dir / "clip.bin"), "clipboard data", total);
  agree += Agreeing({"bom False", "line 1 1.5|two", "line 2 3|x y", "line 3 4.5|end"},
                    ReaderFacts(kNames, "text", dir / "clip.txt"), "clipboard text", total);
  return agree;
}

// Without property sets, and without the macro project of the image, which GetMacroData gives whole.
int MacrosAgreeing(const fs::path& dir, int& total) {
  // A workbook of its own, so that removing properties and macros does not touch the one used for
  // the other checks.
  TXlsFile bare_book(true);
  bare_book.NewFile(1, TExcelFileFormat::v2003);
  bare_book.SetOtherStreams(ImageWithMacros());
  const fs::path project_file = dir / "project.cfb";
  // The project has to be taken out before RemoveMacros, which drops the storages it is read from.
  WriteFile(project_file, bare_book.GetMacroData());
  bare_book.RemoveAllProperties();
  bare_book.RemoveMacros();
  const fs::path bare_file = dir / "bare.xls";
  bare_book.Save(UTF8ToString(bare_file.string()));
  // Agreeing finds facts that are lacking, not ones too many, so the absence of property sets and
  // macro storages is checked line by line here.
  std::set<std::string> bare_streams = ReaderFacts(kProtection, "ole", bare_file);
  for (const std::string& line : bare_streams) {
    EXPECT_EQ(line.find("Summary"), std::string::npos) << line;
    EXPECT_EQ(line.find("VBA"), std::string::npos) << line;
  }
  // Expecting the Workbook stream also keeps an empty listing from passing the checks above.
  int agree = Agreeing({"stream Workbook"}, bare_streams, "bare .xls", total);
  // The extracted project has PROJECT and VBA at its top level, without the _VBA_PROJECT_CUR
  // storage that held them in the image.
  agree += Agreeing({"stream PROJECT", "stream VBA/dir"}, ReaderFacts(kProtection, "ole", project_file), "macro project", total);
  return agree;
}

// LibreOffice's .ods of both files; each reader line is prefixed with the file's kind.
int OdsAgreeing(const fs::path& xlsx_file, const fs::path& xls_file, int& total) {
  const std::vector<fs::path> ods =
      test::LibreOfficeConvertAll({{ReadFile(xlsx_file), "xlsx", "ods"}, {ReadFile(xls_file), "xls", "ods"}});
  EXPECT_EQ(ods.size(), 2u);
  // The loop below reads both results by index, so it runs only if both conversions gave a file;
  // otherwise the expectation above has already failed the test.
  if (ods.size() != 2) return 0;
  std::set<std::string> found;
  for (size_t i = 0; i < 2; ++i) {
    const std::string prefix = i == 0 ? "xlsx " : "xls ";
    const std::set<std::string> facts = FactsOf({{kNames, "ods"}, {kPeriphery, "ods"}, {kProtection, "ods"}}, ods[i]);
    int named_ranges = 0;
    for (const std::string& fact : facts) {
      found.insert(prefix + fact);
      // rfind from position 0 is a test for the prefix, and its result adds 1 or 0. The count is
      // turned into a fact of its own, so a surplus name is noticed too.
      named_ranges += fact.rfind("ods named-range ", 0) == 0;
    }
    found.insert(prefix + "named ranges " + std::to_string(named_ranges));
  }
  std::vector<std::string> expected;
  // Seven facts are expected of each file. The prefix keeps them apart, so a fact found in the
  // .xlsx cannot stand in for one lacking in the .xls.
  for (const char* prefix : {"xlsx ", "xls "})
    for (const char* fact : {"ods named-range Prices", "ods named-range Local", "named ranges 2",
                             "ods sheet Sheet1 protected true", "ods form:checkbox\t1", "ods form:listbox\t1",
                             "ods form:button\t1"})
      expected.push_back(prefix + std::string(fact));
  // Validations, tables and the auto-filter are set only in BuildXlsx. The three database ranges
  // fit the two tables and the filter on the first sheet.
  expected.emplace_back("xlsx ods table:content-validation\t2");
  expected.emplace_back("xlsx ods database-ranges 3");
  return Agreeing(expected, found, "LibreOffice", total);
}

// Each helper adds the facts it expected to total and returns how many were found, so the single
// comparison at the end covers every group that ran. A group that is skipped raises neither
// number.
TEST(XlsFileJointReferences, groundtruth_every_periphery_part_agrees_with_outside_readers) {
  if (test::RunProgram({"/usr/bin/python3", "-c", "import openpyxl, xlrd, olefile"}).ExitCode != 0)
    GTEST_SKIP() << "openpyxl, xlrd or olefile absent";
  const fs::path dir = test::ScratchDir("xlsfile_joint_groundtruth");
  int agree = 0, total = 0;

  TXlsFile xlsx_book(true);
  BuildXlsx(xlsx_book);
  const fs::path xlsx_file = dir / "periphery.xlsx";
  xlsx_book.Save(UTF8ToString(xlsx_file.string()));
  agree += Agreeing(kXlsxFacts, FactsOf({{kNames, "xlsx"}, {kPeriphery, "xlsx"}, {kProtection, "xlsx"}}, xlsx_file),
                    "xlsx", total);

  TXlsFile xls_book(true);
  xls_book.NewFile(2, TExcelFileFormat::v2003);
  FillCommon(xls_book);
  // Set to show that the title does not reach the .xls: its fact list expects "meta title -".
  xls_book.SetStandardProperty(pidTitle, u"Not in the .xls");
  const fs::path xls_file = dir / "periphery.xls";
  xls_book.Save(UTF8ToString(xls_file.string()));
  // The protection script is run twice on this file, once for the workbook's contents and once for
  // the streams of its compound file.
  agree += Agreeing(kXlsFacts, FactsOf({{kNames, "xls"}, {kPeriphery, "xls"}, {kProtection, "xls"}, {kProtection, "ole"}},
                                       xls_file),
                    "xls", total);

  // Uses the .xls workbook after it was saved: saving leaves the object open, and its cells can
  // still be copied out.
  agree += ClipboardAgreeing(xls_book, dir, total);
  agree += MacrosAgreeing(dir, total);
  if (test::HaveLibreOffice()) agree += OdsAgreeing(xlsx_file, xls_file, total);
  else std::printf("LibreOffice absent: no .ods checks\n");
  std::printf("periphery checks: %d of %d agree\n", agree, total);
  EXPECT_EQ(agree, total);
}

}  // namespace
}  // namespace vl::xls::xlsfile_joint_groundtruth_test
