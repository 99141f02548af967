// The window on the offscreen platform: counting the pages of 1,000 added PDFs against pikepdf in one
// process, the longest gap of a 200 ms main-thread timer meanwhile, and the window's text export of the
// export job's 200-page document against pdftotext -layout, beside the command's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "BenchSupport.h"
#include "ExportCommand.h"
#include "ExportJobDocument.h"
#include "TestSupport.h"
#include "export/pipeline/ExportFormats.h"
#include "pdf/core/PDF.Document.h"
#include "ui/DocumentGrid.h"
#include "ui/DocumentsFrame.h"
#include "ui/ExportFrame.h"
#include "ui/FormatOptionsFrame.h"
#include "ui/MainWindow.h"
#include "ui/UiHarness.h"
#include "ui/WindowDriver.h"

namespace {

namespace fs = std::filesystem;
using vl::test::Native;

constexpr int kDocuments = 1000;

// 1,000 small PDFs of 1 to 9 empty pages, made once per run.
std::vector<fs::path> CountingDocuments(const fs::path& ADir) {
  // Document i gets i % 9 + 1 pages: doc0 has one, doc8 has nine, doc9 one again. That makes 4,996
  // pages in all: 111 full cycles of 45 and one page for doc999.
  std::vector<fs::path> files;
  for (int i = 0; i < kDocuments; ++i) {
    // The names must match the pattern doc*.pdf, by which the pikepdf script finds the same files
    // in the directory.
    files.push_back(ADir / ("doc" + std::to_string(i) + ".pdf"));
    vl::TPdfDocument document;
    document.NewDocument();
    for (int page = 0; page <= i % 9; ++page) document.NewPage(612, 792);
    document.SaveToFile(Native(files.back()), {});
  }
  return files;
}

// pikepdf's count of the same files' pages in one process: the best of three rounds, in seconds.
double PikepdfSeconds(const fs::path& ADir) {
  // The script takes its own times, so the start of Python and the import of pikepdf are not
  // counted. It prints nothing but the best time, which is parsed as a number below.
  const char* const kCount = R"(
import glob, sys, time, pikepdf
files = sorted(glob.glob(sys.argv[1] + '/doc*.pdf'))
best = None
for _ in range(3):
    start = time.perf_counter()
    pages = 0
    for name in files:
        with pikepdf.open(name) as pdf:
            pages += len(pdf.pages)
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
print(best)
)";
  const vl::test::TProgramResult run = vl::test::RunProgram({"/usr/bin/python3", "-c", kCount, ADir.string()});
  // A result of 0 means that the script failed; it is not a measured time.
  return run.ExitCode == 0 ? std::stod(run.Output) : 0;
}

void BM_WindowPageCountsAgainstPikepdf(benchmark::State& state) {
  // Qt needs its application object before the first widget is made.
  vl::test::TestApplication();
  const fs::path dir = vl::test::ScratchDir("bench_window_counts");
  const std::vector<fs::path> files = CountingDocuments(dir);
  std::vector<vl::UnicodeString> paths;
  for (const fs::path& file : files) paths.push_back(Native(file));
  for (auto _ : state) {
    vl::TDocumentGrid grid;
    grid.show();
    auto last = std::chrono::steady_clock::now();
    double longest_gap = 0;
    int ticks = 0;
    // The timer is declared after the variables its slot captures by reference, so it is destroyed
    // before them.
    QTimer tick;
    // The slot runs on the main thread, so a tick comes late when that thread is busy. If it is
    // blocked for 350 ms right after a tick, the next one records a gap of about 0.35 s instead of
    // 0.2 s.
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const auto now = std::chrono::steady_clock::now();
      longest_gap = std::max(longest_gap, std::chrono::duration<double>(now - last).count());
      last = now;
      ++ticks;
    });
    tick.start(200);
    // The clock is set again right before the measured work, so the set-up does not count towards
    // the first gap.
    last = std::chrono::steady_clock::now();
    // The time runs from adding the paths until the grid reports its counts done, and includes the
    // events still queued at that point.
    const double ours = bench::SecondsOf([&] {
      grid.Add(paths);
      vl::test::WaitUntil([&grid] { return grid.CountsDone(); }, std::chrono::minutes(10));
      QApplication::processEvents();
    });
    const double pikepdf = PikepdfSeconds(dir);
    state.counters["ours_over_pikepdf"] = ours / pikepdf;
    state.counters["longest_tick_gap_ms"] = longest_gap * 1000;
    std::printf("page counts of %d files: %.2f s, pikepdf %.2f s; ours / pikepdf = %.2fx (bar 1.0x)\n", kDocuments,
                ours, pikepdf, ours / pikepdf);
    // The bars are only printed for comparison; missing one does not fail the benchmark.
    std::printf("longest gap between 200 ms ticks meanwhile: %.0f ms over %d ticks (bar 300 ms)\n", longest_gap * 1000,
                ticks);
  }
}

