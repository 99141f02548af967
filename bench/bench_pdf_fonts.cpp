// The font layer over the corpus: every resource's fonts loaded and every shown string decoded, as
// fontdump walks the files, against pdftotext extracting the same files in the same run ("ratio"
// is our time over pdftotext's).
#include <benchmark/benchmark.h>

#include <chrono>

#include "FontDump.h"
#include "TestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void BM_FontsAndTextOfTheCorpus(benchmark::State& state) {
  const std::vector<std::filesystem::path> files = vl::test::CorpusPdfFiles();
  if (files.empty()) {
    state.SkipWithError("corpus absent");
    return;
  }
  double mine = 0, peer = 0;
  int64_t fonts = 0, pages = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    for (const auto& file : files) {
      vl::TPdfDocument document;
      try {
        if (!document.OpenDocument(vl::UTF8ToString(file.string()), true)) continue;
        vl::fontdump::TFontDumpWalker walker(document);
        walker.Walk();
        fonts += static_cast<int64_t>(walker.Fonts.size());
        pages += static_cast<int64_t>(walker.PageWords.size());
      } catch (const std::exception&) {
      }
    }
    const double t = Seconds(start);
    mine += t;
    state.SetIterationTime(t);
    start = Clock::now();
    for (const auto& file : files) vl::test::RunProgram({"pdftotext", "-raw", "-enc", "UTF-8", file.string(), "/dev/null"});
    peer += Seconds(start);
  }
  state.counters["fonts_per_s"] = mine > 0 ? static_cast<double>(fonts) / mine : 0;
  state.counters["pages_per_s"] = mine > 0 ? static_cast<double>(pages) / mine : 0;
  state.counters["ratio"] = peer > 0 ? mine / peer : 0;
}
BENCHMARK(BM_FontsAndTextOfTheCorpus)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
