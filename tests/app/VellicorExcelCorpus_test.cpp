// The Excel export over the corpus: every file converts to .xlsx in page mode and to .xls in tables
// mode, or fails alone, and every workbook written opens in openpyxl or xlrd; LibreOffice writes a CSV
// for every sheet of the workbooks made of the real-world and sample files. The tabula-java files in
// tables mode: their expected CSV cells come back, and the ICDAR files with tables yield some.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "TestSupport.h"
#include "export/excel/ExcelFormatOptions.h"
#include "export/excel/ExcelWorkbookReader.h"
#include "export/excel/ExcelOutputDevice.h"
#include "export/pipeline/CorpusJob.h"
#include "export/pipeline/TabulaFiles.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

constexpr int CorpusExcelShards = 8;

struct TCorpusExcelMode {
  const char* Name;
  bool ExportPage;
  TExcelOutputFormat FileKind;
  const char* Extension;
};

const TCorpusExcelMode kExcelModes[] = {{"xlsx", true, TExcelOutputFormat::ffXLSX, ".xlsx"},
                                        {"xls", false, TExcelOutputFormat::ffXLS97, ".xls"}};

// One job over the files; the workbooks written, in the files' order (empty where none). The device's
// messages go to AMessages when given, each after the name of its document and a tab.
std::vector<fs::path> RunCorpusExcelJob(const std::vector<fs::path>& AFiles, const TCorpusExcelMode& AMode,
                                        const fs::path& AOut, size_t& AConverted,
                                        std::vector<std::string>* AMessages = nullptr,
                                        const std::string& APageRange = {}) {
  excel::RegisterExcelOutputDevice();
  TExportProducer producer;
  producer.SetOutputFormat(TPdfOutputFormat::ofExcel);
  excel::TExcelOptionControls controls;
  controls.ExportPage = AMode.ExportPage;
  producer.OnSetDeviceOptions = [&controls, &AMode](TObject*, TCustomOutputDevice& ADevice) {
    return excel::OptionsToDevice(controls, AMode.FileKind, static_cast<excel::TExcelOutputDevice&>(ADevice));
  };
  std::string current;
  producer.OnNextFile = [&current](TObject*, const UnicodeString& AFileName) { current = StringToUTF8(AFileName); };
  if (AMessages)
    producer.OnDeviceWarnings = [AMessages, &current](TObject*, const TStringVector& AReported) {
      for (const UnicodeString& message : AReported) AMessages->push_back(current + "\t" + StringToUTF8(message));
    };
  return RunCorpusJob(producer, AFiles, AOut, AMode.Extension, AConverted, APageRange);
}

// The workbooks of the real-world and sample files among the written ones.
std::vector<fs::path> RealWorldBooks(const std::vector<fs::path>& AFiles, const std::vector<fs::path>& ABooks) {
  std::vector<fs::path> books;
  for (size_t i = 0; i < AFiles.size(); ++i) {
    const std::string folder = AFiles[i].parent_path().filename().string();
    if (!ABooks[i].empty() && (folder == "pdfplumber-tests" || folder == "py-pdf-sample-files")) books.push_back(ABooks[i]);
  }
  return books;
}

// The books for which LibreOffice, started once for all, writes a CSV for every sheet the readers
// counted; those it had no time for are left out.
size_t BooksLibreOfficeExports(const std::vector<fs::path>& ABooks, const std::map<std::string, size_t>& AOpened,
                               const fs::path& AOut, size_t& ALeftOut) {
  ALeftOut = 0;
  if (ABooks.empty()) return 0;
  const TProgramResult run = LibreOfficeCsvExport(ABooks, AOut);
  size_t exported = 0;
  for (const fs::path& book : ABooks) {
    size_t sheets = 0;
    for (const auto& entry : LibreOfficeCsvSheets(book)) sheets += entry.first.rfind("Seite ", 0) == 0;
    if (run.TimedOut && sheets == 0) {
      ++ALeftOut;
      continue;
    }
    const auto opened = AOpened.find(book.string());
    const bool all = opened != AOpened.end() && sheets == opened->second;
    EXPECT_TRUE(all) << book << ": " << sheets << " CSV files";
    exported += all;
  }
  return exported;
}

