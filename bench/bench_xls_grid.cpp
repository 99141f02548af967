// The cell-grid export in the benchmark process, on the Excel export benchmark's 10 and 100 pages of
// ruled tables: edit, cell and multi-page mode, best of three, with the ratio to the Excel export in page
// mode on the same PDF. No peer converts PDF to a spreadsheet, so the bar is growth: ten times the pages
// may cost at most twelve times the time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ExcelBenchTables.h"
#include "TestSupport.h"
#include "export/excel/ExcelFormatOptions.h"
#include "export/excel/ExcelOutputDevice.h"
#include "export/excel/xls/XlsOutputDevice.h"
#include "export/pipeline/Vellicor.ExportProducer.h"

namespace {

namespace fs = std::filesystem;

// Grid selects both the output format and the device type that JobSeconds casts to. Precision and
// MultiPage are read only when Grid is true, so their values in a row without Grid have no effect.
struct TGridMode {
  const char* Name;
  bool Grid;
  int32_t Precision;
  bool MultiPage;
};

// The row without Grid must stay first: BM_XlsGridGrowth times kModes[0] as the baseline and skips
// such rows in its loop.
const TGridMode kModes[] = {{"excel page", false, 7, false},
                            {"edit", true, 7, false},
                            {"cell", true, 11, false},
                            {"multi-page", true, 7, true}};

// Times Execute alone, with a new producer for each call. The callback holds AMode and the
// controls by reference, so both must live until Execute returns.
double JobSeconds(const fs::path& APdf, const TGridMode& AMode, const fs::path& AOut) {
  vl::TExportProducer producer;
  producer.SetOutputFormat(AMode.Grid ? vl::TPdfOutputFormat::ofXLS : vl::TPdfOutputFormat::ofExcel);
  producer.GetSettings().PromptReplace = false;
  producer.SetOutputDirectory(vl::UTF8ToString(AOut.string()));
  producer.GetInputFiles().Add(vl::UTF8ToString(APdf.string()));
  const vl::excel::TExcelOptionControls controls;
  producer.OnSetDeviceOptions = [&](vl::TObject*, vl::TCustomOutputDevice& ADevice) {
    // The static_casts are unchecked; they fit because the same flag chose the output format
    // above.
    if (!AMode.Grid)
      return vl::excel::OptionsToDevice(controls, vl::TExcelOutputFormat::ffXLSX,
                                        static_cast<vl::excel::TExcelOutputDevice&>(ADevice));
    auto& device = static_cast<vl::excel::TXlsOutputDevice&>(ADevice);
    vl::excel::OptionsToDevice(controls, vl::TExcelOutputFormat::ffXLSX, ADevice);
    // Set after the general options, so that those cannot overwrite the values of the mode.
    device.SetPrecision(AMode.Precision);
    device.SetMultiPage(AMode.MultiPage);
    return true;
  };
  return bench::SecondsOf([&] { producer.Execute(); });
}

double BestOfThree(const fs::path& APdf, const TGridMode& AMode, const fs::path& AOut) {
  double best = 1e30;
  for (int round = 0; round < 3; ++round) best = std::min(best, JobSeconds(APdf, AMode, AOut));
  return best;
}

void BM_XlsGridGrowth(benchmark::State& state) {
  // One run needs both devices: the baseline exports as ofExcel, the grid modes as ofXLS.
  vl::excel::RegisterExcelOutputDevice();
  vl::excel::RegisterXlsOutputDevice();
  const std::vector<fs::path> pdfs = vl::test::LibreOfficeConvertAll(
      {{bench::TablePages(10), "fods", "pdf"}, {bench::TablePages(100), "fods", "pdf"}});
  if (pdfs[0].empty() || pdfs[1].empty()) {
    state.SkipWithError("LibreOffice made no PDF");
    return;
  }
  const fs::path out = vl::test::ScratchDir("bench_xls_grid");
  for (auto _ : state) {
    double excel[2] = {0, 0};
    // Both sizes are timed before the modes, since each mode's printed ratio divides by the
    // baseline of the same size.
    for (int size = 0; size < 2; ++size) excel[size] = BestOfThree(pdfs[static_cast<size_t>(size)], kModes[0], out);
    for (const TGridMode& mode : kModes) {
      if (!mode.Grid) continue;
      double seconds[2] = {0, 0};
      for (int size = 0; size < 2; ++size) {
        const int pages = size == 0 ? 10 : 100;
        seconds[size] = BestOfThree(pdfs[static_cast<size_t>(size)], mode, out);
        std::printf("%s, %d pages: %.2f s, %.1f pages per second, %.2fx the Excel export in page mode\n", mode.Name,
                    pages, seconds[size], pages / seconds[size], seconds[size] / excel[size]);
      }
      const double growth = seconds[1] / seconds[0];
      state.counters[std::string(mode.Name) + " growth"] = growth;
      std::printf("%s: ten times the pages cost %.1fx the time (bar 12)\n", mode.Name, growth);
      // With 2 s at 10 pages, 22 s at 100 gives 11 and passes, while 26 s gives 13 and marks the
      // run as failed. The loop still goes on, so the later modes are measured and printed too.
      if (growth > 12) state.SkipWithError((std::string(mode.Name) + " grows faster than the bar").c_str());
    }
  }
}

// One iteration already makes 24 exports: four modes, two sizes, three rounds.
BENCHMARK(BM_XlsGridGrowth)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
