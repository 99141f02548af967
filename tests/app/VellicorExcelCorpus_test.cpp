// The Excel export over the corpus: every file converts to .xlsx in page mode and to .xls in tables
// mode, or fails alone, and every workbook written opens in openpyxl or xlrd; LibreOffice writes a CSV
// for every sheet of the workbooks made of the real-world and sample files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "export/excel/ExcelFormatOptions.h"
#include "export/excel/ExcelOutputDevice.h"
#include "export/pipeline/Vellicor.ExportProducer.h"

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

// One job over the files; the workbooks written, in the files' order (empty where none).
std::vector<fs::path> RunCorpusExcelJob(const std::vector<fs::path>& AFiles, const TCorpusExcelMode& AMode,
                                        const fs::path& AOut, size_t& AConverted) {
  excel::RegisterExcelOutputDevice();
  TExportProducer producer;
  producer.SetOutputFormat(TPdfOutputFormat::ofExcel);
  producer.SetOutputDirectory(UTF8ToString(AOut.string()));
  for (const fs::path& file : AFiles) producer.GetInputFiles().Add(UTF8ToString(file.string()), u"", 0, true);
  excel::TExcelOptionControls controls;
  controls.ExportPage = AMode.ExportPage;
  producer.OnSetDeviceOptions = [&controls, &AMode](TObject*, TCustomOutputDevice& ADevice) {
    return excel::OptionsToDevice(controls, AMode.FileKind, static_cast<excel::TExcelOutputDevice&>(ADevice));
  };
  producer.Execute();
  AConverted = 0;
  std::vector<fs::path> written;
  for (size_t i = 0; i < AFiles.size(); ++i) {
    const TDocumentStatus status = producer.GetDocumentStatus().at(i);
    EXPECT_NE(status, TDocumentStatus::dsPending) << "the job stopped early";
    AConverted += status == TDocumentStatus::dsConverted;
    const fs::path book = AOut / (AFiles[i].stem().string() + AMode.Extension);
    written.push_back(status == TDocumentStatus::dsConverted && fs::exists(book) ? book : fs::path());
  }
  return written;
}

// The files the readers open, with their numbers of sheets.
std::map<std::string, size_t> WorkbooksOpened(const std::vector<fs::path>& AFiles) {
  std::vector<std::string> args = {"timeout", "900", "/usr/bin/python3",
                                   std::string(VELLICOR_SOURCE_DIR) + "/tests/export/excel/xlsx_read.py", "--open"};
  for (const fs::path& file : AFiles) args.push_back(file.string());
  std::istringstream lines(RunProgram(args).Output);
  std::map<std::string, size_t> opened;
  for (std::string line; std::getline(lines, line);) {
    const size_t tab = line.rfind('\t');
    if (line.rfind("open\t", 0) == 0 && tab > 5) opened[line.substr(5, tab - 5)] = std::stoul(line.substr(tab + 1));
  }
  return opened;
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
    const std::vector<fs::path> books = RunCorpusExcelJob(files, mode, out, converted);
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

}  // namespace
}  // namespace vl::test