class ExcelCorpusShard : public ::testing::TestWithParam<int> {};

TEST_P(ExcelCorpusShard, EveryFileConvertsIntoAWorkbookTheReadersOpen) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::vector<fs::path> files = CorpusShard(GetParam(), CorpusExcelShards);
  for (const TCorpusExcelMode& mode : kExcelModes) {
    size_t converted = 0;
    const fs::path out = ScratchDir("excel_corpus_" + std::to_string(GetParam()) + "_" + mode.Name);
    const std::vector<fs::path> books = RunCorpusExcelJob(files, mode, out, converted, nullptr, WalkPageRange());
    std::vector<fs::path> written;
    for (const fs::path& book : books)
      if (!book.empty()) written.push_back(book);
    const std::map<std::string, size_t> opened = WorkbooksOpened(written);
    for (const fs::path& book : written) EXPECT_TRUE(opened.count(book.string())) << book;
    std::printf("shard %d: converted: %zu of %zu files; %s: %zu of %zu files open\n", GetParam(), converted,
                files.size(), mode.Name, opened.size(), written.size());
    const std::vector<fs::path> realWorld = RealWorldBooks(files, books);
    size_t leftOut = 0;
    const size_t exported = BooksLibreOfficeExports(realWorld, opened, out, leftOut);
    std::printf("shard %d: %s: LibreOffice exports %zu of %zu workbooks\n", GetParam(), mode.Name, exported,
                realWorld.size() - leftOut);
    if (leftOut > 0) std::printf("left out: %zu file(s) (reference tool timed out)\n", leftOut);
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, ExcelCorpusShard, ::testing::Range(0, CorpusExcelShards));

const TCorpusExcelMode kTablesXlsx = {"tables", false, TExcelOutputFormat::ffXLSX, ".xlsx"};

// A CSV field read with English rules: "1,505" is 1505, "12%" is 0.12, "$51.24" is 51.24.
std::optional<double> EnglishNumber(const std::string& AField) {
  std::string digits;
  for (const char c : TextWithoutWhiteSpace(AField))
    if (c != ',' && c != '$') digits += c;
  const bool percent = !digits.empty() && digits.back() == '%';
  if (percent) digits.pop_back();
  if (digits.empty() || digits.find_first_of("0123456789") == std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(digits.c_str(), &end);
  if (*end != '\0') return std::nullopt;
  return percent ? value / 100 : value;
}

bool FieldAgrees(const std::string& AField, const std::optional<double>& ANumber, const TSheetCell& ACell) {
  if (!ACell.Number) return TextWithoutWhiteSpace(ACell.Value) == TextWithoutWhiteSpace(AField);
  if (!ANumber) return false;
  const double value = std::stod(ACell.Value);
  return std::fabs(value - *ANumber) <= 1e-9 * std::max(1.0, std::fabs(*ANumber));
}

// The non-empty fields of the row that agree with the sheet cells at the row's best place: the sheet,
// row and column offset where the most of them agree.
int RowFieldsAgreeing(const std::vector<std::string>& ARow, const TWorkbookRead& ABook) {
  std::map<std::tuple<std::string, int, int>, int> votes;
  int best = 0;
  for (size_t j = 0; j < ARow.size(); ++j) {
    if (TextWithoutWhiteSpace(ARow[j]).empty()) continue;
    const std::optional<double> number = EnglishNumber(ARow[j]);
    for (const TSheetCell& cell : ABook.Cells)
      if (FieldAgrees(ARow[j], number, cell))
        best = std::max(best, ++votes[{cell.Sheet, cell.Row, cell.Col - static_cast<int>(j)}]);
  }
  return best;
}

// The 11 tabula-java files with an expected CSV, converted in tables mode under English number rules:
// each CSV row is found by itself on the sheets.
TEST(ExcelTablesCorpus, TabulaCsvCellsComeBackOnTheSheets) {
  if (TabulaDir().empty()) GTEST_SKIP() << "no tabula-java corpus";
  const std::vector<std::string> names = {
      "AnimalSounds", "MultiColumn", "Publication_of_award_of_Bids_for_Transport_Sector__August_2016",
      "argentina_diputados_voting_record", "frx_2012_disclosure", "indictb1h_14", "schools", "spanning_cells",
      "spreadsheet_no_bounding_frame", "twotables", "us-020"};
  std::vector<fs::path> pdfs;
  for (const std::string& name : names) pdfs.push_back(TabulaDir() / (kTabulaPrefix + name + ".pdf"));
  const ScopedEnv english("LC_ALL", "C.UTF-8");
  size_t converted = 0;
  const std::vector<fs::path> books = RunCorpusExcelJob(pdfs, kTablesXlsx, ScratchDir("excel_tabula"), converted);
  int agree = 0, total = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const TWorkbookRead book = books[i].empty() ? TWorkbookRead() : ReadWorkbook(books[i]);
    EXPECT_TRUE(book.Opened) << names[i] << book.Errors;
    int fileAgree = 0, fileTotal = 0;
    for (const std::vector<std::string>& row : ReadCsv(TabulaDir() / (kTabulaPrefix + "csv_" + names[i] + ".csv"))) {
      for (const std::string& field : row) fileTotal += !TextWithoutWhiteSpace(field).empty();
      fileAgree += RowFieldsAgreeing(row, book);
    }
    std::printf("%s: %d of %d cells agree\n", names[i].c_str(), fileAgree, fileTotal);
    agree += fileAgree;
    total += fileTotal;
  }
  std::printf("tabula: %d of %d cells agree\n", agree, total);
  // 1863 of 2033 (92 %), decided mostly by the table recognition; the floor catches a fall.
  EXPECT_GE(agree * 100, total * 90);
}

