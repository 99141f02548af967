// The page preprocessing and the segment builder. Synthetic pages at the limits of the grid-based
// steps (10,000 characters, 2,000 paths, 2,000 images) and at twice them time each step; the corpus
// run times both over the characters of every pdfplumber-tests page against pdftotext
// -bbox-layout on the same files (a peer that also parses, builds words and lays out blocks).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "../tests/graphic/PageObjectsTestSupport.h"
#include "../tests/graphic/StextCharReader.h"
#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.SegmentBuilder.Normal.h"

namespace {

using namespace vl;

// Used for the synthetic pages and the corpus pages alike, so that both time the same list of
// steps.
const TListProcesses kTxtProcesses{TListProcess::lpTextDiscardDuplicated, TListProcess::lpPathDiscardDuplicated,
                                   TListProcess::lpTextBuildWords,        TListProcess::lpTextWhiteToBlack,
                                   TListProcess::lpTextConcatWords,       TListProcess::lpTextDecorateHyperlinks};

// Lines of 8-point characters with a web address now and then, small rules and boxes, and small
// images, spread over a page that grows with the item count.
void FillSyntheticPage(TGraphicPage& page, int32_t scale) {
  test::TPageObjectsBuilder add(*page.FGraphicObjects);
  // All three counts grow with the scale, and so does the height, which keeps the density of items
  // the same: a step that takes more than twice as long at scale 2 does so because of the number
  // of items, not because they are more crowded.
  const int32_t chars = 10000 * scale, paths = 2000 * scale, images = 2000 * scale;
  const double height = 792.0 * scale;
  page.FPageRect = page.FPageClipRect = {0, 0, 612, height};
  // One z counter runs through all the items. At scale 1 the characters get 0 to 9,999, the paths
  // 10,000 to 11,999 and the images 12,000 to 13,999.
  int32_t z = 0;
  for (int32_t i = 0; i < chars; ++i) {
    const int32_t line = i / 100, column = i % 100;
    const char16_t letter = (line % 7 == 0 && column < 15) ? u"www.example.org"[column] : static_cast<char16_t>(u'a' + i % 26);
    add.Text(std::u16string(1, letter), 20 + column * 5.0, 20 + line * 7.8 / 1.0, z++, 8);
  }
  for (int32_t i = 0; i < paths; ++i) {
    // Rows of 40, spread evenly over the height. At scale 1 there are 50 rows, 792 / 51 = 15.5
    // points apart, so the last starts near 771 and stays on the page. i / 40 must be an integer
    // division to give the row, while 40.0 keeps the fraction of the spacing.
    const double x = 20 + (i % 40) * 14.0, y = 10 + (i / 40) * (height / (paths / 40.0 + 1));
    if (i % 2)
      add.Line(x, y, x + 10, y, z++, 0.5);
    else
      add.Rect({x, y, x + 8, y + 4}, z++);
  }
  for (int32_t i = 0; i < images; ++i) {
    // The same spreading with 50 images to a row: 40 rows at scale 1, 792 / 41 = 19.3 points
    // apart.
    const double x = 15 + (i % 50) * 11.5, y = 12 + (i / 50) * (height / (images / 50.0 + 1));
    add.Image({x, y, x + 6, y + 6}, z++);
  }
  page.FGraphicObjects->FListProcesses = kTxtProcesses;
  page.FOutputFormat = TPdfOutputFormat::ofTxt;
  page.FOutputTypes = {TOutputType::otGroup, TOutputType::otText, TOutputType::otHeader, TOutputType::otFooter};
}

// Shared by the synthetic and the corpus runs. The list needs its page before the builder is
// initialised, and Merge comes after Execute. The list is local, so every call starts with no
// segments, and freeing them belongs to the time measured.
void RunSegmentBuilder(TGraphicPage& page) {
  TPdfSegmentList segments;
  segments.SetGraphicPage(&page);
  TNormalSegmentBuilder builder;
  builder.Initialize(&page, &segments);
  builder.Execute();
  builder.Merge();
  benchmark::DoNotOptimize(segments.GetCount());
}

using TPageStep = std::function<void(TGraphicPage&)>;

// Times Step on fresh copies of the synthetic page, after the steps that come before it.
void RunPageStep(benchmark::State& state, const TPageStep& before, const TPageStep& step) {
  // A step changes the page it works on, so each iteration gets a new one; building it and running
  // the earlier steps stay off the clock.
  for (auto _ : state) {
    state.PauseTiming();
    auto page = std::make_unique<TGraphicPage>();
    FillSyntheticPage(*page, static_cast<int32_t>(state.range(0)));
    before(*page);
    state.ResumeTiming();
    step(*page);
    state.PauseTiming();
    // Freed here by hand, because the pointer would otherwise destroy the page at the end of the
    // scope, with the clock running again.
    page.reset();
    state.ResumeTiming();
  }
}

const TPageStep kNothing = [](TGraphicPage&) {};
// Has two uses: the timed step of BM_PreprocessLists, and the untimed preparation of the hyperlink
// and segment benchmarks.
const TPageStep kPreprocessed = [](TGraphicPage& p) { p.FGraphicObjects->PreprocessLists(p.FOutputFormat, p.FPageRect); };

void BM_PreprocessLists(benchmark::State& s) { RunPageStep(s, kNothing, kPreprocessed); }
void BM_OptimizeGraphicItems(benchmark::State& s) {
  // The rotation info is filled beforehand, off the clock, as PreprocessLists is not run here. The
  // step is given ofWord, although the page itself is set to ofTxt.
  RunPageStep(s, [](TGraphicPage& p) { p.FGraphicObjects->FCharList->FillRotationInfo(); },
              [](TGraphicPage& p) { p.FGraphicObjects->OptimizeGraphicItems(TPdfOutputFormat::ofWord, p.FPageRect); });
}
void BM_AutoAddHyperlinks(benchmark::State& s) {
  RunPageStep(s, kPreprocessed, [](TGraphicPage& p) { p.FGraphicObjects->AutoAddHyperlinksToTexts(); });
}
void BM_SegmentBuilder(benchmark::State& s) { RunPageStep(s, kPreprocessed, RunSegmentBuilder); }

// The argument is the scale: 10,000 characters at 1 and 20,000 at 2, so a linear step should take
// about twice as long.
BENCHMARK(BM_PreprocessLists)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptimizeGraphicItems)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoAddHyperlinks)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentBuilder)->Arg(1)->Arg(2)->Iterations(3)->Unit(benchmark::kMillisecond);

