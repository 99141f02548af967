// The page model's two steps that see every item of a page: removing duplicate paths from a page
// of table rules, and building the lines of a text block. Each is timed on a small and on a ten
// times larger input; no Debian program does this work alone, so the sizes are compared instead of
// a peer: the larger input must take at most 25 times as long (a quadratic step shows as 100 times).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "../tests/graphic/PathTestSupport.h"
#include "../tests/graphic/TextRegionTestSupport.h"

namespace {

using namespace vl;

constexpr double kMaxRatio = 25;

// One table of 10 columns 50 wide with rows 10 apart, one stroked rule per cell side.
std::unique_ptr<TPdfPathList> TablePage(int32_t rows) {
  auto list = std::make_unique<TPdfPathList>();
  const TPdfPathState state = test::PathState(TPathType::ptStroke, 0.5);
  int32_t z = 0;
  const auto rule = [&](double x1, double y1, double x2, double y2) {
    list->AddPath({test::LineShape(x1, y1, x2, y2)}, state, z++, nullptr, nullptr, nullptr, false);
  };
  for (int32_t r = 0; r <= rows; ++r)
    for (int32_t c = 0; c < 10; ++c) rule(20 + 50 * c, 20 + 10 * r, 70 + 50 * c, 20 + 10 * r);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c <= 10; ++c) rule(20 + 50 * c, 20 + 10 * r, 20 + 50 * c, 30 + 10 * r);
  list->CalculateGeometricForms();
  return list;
}

double DiscardSeconds(int32_t rows) {
  auto list = TablePage(rows);
  const auto start = std::chrono::steady_clock::now();
  list->DiscardDuplicatedPaths();
  benchmark::DoNotOptimize(list->GetCount());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Lines of ten words, 12 apart, in the order layout analysis hands them over.
double AddTextsSeconds(int32_t words) {
  test::TTextMaker maker;
  TPdfTextArray texts;
  for (int32_t i = 0; i < words; ++i)
    texts.push_back(maker.Word(u"word", 20 + 45 * (i % 10) + (i / 10) % 3, 40, 30 + 12 * (i / 10), i, 10, 1));
  auto block = test::OutputBlock();
  const auto start = std::chrono::steady_clock::now();
  block->AddTexts(texts, 1.5);
  benchmark::DoNotOptimize(block->GetCount());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Compare(benchmark::State& state, const char* what, int32_t small, int32_t large,
             const std::function<double(int32_t)>& run) {
  double smallSeconds = 0, largeSeconds = 0;
  for (auto _ : state) {
    smallSeconds += run(small);
    largeSeconds += run(large);
  }
  const double ratio = largeSeconds / smallSeconds;
  state.counters["ratio_large_to_small"] = ratio;
  std::printf("%s: %d: %.3f ms, %d: %.3f ms, ratio %.1f (at most %.0f)\n", what, small,
              1000 * smallSeconds / static_cast<double>(state.iterations()), large,
              1000 * largeSeconds / static_cast<double>(state.iterations()), ratio, kMaxRatio);
  if (ratio > kMaxRatio) state.SkipWithError("the larger input takes more than 25 times as long");
}

void BM_DiscardDuplicatedPaths(benchmark::State& state) {
  Compare(state, "DiscardDuplicatedPaths, table rows", 95, 950, DiscardSeconds);
}
BENCHMARK(BM_DiscardDuplicatedPaths)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AddTexts(benchmark::State& state) { Compare(state, "AddTexts, words", 500, 5000, AddTextsSeconds); }
BENCHMARK(BM_AddTexts)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
