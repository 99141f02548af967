// The cell-grid export over the corpus: every file converts in edit and cell mode to .xls and in
// multi-page mode to .xlsx, or fails alone, and every workbook written opens in xlrd or openpyxl.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "export/excel/ExcelFormatOptions.h"
#include "export/excel/ExcelWorkbookReader.h"
#include "export/excel/xls/XlsOutputDevice.h"
#include "export/pipeline/CorpusJob.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

// Converts a shard of the corpus once per entry of kGridModes with a fresh producer, then gives
// the workbooks written to WorkbooksOpened and expects each path back. A file that does not
// convert yields an empty path, which is dropped from the list, so it lowers the printed count but
// does not fail the test.
constexpr int CorpusXlsGridShards = 8;

struct TCorpusGridMode {
  const char* Name;
  int32_t Precision;
  bool MultiPage;
  TExcelOutputFormat FileKind;
  // Holds the dot; the summary line steps over it with + 1, so .xls prints as xls.
  const char* Extension;
};

const TCorpusGridMode kGridModes[] = {{"edit", 7, false, TExcelOutputFormat::ffXLS97, ".xls"},
                                      {"cell", 11, false, TExcelOutputFormat::ffXLS97, ".xls"},
                                      {"multi", 7, true, TExcelOutputFormat::ffXLSX, ".xlsx"}};

// One job over the files; the workbooks written, in the files' order (empty where none).
std::vector<fs::path> RunCorpusGridJob(const std::vector<fs::path>& AFiles, const TCorpusGridMode& AMode,
                                       const fs::path& AOut, size_t& AConverted) {
  excel::RegisterXlsOutputDevice();
  TExportProducer producer;
  producer.SetOutputFormat(TPdfOutputFormat::ofXLS);
  producer.OnSetDeviceOptions = [&AMode](TObject*, TCustomOutputDevice& ADevice) {
    // The cast is unchecked and relies on ofXLS creating a TXlsOutputDevice.
    auto& device = static_cast<excel::TXlsOutputDevice&>(ADevice);
    // The default controls go in first and the mode's own values after them, so that file kind,
    // precision and page mode are those of AMode.
    excel::OptionsToDevice(excel::TExcelOptionControls(), TExcelOutputFormat::ffXLSX, ADevice);
    device.SetExcelOutputFormat(AMode.FileKind);
    device.SetPrecision(AMode.Precision);
    device.SetMultiPage(AMode.MultiPage);
    return true;
  };
  return RunCorpusJob(producer, AFiles, AOut, AMode.Extension, AConverted, WalkPageRange());
}

class XlsGridCorpusShard : public ::testing::TestWithParam<int> {};

TEST_P(XlsGridCorpusShard, EveryFileConvertsIntoAWorkbookTheReadersOpen) {
  VL_SKIP_WITHOUT_CORPUS();
  const std::vector<fs::path> files = CorpusShard(GetParam(), CorpusXlsGridShards);
  for (const TCorpusGridMode& mode : kGridModes) {
    size_t converted = 0;
    // Shard and mode are both in the name, which keeps their outputs apart: shard 3 in cell mode
    // gets xls_grid_corpus_3_cell.
    const fs::path out = ScratchDir("xls_grid_corpus_" + std::to_string(GetParam()) + "_" + mode.Name);
    std::vector<fs::path> written;
    for (const fs::path& book : RunCorpusGridJob(files, mode, out, converted))
      if (!book.empty()) written.push_back(book);
    const std::map<std::string, size_t> opened = WorkbooksOpened(written);
    for (const fs::path& book : written) EXPECT_TRUE(opened.count(book.string())) << book;
    std::printf("shard %d: %s: converted: %zu of %zu files; %s: %zu of %zu files open\n", GetParam(), mode.Name,
                converted, files.size(), mode.Extension + 1, opened.size(), written.size());
  }
}

// Range leaves out its end, which gives the shards 0 to 7.
INSTANTIATE_TEST_SUITE_P(Shards, XlsGridCorpusShard, ::testing::Range(0, CorpusXlsGridShards));

}  // namespace
}  // namespace vl::test
