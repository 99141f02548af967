// The Excel export in the benchmark process, on 10 and 100 pages of ruled tables of 40 rows by 8 columns
// that LibreOffice prints once: .xlsx in page and tables mode and .xls in tables mode, best of three,
// with the share of the save and the ratio to the text export of the same PDF. No peer converts PDF to
// a spreadsheet, so the bar is growth: ten times the pages may cost at most twelve times the time.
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
#include "export/pipeline/TxtFormatOptions.h"
#include "export/pipeline/TxtOutputDevice.h"
#include "export/pipeline/Vellicor.ExportProducer.h"

namespace {

namespace fs = std::filesystem;

double SaveSeconds = 0;

// The Excel device with its saves timed.
class TTimedExcelDevice : public vl::excel::TExcelOutputDevice {
 public:
  void DoSaveToFile(const vl::UnicodeString& AFilename, const vl::UnicodeString& ATargetName) override {
    SaveSeconds += bench::SecondsOf([&] { TExcelOutputDevice::DoSaveToFile(AFilename, ATargetName); });
  }
};

struct TMode {
  const char* Name;
  bool Excel;
  bool ExportPage;
  vl::TExcelOutputFormat FileKind;
};

const TMode kModes[] = {{"xlsx page", true, true, vl::TExcelOutputFormat::ffXLSX},
                        {"xlsx tables", true, false, vl::TExcelOutputFormat::ffXLSX},
                        {"xls tables", true, false, vl::TExcelOutputFormat::ffXLS97},
                        {"txt flow", false, false, vl::TExcelOutputFormat::ffXLSX}};

// One job's seconds; ASave gets the seconds of the save.
double JobSeconds(const fs::path& APdf, const TMode& AMode, const fs::path& AOut, double& ASave) {
  vl::TExportProducer producer;
  producer.SetOutputFormat(AMode.Excel ? vl::TPdfOutputFormat::ofExcel : vl::TPdfOutputFormat::ofTxt);
  producer.GetSettings().PromptReplace = false;
  producer.SetOutputDirectory(vl::UTF8ToString(AOut.string()));
  producer.GetInputFiles().Add(vl::UTF8ToString(APdf.string()));
  vl::excel::TExcelOptionControls controls;
  controls.ExportPage = AMode.ExportPage;
  vl::TTxtFormatOptions text;
  text.FDocumentType = vl::TTxtDocumentType::txtTextFlow;
  producer.OnSetDeviceOptions = [&](vl::TObject*, vl::TCustomOutputDevice& ADevice) {
    if (AMode.Excel)
      return vl::excel::OptionsToDevice(controls, AMode.FileKind, static_cast<vl::excel::TExcelOutputDevice&>(ADevice));
    return vl::OptionsToDevice(text, true, static_cast<vl::TTxtOutputDevice&>(ADevice));
  };
  SaveSeconds = 0;
  const double seconds = bench::SecondsOf([&] { producer.Execute(); });
  ASave = SaveSeconds;
  return seconds;
}

double BestOfThree(const fs::path& APdf, const TMode& AMode, const fs::path& AOut, double& ASave) {
  double best = 1e30;
  for (int round = 0; round < 3; ++round) {
    double save = 0;
    const double seconds = JobSeconds(APdf, AMode, AOut, save);
    if (seconds < best) {
      best = seconds;
      ASave = save;
    }
  }
  return best;
}

void BM_ExcelExportGrowth(benchmark::State& state) {
  vl::RegisterOutputDevice(vl::TPdfOutputFormat::ofExcel, vl::CreateOutputDevice<TTimedExcelDevice>);
  vl::RegisterTxtOutputDevice();
  const std::vector<fs::path> pdfs = vl::test::LibreOfficeConvertAll(
      {{bench::TablePages(10), "fods", "pdf"}, {bench::TablePages(100), "fods", "pdf"}});
  if (pdfs[0].empty() || pdfs[1].empty()) {
    state.SkipWithError("LibreOffice made no PDF");
    return;
  }
  const fs::path out = vl::test::ScratchDir("bench_excel_export");
  for (auto _ : state) {
    double text[2] = {0, 0};
    for (int size = 0; size < 2; ++size) {
      double save = 0;
      text[size] = BestOfThree(pdfs[static_cast<size_t>(size)], kModes[3], out, save);
    }
    for (const TMode& mode : kModes) {
      if (!mode.Excel) continue;
      double seconds[2] = {0, 0};
      for (int size = 0; size < 2; ++size) {
        double save = 0;
        const int pages = size == 0 ? 10 : 100;
        seconds[size] = BestOfThree(pdfs[static_cast<size_t>(size)], mode, out, save);
        std::printf("%s, %d pages: %.2f s, %.1f pages per second, save %.0f %%, %.2fx the text export\n", mode.Name,
                    pages, seconds[size], pages / seconds[size], 100 * save / seconds[size], seconds[size] / text[size]);
      }
      const double growth = seconds[1] / seconds[0];
      state.counters[std::string(mode.Name) + " growth"] = growth;
      std::printf("%s: ten times the pages cost %.1fx the time (bar 12)\n", mode.Name, growth);
      if (growth > 12) state.SkipWithError((std::string(mode.Name) + " grows faster than the bar").c_str());
    }
  }
}

BENCHMARK(BM_ExcelExportGrowth)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
