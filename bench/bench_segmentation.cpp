// The layout analysis of a page: the untagged segmentation (grouping, the recursive cut and its
// section criteria) and the classification of the segments, on synthetic pages of n and 2n items
// (n = 2,000 texts, 1,000 paths, 500 images), so that a step growing faster than n log n shows as
// a time per page that more than doubles; and both steps on every page of pdfplumber-tests/ in the
// text-flow configuration, against pdftotext -bbox-layout cutting the same files into blocks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "../tests/analysis/AnalysisTestSupport.h"
#include "export/pipeline/SegmentAnalysisRun.h"
#include "BenchSupport.h"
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

std::vector<std::filesystem::path> PdfplumberFiles() {
  std::vector<std::filesystem::path> files;
  for (const std::filesystem::path& file : test::CorpusPdfFiles())
    if (file.parent_path().filename() == "pdfplumber-tests") files.push_back(file);
  return files;
}

void BM_CorpusAnalysisAgainstPdftotext(benchmark::State& state) {
  const std::vector<std::filesystem::path> files = PdfplumberFiles();
  if (files.empty()) return state.SkipWithError("no corpus");
  const std::filesystem::path out = test::ScratchDir("bench_segmentation_corpus");
  for (auto _ : state) {
    test::TAnalysisSeconds ours;
    size_t pages = 0;
    for (const std::filesystem::path& file : files)
      pages += test::AnalyseDocument(file, TStructureAnalyze::saAnalyzePP, out, true, nullptr, &ours).size();
    double poppler = 0;
    for (const std::filesystem::path& file : files)
      poppler += bench::RunSeconds({"pdftotext", "-bbox-layout", file.string(), (out / "blocks.html").string()});
    const double analysis = ours.Segmentation + ours.Classification;
    state.counters["ours_over_pdftotext"] = analysis / poppler;
    std::printf("pdfplumber-tests, %zu files, %zu pages: segmentation %.2f s, classification %.2f s, "
                "pdftotext -bbox-layout %.2f s; ours / pdftotext = %.2fx\n",
                files.size(), pages, ours.Segmentation, ours.Classification, poppler, analysis / poppler);
  }
}

}  // namespace

BENCHMARK(BM_CorpusAnalysisAgainstPdftotext)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_Segmentation)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Classification)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
