// The Excel export over the corpus: every file converts to .xlsx in page mode and to .xls in tables
// mode, or fails alone, and every workbook written opens in openpyxl or xlrd.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "export/excel/ExcelFormatOptions.h"
#include "export/excel/ExcelWorkbookReader.h"
#include "export/excel/ExcelOutputDevice.h"
#include "export/pipeline/CorpusJob.h"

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
  excel::TExcelOptionControls controls;
  controls.ExportPage = AMode.ExportPage;
  producer.OnSetDeviceOptions = [&controls, &AMode](TObject*, TCustomOutputDevice& ADevice) {
    return excel::OptionsToDevice(controls, AMode.FileKind, static_cast<excel::TExcelOutputDevice&>(ADevice));
  };
  return RunCorpusJob(producer, AFiles, AOut, AMode.Extension, AConverted);
}

class ExcelCorpusShard : public ::testing::TestWithParam<int> {};

TEST_P(ExcelCorpusShard, EveryFileConvertsIntoAWorkbookTheReadersOpen) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::vector<fs::path> files = CorpusShard(GetParam(), CorpusExcelShards);
  for (const TCorpusExcelMode& mode : kExcelModes) {
    size_t converted = 0;
    const fs::path out = ScratchDir("excel_corpus_" + std::to_string(GetParam()) + "_" + mode.Name);
    std::vector<fs::path> written;
    for (const fs::path& book : RunCorpusExcelJob(files, mode, out, converted))
      if (!book.empty()) written.push_back(book);
    const std::set<std::string> opened = WorkbooksOpened(written);
    for (const fs::path& book : written) EXPECT_TRUE(opened.count(book.string())) << book;
    std::printf("shard %d: converted: %zu of %zu files; %s: %zu of %zu files open\n", GetParam(), converted,
                files.size(), mode.Name, opened.size(), written.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, ExcelCorpusShard, ::testing::Range(0, CorpusExcelShards));

}  // namespace
}  // namespace vl::test
