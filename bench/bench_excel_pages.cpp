// The Excel export beside the text export on the corpus's heaviest pages: the first page of each of
// the largest corpus files that the text export converts, one process per run for .txt, .xlsx and .xls
// in turn, best time and largest peak memory of three rounds. The bar for memory: at most twice the
// text export's peak and 64 MiB; the aim for time: at most 1.5 times the text export's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kPages = 12;
constexpr int kRounds = 3;
const char* const kFormats[] = {"txt", "xlsx", "xls"};

std::vector<std::string> Command(const fs::path& APdf, const char* AFormat, const fs::path& AOut) {
  return {VELLICOR_PROGRAM, "--export", "--quiet", "--overwrite", "yes", "--pages", "1",
          "--format",       AFormat,    "-o",      AOut.string(), APdf.string()};
}

// The largest corpus files whose first page the text export converts.
std::vector<fs::path> HeaviestPages(const fs::path& AOut) {
  std::vector<fs::path> files = vl::test::CorpusPdfFiles();
  std::stable_sort(files.begin(), files.end(),
                   [](const fs::path& A, const fs::path& B) { return fs::file_size(A) > fs::file_size(B); });
  std::vector<fs::path> pages;
  for (const fs::path& file : files) {
    if (pages.size() == kPages) break;
    if (vl::test::RunProgram(Command(file, "txt", AOut)).ExitCode == 0) pages.push_back(file);
  }
  return pages;
}

struct TPageCosts {
  bench::TRunCost Format[3] = {{1e30, 0}, {1e30, 0}, {1e30, 0}};
};

void BM_ExcelBesideText(benchmark::State& state) {
  const fs::path out = vl::test::ScratchDir("bench_excel_pages");
  const std::vector<fs::path> pages = HeaviestPages(out);
  if (pages.empty()) {
    state.SkipWithError("no corpus");
    return;
  }
  std::vector<TPageCosts> costs(pages.size());
  for (auto _ : state)
    for (int round = 0; round < kRounds; ++round)
      for (size_t i = 0; i < pages.size(); ++i)
        for (int f = 0; f < 3; ++f) {
          const bench::TRunCost run = bench::RunCost(Command(pages[i], kFormats[f], out));
          bench::TRunCost& best = costs[i].Format[f];
          best = {std::min(best.Seconds, run.Seconds), std::max(best.PeakKiB, run.PeakKiB)};
        }
  double seconds[3] = {0, 0, 0};
  int overBar[3] = {0, 0, 0};
  double worstMemory[3] = {0, 0, 0};
  for (size_t i = 0; i < pages.size(); ++i) {
    const bench::TRunCost& text = costs[i].Format[0];
    std::printf("%s:", pages[i].filename().string().c_str());
    for (int f = 0; f < 3; ++f) {
      const bench::TRunCost& run = costs[i].Format[f];
      seconds[f] += run.Seconds;
      const double bar = 2.0 * static_cast<double>(text.PeakKiB) + 64 * 1024;
      overBar[f] += static_cast<double>(run.PeakKiB) > bar;
      worstMemory[f] = std::max(worstMemory[f], static_cast<double>(run.PeakKiB) / std::max(text.PeakKiB, 1L));
      std::printf(" %s %.2f s %.0f MiB (%.2fx time, %.2fx memory)", kFormats[f], run.Seconds,
                  static_cast<double>(run.PeakKiB) / 1024, run.Seconds / text.Seconds,
                  static_cast<double>(run.PeakKiB) / std::max(text.PeakKiB, 1L));
    }
    std::printf("\n");
  }
  for (int f = 1; f < 3; ++f) {
    std::printf("%s: %.2fx the text export's time on %zu pages (%.2f s against %.2f s); peak memory over twice "
                "the text export's and 64 MiB on %d of them, at most %.2fx its peak\n",
                kFormats[f], seconds[f] / seconds[0], pages.size(), seconds[f], seconds[0], overBar[f],
                worstMemory[f]);
    state.counters[std::string(kFormats[f]) + "_time_ratio"] = seconds[f] / seconds[0];
    state.counters[std::string(kFormats[f]) + "_over_memory_bar"] = overBar[f];
  }
}

BENCHMARK(BM_ExcelBesideText)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

