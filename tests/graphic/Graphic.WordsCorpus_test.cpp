// Word and phrase building on the real spacing of corpus pages: characters from mutool's structured
// text, words and lines from pdftotext as the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <set>

#include "StextCharReader.h"

namespace vl {
namespace {

namespace fs = std::filesystem;
using test::TToolWord;

UnicodeString ExpandLigatures(const UnicodeString& text) {
  static const char16_t* const expansions[] = {u"ff", u"fi", u"fl", u"ffi", u"ffl", u"st", u"st"};
  UnicodeString result;
  for (char16_t c : text) {
    if (c >= 0xFB00 && c <= 0xFB06)
      result += expansions[c - 0xFB00];
    else
      result += c;
  }
  return result;
}

bool Agrees(const TToolWord& word, const TPdfRect& item) {
  return std::fabs(item.Left - word.XMin) <= 1 && std::fabs(item.Right - word.XMax) <= 1 && item.Top <= word.YMax &&
         item.Bottom >= word.YMin;
}

// Every reference word whose centre falls inside the phrase belongs to one line.
bool LiesWithinOneLine(const TPdfRect& phrase, const std::vector<TToolWord>& layoutWords) {
  std::set<int32_t> lines;
  for (const TToolWord& w : layoutWords) {
    const double x = (w.XMin + w.XMax) / 2, y = (w.YMin + w.YMax) / 2;
    if (x >= phrase.Left && x <= phrase.Right && y >= phrase.Top && y <= phrase.Bottom) lines.insert(w.Line);
  }
  return lines.size() <= 1;
}

struct TCounts {
  int64_t agreeing = 0, words = 0, withinLine = 0, phrases = 0;
  std::vector<std::string> weakPages;
};

void CheckPage(const test::TStextPage& page, const std::vector<TToolWord>& words,
               const std::vector<TToolWord>& layoutWords, const std::string& name, TCounts& counts) {
  TPdfTextList chars;
  test::TStextListFiller filler;
  filler.Fill(page, chars);
  chars.FillRotationInfo();
  chars.ProcessCharList({TListProcess::lpTextDiscardDuplicated});
  std::unique_ptr<TPdfTextList> list(static_cast<TPdfTextList*>(chars.Clone().release()));
  list->ProcessList({TListProcess::lpTextDiscardDuplicated, TListProcess::lpTextBuildWords});

  std::multimap<UnicodeString, TPdfRect> items;
  for (int32_t i = 0; i < list->GetCount(); ++i)
    items.emplace(ExpandLigatures(list->GetText(i)->FText), list->GetText(i)->GetDimRect());
  int64_t agreeing = 0;
  for (const TToolWord& word : words) {
    const auto [begin, end] = items.equal_range(ExpandLigatures(word.Text));
    for (auto it = begin; it != end; ++it)
      if (Agrees(word, it->second)) {
        ++agreeing;
        break;
      }
  }
  counts.agreeing += agreeing;
  counts.words += static_cast<int64_t>(words.size());
  if (agreeing < 0.9 * static_cast<double>(words.size()))
    counts.weakPages.push_back(name + ": " + std::to_string(agreeing) + " of " + std::to_string(words.size()));

  list->ProcessList({TListProcess::lpTextConcatWords});
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    ++counts.phrases;
    if (LiesWithinOneLine(list->GetText(i)->GetDimRect(), layoutWords)) ++counts.withinLine;
  }
}

constexpr int WordsShards = 3;

// The *.pdf files of the folders whose pages carry plain running text.
std::vector<fs::path> TextFolderFiles() {
  std::vector<fs::path> files;
  for (const char* folder : {"py-pdf-sample-files", "pdfplumber-tests"}) {
    const fs::path dir = test::CorpusDir() / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".pdf") files.push_back(entry.path());
  }
  return files;
}

class WordsCorpus : public ::testing::TestWithParam<int> {};

TEST_P(WordsCorpus, WordsAndPhrasesAgreeWithPdftotext) {
  VL_SKIP_WITHOUT_CORPUS();
  const test::TTimedOutFiles left_out;
  TCounts counts;
  for (const fs::path& file : test::BalancedShard(TextFolderFiles(), GetParam(), WordsShards)) {
    const auto pages = test::ReadStextPages(test::CachedToolOutput(test::StextArgs(), file));
    // The layout output holds the same words as plain -bbox, grouped in lines: one run serves both. It is
    // read in the crop box's frame, mutool's, and of what the crop box shows.
    const auto layout = test::ReadPdftotextWords(
        test::CachedToolOutput({"pdftotext", "-cropbox", "-bbox-layout", "{input}", "-"}, file));
    const size_t n = std::min(pages.size(), layout.size());
    for (size_t p = 0; p < n; ++p) {
      if (layout[p].empty() || !pages[p].Unrotated) continue;
      CheckPage(pages[p], layout[p], layout[p], file.filename().string() + " page " + std::to_string(p + 1), counts);
    }
  }
  for (const std::string& page : counts.weakPages) std::cout << "  under 90 %: " << page << "\n";
  std::cout << left_out.Line() << "\n";
  // The bars hold for the whole corpus, which the last shard to finish sees.
  const auto total = test::SummedShardFigures("words-corpus", GetParam(), WordsShards,
                                              {counts.agreeing, counts.words, counts.withinLine, counts.phrases});
  if (!total) return;
  const std::vector<int64_t>& t = *total;
  if (t[1] == 0) GTEST_SKIP() << "no page with words (mutool or pdftotext missing?)";
  std::cout << "words: " << t[0] << " of " << t[1] << " pdftotext words agree\n";
  std::cout << "phrases: " << t[2] << " of " << t[3] << " lie within one pdftotext line\n";
  EXPECT_GE(t[0], 0.95 * static_cast<double>(t[1]));
  EXPECT_GE(t[2], 0.90 * static_cast<double>(t[3]));
}

INSTANTIATE_TEST_SUITE_P(corpus, WordsCorpus, ::testing::Range(0, WordsShards));

}  // namespace
}  // namespace vl
