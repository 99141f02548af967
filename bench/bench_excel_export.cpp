// The Excel export in the benchmark process, on 10 and 100 pages of ruled tables of 40 rows by 8 columns
// that LibreOffice prints once: .xlsx in page and tables mode and .xls in tables mode, best of three,
// with the share of the save and the ratio to the text export of the same PDF. No peer converts PDF to
// a spreadsheet, so the bar is growth: ten times the pages may cost at most twelve times the time. The bar
// judges the processor time of the job's thread, which the other programs of a loaded machine leave
// nearly alone, while their share of the wall time grows with the memory a run holds; the wall time is
// printed beside it. A round of the 10-page PDF runs its job ten times and takes the mean, so that a
// round of either size lasts about as long and meets as much of the machine's changing load.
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

// The Excel device with the processor time of its saves taken.
class TTimedExcelDevice : public vl::excel::TExcelOutputDevice {
 public:
  void DoSaveToFile(const vl::UnicodeString& AFilename, const vl::UnicodeString& ATargetName) override {
    SaveSeconds += bench::CpuSecondsOf([&] { TExcelOutputDevice::DoSaveToFile(AFilename, ATargetName); });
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

// One job's times; ASave gets the processor seconds of the save. The blocks the previous job freed are
// merged before the clock starts.
bench::TTimes JobTimes(const fs::path& APdf, const TMode& AMode, const fs::path& AOut, double& ASave) {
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
  bench::MergeFreedBlocks();
  const bench::TTimes times = bench::TimesOf([&] { producer.Execute(); });
  ASave = SaveSeconds;
  return times;
}

// The mean times of one job over ARepeats jobs in a row; ASave gets the mean processor seconds of the save.
bench::TTimes MeanJobTimes(const fs::path& APdf, const TMode& AMode, const fs::path& AOut, int ARepeats,
                           double& ASave) {
  bench::TTimes sum;
  ASave = 0;
  for (int i = 0; i < ARepeats; ++i) {
    double save = 0;
    sum += JobTimes(APdf, AMode, AOut, save);
    ASave += save;
  }
  ASave /= ARepeats;
  return {sum.Wall / ARepeats, sum.Cpu / ARepeats};
}

// The round of least processor time, with its wall time.
bench::TTimes BestOfThree(const fs::path& APdf, const TMode& AMode, const fs::path& AOut, int ARepeats,
                          double& ASave) {
  bench::TTimes best{1e30, 1e30};
  for (int round = 0; round < 3; ++round) {
    double save = 0;
    const bench::TTimes times = MeanJobTimes(APdf, AMode, AOut, ARepeats, save);
    if (times.Cpu < best.Cpu) {
      best = times;
      ASave = save;
    }
  }
  return best;
}

void BM_ExcelExportGrowth(benchmark::State& state) {
  bench::KeepFreedMemory();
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
    bench::TTimes text[2];
    for (int size = 0; size < 2; ++size) {
      double save = 0;
      text[size] = BestOfThree(pdfs[static_cast<size_t>(size)], kModes[3], out, size == 0 ? 10 : 1, save);
    }
    for (const TMode& mode : kModes) {
      if (!mode.Excel) continue;
      bench::TTimes times[2];
      for (int size = 0; size < 2; ++size) {
        double save = 0;
        const int pages = size == 0 ? 10 : 100;
        const bench::TTimes& t = times[size] =
            BestOfThree(pdfs[static_cast<size_t>(size)], mode, out, size == 0 ? 10 : 1, save);
        std::printf("%s, %d pages: processor %.2f s (wall %.2f s), %.1f pages per second, save %.0f %%, %.2fx the "
                    "text export\n",
                    mode.Name, pages, t.Cpu, t.Wall, pages / t.Cpu, 100 * save / t.Cpu, t.Cpu / text[size].Cpu);
      }
      const double growth = times[1].Cpu / times[0].Cpu;
      state.counters[std::string(mode.Name) + " growth"] = growth;
      std::printf("%s: ten times the pages cost %.1fx the processor time (bar 12), %.1fx the wall time\n", mode.Name,
                  growth, times[1].Wall / times[0].Wall);
      if (growth > 12) state.SkipWithError((std::string(mode.Name) + " grows faster than the bar").c_str());
    }
  }
}

BENCHMARK(BM_ExcelExportGrowth)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