// The ICDAR 2013 files whose expected table count is one or more end without the message that no
// table was recognised.
TEST(ExcelTablesCorpus, IcdarFilesWithTablesYieldTables) {
  if (TabulaDir().empty()) GTEST_SKIP() << "no tabula-java corpus";
  std::vector<fs::path> pdfs;
  for (const std::string& name : IcdarFiles()) {
    std::ifstream json(TabulaDir() / (kTabulaPrefix + name + ".json"));
    const std::string text((std::istreambuf_iterator<char>(json)), std::istreambuf_iterator<char>());
    std::smatch expected;
    if (std::regex_search(text, expected, std::regex("\"numExpectedTables\"\\s*:\\s*(\\d+)")) &&
        std::stoi(expected[1]) > 0)
      pdfs.push_back(TabulaDir() / (kTabulaPrefix + name + ".pdf"));
  }
  if (pdfs.empty()) GTEST_SKIP() << "no ICDAR files";
  size_t converted = 0;
  std::vector<std::string> messages;
  RunCorpusExcelJob(pdfs, kTablesXlsx, ScratchDir("excel_icdar"), converted, &messages);
  size_t yielding = 0;
  for (const fs::path& pdf : pdfs) {
    const bool none = std::any_of(messages.begin(), messages.end(), [&pdf](const std::string& AMessage) {
      const size_t tab = AMessage.find('\t');
      return fs::path(AMessage.substr(0, tab)).filename() == pdf.filename() &&
             AMessage.ends_with("Es wurden keine Tabellen erkannt.");
    });
    yielding += !none;
    if (none) std::printf("no table: %s\n", pdf.filename().string().c_str());
  }
  std::printf("converted: %zu of %zu files\nicdar: %zu of %zu files yield tables\n", converted, pdfs.size(), yielding,
              pdfs.size());
  EXPECT_EQ(converted, pdfs.size());
  // 63 of 67 (94 %): the table recognition finds no table at all in the other four (its own walk lists
  // them). The floor catches a fall.
  EXPECT_GE(yielding * 100, pdfs.size() * 92);
}

}  // namespace
}  // namespace vl::test
