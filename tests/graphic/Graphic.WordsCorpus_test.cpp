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

TEST(WordsCorpus, WordsAndPhrasesAgreeWithPdftotext) {
  VL_SKIP_WITHOUT_CORPUS();
  TCounts counts;
  for (const char* folder : {"py-pdf-sample-files", "pdfplumber-tests"}) {
    const fs::path dir = test::CorpusDir() / folder;
    if (!fs::is_directory(dir)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".pdf") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      const auto pages = test::ReadStextPages(test::CachedToolOutput(test::StextArgs(), file));
      const auto words = test::ReadPdftotextWords(test::CachedToolOutput({"pdftotext", "-bbox", "{input}", "-"}, file));
      const auto layout =
          test::ReadPdftotextWords(test::CachedToolOutput({"pdftotext", "-bbox-layout", "{input}", "-"}, file));
      const size_t n = std::min({pages.size(), words.size(), layout.size()});
      for (size_t p = 0; p < n; ++p) {
        if (words[p].empty() || !pages[p].Unrotated) continue;
        CheckPage(pages[p], words[p], layout[p], file.filename().string() + " page " + std::to_string(p + 1), counts);
      }
    }
  }
  if (counts.words == 0) GTEST_SKIP() << "no page with words (mutool or pdftotext missing?)";
  std::cout << "words: " << counts.agreeing << " of " << counts.words << " pdftotext words agree\n";
  std::cout << "phrases: " << counts.withinLine << " of " << counts.phrases << " lie within one pdftotext line\n";
  for (const std::string& page : counts.weakPages) std::cout << "  under 90 %: " << page << "\n";
  EXPECT_GE(counts.agreeing, 0.95 * static_cast<double>(counts.words));
  EXPECT_GE(counts.withinLine, 0.90 * static_cast<double>(counts.phrases));
}

}  // namespace
}  // namespace vl
