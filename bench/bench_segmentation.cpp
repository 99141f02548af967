// The layout analysis of a page: the untagged segmentation (grouping, the recursive cut and its
// section criteria) and the classification of the segments, on synthetic pages of n and 2n items
// (n = 2,000 texts, 1,000 paths, 500 images), so that a step growing faster than n log n shows as
// a time per page that more than doubles.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "../tests/analysis/AnalysisTestSupport.h"
#include "analysis/Graphic.Segment.Classifier.h"
#include "analysis/Graphic.SegmentBuilder.Normal.h"

namespace {

using namespace vl;

// Paragraphs of five lines of ten words in two columns, every third one in a grey box, every
// fifth one framed, rules under the headings and small pictures in the margin; the page grows
// with the number of items so that their density stays the same.
std::unique_ptr<test::TAnalysisPage> SyntheticPage(int32_t scale) {
  const int32_t texts = 2000 * scale, paths = 1000 * scale, images = 500 * scale;
  const int32_t paragraphs = texts / 50;
  auto page = std::make_unique<test::TAnalysisPage>(595, 90.0 * (paragraphs / 2 + 1) + 40);
  int32_t z = 0, pathsLeft = paths, imagesLeft = images;
  for (int32_t p = 0; p < paragraphs; ++p) {
    const double left = p % 2 == 0 ? 60 : 320, top = 40 + 90.0 * (p / 2);
    if (p % 3 == 0 && pathsLeft > 0) {
      page->Rect({left - 4, top - 4, left + 230, top + 66}, z++, TPathType::ptFill, 0xF0F0F0);
      --pathsLeft;
    }
    for (int32_t line = 0; line < 5; ++line)
      for (int32_t word = 0; word < 10; ++word)
        page->Text(u"word", left + 22.0 * word, top + 10 + 12.0 * line, z++, 9, 18);
    for (int32_t k = 0; k < 4 && pathsLeft > 0; ++k, --pathsLeft) {
      if (k == 0 && p % 5 == 0)
        page->Rect({left - 6, top - 6, left + 232, top + 68}, z++, TPathType::ptStroke);
      else
        page->Line(left, top + 70 + k * 0.5, left + 220, top + 70 + k * 0.5, z++, 0.25);
    }
    for (int32_t k = 0; k < 5 && imagesLeft > 0; ++k, --imagesLeft) {
      const double x = p % 2 == 0 ? 10 : 560, y = top + 12.0 * k;
      page->Image({x, y, x + 10, y + 10}, z++);
    }
  }
  return page;
}

void BM_Segmentation(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto page = SyntheticPage(static_cast<int32_t>(state.range(0)));
    page->Segments.SetGraphicPage(&page->Page);
    state.ResumeTiming();
    TNormalSegmentBuilder builder;
    builder.Initialize(&page->Page, &page->Segments);
    builder.Execute();
    builder.Merge();
    benchmark::DoNotOptimize(page->Segments.GetCount());
    state.counters["segments"] = page->Segments.GetCount();
    state.PauseTiming();
    page.reset();
    state.ResumeTiming();
  }
}

void BM_Classification(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto page = SyntheticPage(static_cast<int32_t>(state.range(0)));
    page->Segments.SetGraphicPage(&page->Page);
    TNormalSegmentBuilder builder;
    builder.Initialize(&page->Page, &page->Segments);
    builder.Execute();
    builder.Merge();
    state.ResumeTiming();
    auto classifier = CreateClassifier(false);
    classifier->Initialize(&page->Page, &page->Segments);
    classifier->Execute();
    classifier->Merge();
    benchmark::DoNotOptimize(page->Segments.GetCount());
    state.PauseTiming();
    page.reset();
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_Segmentation)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Classification)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
