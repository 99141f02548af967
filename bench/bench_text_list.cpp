// The character processing of the text list. Synthetic pages of dense 8-point text (with some
// duplicates, bullets and superscripts) time each step at 5,000, 10,000 and 20,000 characters, so
// that a step growing faster than n log n shows in the fitted complexity. The corpus run times
// ProcessCharList and ProcessList over the characters of every pdfplumber-tests page against
// pdftotext -bbox on the same files (a peer that also parses, loads fonts and builds words).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "../tests/graphic/StextCharReader.h"

namespace {

using namespace vl;

// Times the text list in two ways: single steps on generated pages, and the whole chain on real
// pages next to an external program. For a single step, a list is generated, brought to the state
// the step needs and kept as a master; each iteration works on a clone of it, because the steps
// change the list. The corpus part reads all pages into memory once and then runs the full chain
// over them, followed by the external tool over the files they came from.
const TListProcesses kCharSteps{TListProcess::lpTextDiscardDuplicated};
const TListProcesses kWordSteps{TListProcess::lpTextDiscardDuplicated, TListProcess::lpTextBuildWords};

// Lines of 8-point text, 90 characters each, words of five characters; every fifth line starts
// with a bullet, every 50th character is drawn twice 0.2 apart and every 200th is a raised "2".
void FillSyntheticPage(vl::test::TTextListBuilder& b, int32_t characters) {
  constexpr double size = 8, width = 4.4;
  int32_t z = 0;
  // The limit applies to z, which counts every item added, bullets and doubled letters included. A
  // doubled letter at the very end can take the total one past the limit.
  for (int32_t line = 0; z < characters; ++line) {
    const double baseLine = 20 + 10 * line;
    double left = 20;
    if (line % 5 == 0) {
      b.Add({u"\u2022", left, 3, size, baseLine, z++});
      left += 8;
    }
    for (int32_t column = 0; column < 90 && z < characters; ++column) {
      // 7 and 26 share no factor, so the letters run through the whole alphabet: a, h, o, v and so
      // on.
      const char16_t letter = static_cast<char16_t>(u'a' + (z * 7) % 26);
      b.Add({std::u16string(1, letter), left, width, size, baseLine, z++});
      // Tests z after its increment, so the copy repeats the letter just added, shifted 0.2 to the
      // right.
      if (z % 50 == 0) b.Add({std::u16string(1, letter), left + 0.2, width, size, baseLine, z++});
      if (z % 200 == 0) b.Add({u"2", left + width, 2.5, 4.5, baseLine - 3, z++});
      // Letters within a word are 0.1 apart and every fifth is followed by a gap of 2.0; that
      // difference is what separates words.
      left += width + ((column % 5 == 4) ? 2.0 : 0.1);
    }
  }
}

using TStep = std::function<void(TPdfTextList&)>;

// The list after the steps that come before the timed one.
std::unique_ptr<TPdfTextList> PreparedList(int32_t characters, const TStep& before) {
  vl::test::TTextListBuilder b;
  FillSyntheticPage(b, characters);
  b.List.FillRotationInfo();
  // The builder and its list end with this function, so the caller gets a clone. Clone returns a
  // base class pointer, hence the release and cast.
  std::unique_ptr<TPdfTextList> list(static_cast<TPdfTextList*>(b.List.Clone().release()));
  before(*list);
  return list;
}

void RunStep(benchmark::State& state, const TStep& before, const TStep& step) {
  const auto prepared = PreparedList(static_cast<int32_t>(state.range(0)), before);
  for (auto _ : state) {
    // Cloning and, further down, freeing the list happen with the timer paused, so only the step
    // itself is measured.
    state.PauseTiming();
    std::unique_ptr<TPdfTextList> list(static_cast<TPdfTextList*>(prepared->Clone().release()));
    state.ResumeTiming();
    step(*list);
    benchmark::DoNotOptimize(list->GetCount());
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  // Passes the requested size, from which the complexity is fitted.
  state.SetComplexityN(state.range(0));
}

const TStep kNothing = [](TPdfTextList&) {};
const TStep kCleaned = [](TPdfTextList& l) { l.ProcessCharList(kCharSteps); };
// Starts like kCleaned and then builds the words, so that joining words has words to work on.
const TStep kWordsBuilt = [](TPdfTextList& l) {
  l.ProcessCharList(kCharSteps);
  l.ProcessList({TListProcess::lpTextBuildWords});
};
// Leaves the flag as the caller has set it.
const auto kAcceptAll = [](TObject*, TCustomGraphic*, TCustomGraphic*, bool&) {};

void BM_DiscardDuplicatedText(benchmark::State& s) { RunStep(s, kNothing, [](TPdfTextList& l) { l.DiscardDuplicatedText(); }); }
void BM_GetBulletSymbols(benchmark::State& s) { RunStep(s, kNothing, [](TPdfTextList& l) { l.GetBulletSymbols(); }); }
void BM_ConvertMutatedVowels(benchmark::State& s) {
  // The bullets are handled in the untimed preparation, so only the vowel conversion is measured.
  RunStep(s, [](TPdfTextList& l) { l.GetBulletSymbols(); }, [](TPdfTextList& l) { l.ConvertMutatedVowels(); });
}
void BM_WhiteTextsToBlack(benchmark::State& s) { RunStep(s, kNothing, [](TPdfTextList& l) { l.WhiteTextsToBlack(); }); }
void BM_BuildWords(benchmark::State& s) {
  RunStep(s, kCleaned, [](TPdfTextList& l) { l.ConcatTexts(TTextMerge::tmCharsToWord, false); });
}
void BM_BuildWordsWithOffsets(benchmark::State& s) {
  RunStep(s, kCleaned, [](TPdfTextList& l) {
    // Set within the step, on the clone of this iteration, so the master list keeps no handler.
    l.SetOnMergeBaselineOffsetItems(kAcceptAll);
    l.ConcatTexts(TTextMerge::tmCharsToWord, false);
  });
}
void BM_ConcatWords(benchmark::State& s) {
  RunStep(s, kWordsBuilt, [](TPdfTextList& l) { l.ConcatTexts(TTextMerge::tmWordToWords, false); });
}

// Doubling sizes give the fit three points. The macro ends without a semicolon, which each use
// supplies.
#define VL_STEP_BENCHMARK(name) \
  BENCHMARK(name)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN)
VL_STEP_BENCHMARK(BM_DiscardDuplicatedText);
VL_STEP_BENCHMARK(BM_GetBulletSymbols);
VL_STEP_BENCHMARK(BM_ConvertMutatedVowels);
VL_STEP_BENCHMARK(BM_WhiteTextsToBlack);
VL_STEP_BENCHMARK(BM_BuildWords);
VL_STEP_BENCHMARK(BM_BuildWordsWithOffsets);
VL_STEP_BENCHMARK(BM_ConcatWords);

struct TCorpusPages {
  std::vector<std::filesystem::path> Files;
  std::vector<vl::test::TStextPage> Pages;
};

const TCorpusPages& PdfplumberPages() {
  // Filled on the first call only; later calls return the same pages.
  static const TCorpusPages corpus = [] {
    TCorpusPages result;
    const std::filesystem::path dir = vl::test::CorpusDir() / "pdfplumber-tests";
    // Tests the corpus directory itself as well, because an empty one would turn dir into a path
    // relative to the working directory.
    if (vl::test::CorpusDir().empty() || !std::filesystem::is_directory(dir)) return result;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().extension() == ".pdf") result.Files.push_back(entry.path());
    // Directory iteration has no defined order; sorting makes it the same in every run.
    std::sort(result.Files.begin(), result.Files.end());
    // The tool's output is parsed here, before any timing starts.
    for (const auto& file : result.Files)
      for (auto& page : vl::test::ReadStextPages(vl::test::CachedToolOutput(vl::test::StextArgs(), file)))
        result.Pages.push_back(std::move(page));
    return result;
  }();
  return corpus;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CorpusAgainstPdftotext(benchmark::State& state) {
  const TCorpusPages& corpus = PdfplumberPages();
  if (corpus.Pages.empty()) {
    state.SkipWithError("pdfplumber-tests corpus or mutool absent");
    return;
  }
  // Both sums run over all iterations and are divided by their number only at the end; the ratio
  // needs no division, as both cover the same iterations.
  double ours = 0, peer = 0;
  size_t characters = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (const vl::test::TStextPage& page : corpus.Pages) {
      TPdfTextList chars;
      vl::test::TStextListFiller filler;
      filler.Fill(page, chars);
      characters += page.Chars.size();
      // Comes before the character steps, as in PreparedList.
      chars.FillRotationInfo();
      chars.ProcessCharList(kCharSteps);
      // The words are built on a clone, so the cost of copying the characters is part of our time.
      std::unique_ptr<TPdfTextList> words(static_cast<TPdfTextList*>(chars.Clone().release()));
      words->ProcessList(kWordSteps);
      benchmark::DoNotOptimize(words->GetCount());
    }
    ours += SecondsSince(start);
    start = std::chrono::steady_clock::now();
    // Starts one process per file and collects its output, so process start-up counts towards the
    // peer's time.
    for (const auto& file : corpus.Files)
      benchmark::DoNotOptimize(vl::test::RunProgram({"pdftotext", "-bbox", file.string(), "-"}).Output.size());
    peer += SecondsSince(start);
  }
  state.counters["ours_s"] = ours / static_cast<double>(state.iterations());
  state.counters["pdftotext_s"] = peer / static_cast<double>(state.iterations());
  state.counters["ratio"] = peer > 0 ? ours / peer : 0;
  state.counters["chars"] = static_cast<double>(characters / state.iterations());
  // The bar is only printed next to the ratio; exceeding it does not fail the benchmark.
  std::printf("text list against pdftotext -bbox: ratio %.3f (bar 0.3)\n", peer > 0 ? ours / peer : 0.0);
}
BENCHMARK(BM_CorpusAgainstPdftotext)->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace
