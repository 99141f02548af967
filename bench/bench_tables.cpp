// The table analysis of a page that is one table segment, as the classifier hands it on: the table
// region builder with the grid from the paths or from the alignment of the texts, the cut into
// tables and the filling of the cells. A ruled grid of 40 rows x 20 columns against one of 80 x 40,
// and 2,000 right-aligned numbers without rules against 8,000. No tool of the system recognises
// tables, so the analysis is compared with itself: with four times the cells the time may grow at
// most six times. A grid whose row gaps are crossed by more than 30 column rules is no table grid,
// so the 80 x 40 page ends as text; a ruled grid of 160 x 20 shows the growth of a table that is
// built. The ratios are printed twice: with the C library's heap, which hands freed memory back to
// the kernel so that every large page faults its memory in afresh, and with a heap that keeps it,
// which leaves the analysis alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "../tests/analysis/AnalysisTestSupport.h"
#include "BenchSupport.h"
#include "analysis/Graphic.Segment.h"
#include "analysis/RegionBuilder.h"
#include "graphic/Graphic.TextList.h"

namespace {

using namespace vl;

constexpr double kCellWidth = 40, kCellHeight = 14, kMargin = 30;

struct TBenchTablePage {
  std::unique_ptr<test::TAnalysisPage> Page;
  TPdfUntaggedSegment* Segment = nullptr;
};

TPdfText* BenchNumber(TBenchTablePage& APage, int32_t AValue, double ARight, double ABaseLine, int32_t& AZ) {
  const std::u16string text = UTF8ToString(std::to_string(AValue));
  const double width = 5.0 * static_cast<double>(text.size());
  TPdfText* item = APage.Page->Text(text, ARight - width, ABaseLine, AZ++, 9, width);
  APage.Page->Objects().FCharList->Add(item->Clone().release());
  APage.Segment->Add(item);
  return item;
}

// A page of rows x columns cells, each holding a right-aligned number; with rules, every row and
// column edge is a stroked line across the whole grid.
TBenchTablePage BenchTablePage(int32_t ARows, int32_t AColumns, bool ARuled) {
  TBenchTablePage page;
  page.Page = std::make_unique<test::TAnalysisPage>(2 * kMargin + kCellWidth * AColumns,
                                                    2 * kMargin + kCellHeight * ARows);
  page.Page->Page.FOutputTypes = TOutputTypes{TOutputType::otText, TOutputType::otTable, TOutputType::otList,
                                              TOutputType::otGroup};
  page.Page->Page.SetOutputFormat(TPdfOutputFormat::ofWord);
  page.Page->Segments.SetGraphicPage(&page.Page->Page);
  auto segment = std::make_unique<TPdfUntaggedSegment>();
  page.Segment = segment.get();
  page.Segment->FPageDim = page.Page->Page.FPageRect;
  page.Page->Segments.Add(std::move(segment));
  int32_t z = 0;
  const double right = kMargin + kCellWidth * AColumns, bottom = kMargin + kCellHeight * ARows;
  if (ARuled) {
    for (int32_t r = 0; r <= ARows; ++r) {
      const double y = kMargin + kCellHeight * r;
      page.Segment->Add(page.Page->Line(kMargin, y, right, y, z++, 0.5));
    }
    for (int32_t c = 0; c <= AColumns; ++c) {
      const double x = kMargin + kCellWidth * c;
      page.Segment->Add(page.Page->Line(x, kMargin, x, bottom, z++, 0.5));
    }
  }
  for (int32_t r = 0; r < ARows; ++r)
    for (int32_t c = 0; c < AColumns; ++c)
      BenchNumber(page, 7 + (r * 37 + c * 101) % 99000, kMargin + kCellWidth * (c + 1) - 4,
                  kMargin + kCellHeight * r + 10, z);
  return page;
}

int32_t BenchCountTables(const TCustomGraphicList& AList) {
  int32_t tables = 0;
  for (TCustomGraphic* item : AList.FList) {
    if (item->FGraphicType != TGraphicType::gtRegion) continue;
    const auto* region = static_cast<TCustomGraphicRegion*>(item);
    tables += region->FRegionType == TRegionType::rtTable ? 1 : BenchCountTables(*region);
  }
  return tables;
}

// The table regions of the one segment, built as the classifier's table segments are; the number
// of table regions built.
int32_t BenchAnalyseTables(TBenchTablePage& APage) {
  std::unique_ptr<TPdfCustomRegionBuilder> builder = CreateRegionBuilder(TOutputType::otTable, APage.Page->Page);
  builder->Initialize(*APage.Segment, {}, false);
  builder->Execute();
  return BenchCountTables(*APage.Page->Objects().FRegionList);
}

void BenchTableAnalysis(benchmark::State& AState, int32_t ARows, int32_t AColumns, bool ARuled) {
  int32_t tables = 0;
  for (auto _ : AState) {
    AState.PauseTiming();
    TBenchTablePage page = BenchTablePage(ARows, AColumns, ARuled);
    AState.ResumeTiming();
    tables = BenchAnalyseTables(page);
    benchmark::DoNotOptimize(tables);
    AState.PauseTiming();
    page.Page.reset();
    AState.ResumeTiming();
  }
  AState.counters["cells"] = ARows * AColumns;
  AState.counters["tables"] = tables;
}

void BM_RuledGrid(benchmark::State& AState) {
  BenchTableAnalysis(AState, static_cast<int32_t>(AState.range(0)), static_cast<int32_t>(AState.range(1)), true);
}

void BM_AlignedNumbers(benchmark::State& AState) {
  BenchTableAnalysis(AState, static_cast<int32_t>(AState.range(0)), static_cast<int32_t>(AState.range(1)), false);
}

// The processor time of the calling thread, which other work on the machine does not lengthen.
double BenchThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The median processor time of the page's analysis over repeated runs (at least seven, and at
// least half a second of analysis).
double BenchOnce(int32_t ARows, int32_t AColumns, bool ARuled, int32_t& ATables) {
  std::vector<double> times;
  double total = 0;
  while (times.size() < 7 || total < 0.5) {
    TBenchTablePage page = BenchTablePage(ARows, AColumns, ARuled);
    const double start = BenchThreadSeconds();
    ATables = BenchAnalyseTables(page);
    times.push_back(BenchThreadSeconds() - start);
    total += times.back();
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

void BM_Ratios(benchmark::State& AState) {
  struct TBenchPair {
    const char* Name;
    int32_t Rows, Columns, LargeRows, LargeColumns;
    bool Ruled;
  };
  const TBenchPair pairs[] = {{"ruled grid", 40, 20, 80, 40, true},
                              {"ruled grid", 40, 20, 160, 20, true},
                              {"aligned numbers", 200, 10, 400, 20, false}};
  auto runPairs = [&pairs](const char* AHeap) {
    std::printf("%s:\n", AHeap);
    for (const TBenchPair& pair : pairs) {
      int32_t small = 0, large = 0;
      const double t1 = BenchOnce(pair.Rows, pair.Columns, pair.Ruled, small);
      const double t2 = BenchOnce(pair.LargeRows, pair.LargeColumns, pair.Ruled, large);
      std::printf("  %s %d x %d (%d cells): %.1f ms, %d table(s); %d x %d (%d cells): %.1f ms, %d table(s); ratio %.2f\n",
                  pair.Name, pair.Rows, pair.Columns, pair.Rows * pair.Columns, 1000 * t1, small, pair.LargeRows,
                  pair.LargeColumns, pair.LargeRows * pair.LargeColumns, 1000 * t2, large, t2 / t1);
    }
  };
  for (auto _ : AState) {
    runPairs("heap as the C library keeps it");
    bench::KeepFreedMemory();
    runPairs("heap that keeps freed memory");
  }
}

}  // namespace

BENCHMARK(BM_RuledGrid)->Args({40, 20})->Args({80, 40})->Args({160, 20})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlignedNumbers)->Args({200, 10})->Args({400, 20})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratios)->Iterations(1)->Unit(benchmark::kMillisecond);