// The time covers a whole process, its start and the opening of the document included.
double CommandSeconds(const fs::path& AFile, const fs::path& AOut) {
  return bench::SecondsOf([&] {
    vl::test::RunProgram({VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "yes", "-o", AOut.string(),
                          AFile.string()});
  });
}

void BM_WindowTextExportAgainstPdftotext(benchmark::State& state) {
  vl::test::TestApplication();
  vl::TFrameExport::SetAnimationsEnabled(false);
  vl::RegisterExportFormats();
  for (const vl::TExportFormat& format : vl::ExportFormats()) format.RegisterDevice();
  vl::RegisterFormatFrames();
  const fs::path dir = vl::test::ScratchDir("bench_window_export");
  // The variable is set before any configuration object is made, so that settings are stored in
  // the scratch directory and not among the user's own.
  const vl::test::ScopedEnv config_env("XDG_CONFIG_HOME", (dir / "config").c_str());
  const fs::path file = dir / "long.pdf";
  std::ofstream(file, std::ios::binary) << bench::ExportJobDocument();
  {
    // These settings are saved, and the object is gone, before the window's configuration is
    // created. Text is chosen as the format, and the question about replacing files is off because
    // the repeated runs export the same document to the same directory.
    vl::TVellicorConfiguration stored;
    stored.Initialize();
    stored.GetFormatOptions().FLastOptionsFormat = vl::TPdfOutputFormat::ofTxt;
    stored.GetExportOptions().FPromptReplace = false;
    stored.GetExportOptions().SetOutputDir(Native(dir / "window"));
    stored.Save();
  }
  fs::create_directories(dir / "window");
  vl::TVellicorConfiguration config;
  vl::TFormMain window(config);
  // The call that opens the document stands outside the timing, while the command and pdftotext
  // open it anew in every run.
  window.OpenFileEvent(Native(file));
  for (auto _ : state) {
    // The best of three runs each: the machine's other work weighs less.
    double ours = 1e9, command = 1e9, poppler = 1e9;
    for (int run = 0; run < 3; ++run) {
      // The three take turns in each run, so that a busy spell of the machine does not fall on one
      // of them alone.
      ours = std::min(ours, bench::SecondsOf([&] { vl::test::RunWindowExport(window); }));
      command = std::min(command, CommandSeconds(file, dir / "cmd"));
      poppler = std::min(poppler, bench::SecondsOf([&] {
                           vl::test::RunProgram({"pdftotext", "-layout", file.string(), (dir / "out.txt").string()});
                         }));
    }
    state.counters["window_over_pdftotext"] = ours / poppler;
    state.counters["command_over_pdftotext"] = command / poppler;
    std::printf("text export of 200 pages: window %.2f s, command %.2f s, pdftotext -layout %.2f s; "
                "window / pdftotext = %.2fx, command / pdftotext = %.2fx (the window within 5 %% of the command)\n",
                ours, command, poppler, ours / poppler, command / poppler);
  }
}

// One iteration is enough, as the body repeats its own runs. The counters are assigned and not
// added up, so further iterations would leave only the last one's values.
BENCHMARK(BM_WindowPageCountsAgainstPikepdf)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_WindowTextExportAgainstPdftotext)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