// The worst case for a search that widens from an "@": 100,000 characters of "a.a.a." on either
// side without a blank to stop at. A search that started again at every character would take on
// the order of 200,001 squared, or 4 * 10^10, steps.
void BM_LongTextHyperlinkSearch(benchmark::State& state) {
  std::u16string text;
  for (int i = 0; i < 100000; ++i) text += (i % 2) ? u'.' : u'a';
  for (auto _ : state) {
    state.PauseTiming();
    TGraphicObjects objects;
    test::TPageObjectsBuilder(objects).Text(u"x", 10, 100, 0);
    // The search works on FTextList, so a copy of the character list takes its place. release()
    // hands the copy over to FTextList, and the cast relies on it being a TPdfTextList.
    objects.FTextList.reset(static_cast<TPdfTextList*>(objects.FCharList->Clone().release()));
    // Only the text is replaced; the item keeps the position it got as the single letter "x".
    objects.FTextList->GetText(0)->FText = text + u"@" + text;
    state.ResumeTiming();
    objects.AutoAddHyperlinksToTexts();
  }
}
BENCHMARK(BM_LongTextHyperlinkSearch)->Iterations(3)->Unit(benchmark::kMillisecond);

struct TPreprocessCorpus {
  std::vector<std::filesystem::path> Files;
  std::vector<test::TStextPage> Pages;
};

// Filled on the first call and kept for the rest of the process. The benchmark calls it before
// starting its clock, so extracting the characters is not part of our time. It stays empty when
// there is no corpus.
const TPreprocessCorpus& PreprocessCorpus() {
  static const TPreprocessCorpus corpus = [] {
    TPreprocessCorpus result;
    const std::filesystem::path dir = test::CorpusDir() / "pdfplumber-tests";
    // An empty corpus directory is checked for itself, since the joined path would then be
    // relative and could match a folder in the working directory.
    if (test::CorpusDir().empty() || !std::filesystem::is_directory(dir)) return result;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".pdf") result.Files.push_back(entry.path());
    // A directory is listed in no fixed order; sorting gives every run the same sequence.
    std::sort(result.Files.begin(), result.Files.end());
    for (const auto& file : result.Files)
      for (auto& page : test::ReadStextPages(test::CachedToolOutput(test::StextArgs(), file)))
        result.Pages.push_back(std::move(page));
    return result;
  }();
  return corpus;
}

void BM_CorpusAgainstPdftotextLayout(benchmark::State& state) {
  const TPreprocessCorpus& corpus = PreprocessCorpus();
  if (corpus.Pages.empty()) {
    state.SkipWithError("pdfplumber-tests corpus or mutool absent");
    return;
  }
  double ours = 0, peer = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (const test::TStextPage& stext : corpus.Pages) {
      TGraphicPage page;
      page.FPageRect = page.FPageClipRect = {0, 0, 612, 792};
      page.FGraphicObjects->FListProcesses = kTxtProcesses;
      page.FOutputFormat = TPdfOutputFormat::ofTxt;
      test::TStextListFiller filler;
      // Copying the characters into the page counts towards our time.
      filler.Fill(stext, *page.FGraphicObjects->FCharList);
      // The segment builder runs only on pages for which PreprocessLists returns true.
      if (page.FGraphicObjects->PreprocessLists(page.FOutputFormat, page.FPageRect)) RunSegmentBuilder(page);
    }
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    start = std::chrono::steady_clock::now();
    // One process for each file, so the peer's time includes start-up and parsing.
    for (const auto& file : corpus.Files)
      benchmark::DoNotOptimize(test::RunProgram({"pdftotext", "-bbox-layout", file.string(), "-"}).Output.size());
    peer += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Both sums run over all iterations, so the ratio needs no division by their number, unlike the
  // two counters below. Two passes of 3 s against two of 10 s give 3, 10 and 0.3.
  const double ratio = peer > 0 ? ours / peer : 0;
  state.counters["ours_s"] = ours / static_cast<double>(state.iterations());
  state.counters["pdftotext_s"] = peer / static_cast<double>(state.iterations());
  state.counters["ratio"] = ratio;
  std::printf("preprocessing and segment builder against pdftotext -bbox-layout: ratio %.3f (bar 0.5)\n", ratio);
}
BENCHMARK(BM_CorpusAgainstPdftotextLayout)->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace
