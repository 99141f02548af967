// Subsets of the corpus replaced by installed fonts should show the same text as without replacement;
// the pages that differ are listed, and the words of the pages must be kept.
// Pages where a replaced font keeps the original for glyphs it cannot name are counted too: the walk
// reads those glyphs from the original font.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "../../../tools/FontDump.h"
#include "TestSupport.h"
#include "pdf/core/PDF.ResourceDictionary.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

constexpr int kReplaceShards = 8;

struct TWalkedDocument {
  std::vector<std::vector<UnicodeString>> PageWords;
  std::vector<int32_t> ReplacedFonts;  // per page
  std::vector<bool> KeepsOriginal;     // per page
};

// The words of every page, and how many of each page's fonts became installed ones.
bool WalkDocument(const fs::path& AFile, bool AReplace, TWalkedDocument& AResult) {
  TPdfDocument document;
  try {
    if (!document.OpenDocument(UTF8ToString(AFile.string()), true)) return false;
    auto manager = PdfFontManagerOf(document.GetPdfFontManager());
    manager->SetReplaceSubsetFont(AReplace);
    fontdump::TFontDumpWalker walker(document);
    walker.Walk();
    AResult.PageWords = walker.PageWords;
    for (int32_t page = 0; page < document.GetPageCount(); ++page) {
      int32_t replaced = 0;
      bool original = false;
      if (TPdfObjResourceDictionary* resources = document.GetPages()->GetPageAttributes(page)->GetResources()) {
        std::shared_ptr<IFonts> fonts = manager->AddFontResource(resources);
        for (int32_t i = 0; i < fonts->GetCount(); ++i) {
          const std::shared_ptr<IFontItem> font = fonts->GetItem(i);
          if (!font->GetPdfFontItem()->GetBaseFont()->GetIsSystemFont()) continue;
          ++replaced;
          original = original || font->GetOriginalFont() != nullptr;
        }
      }
      AResult.ReplacedFonts.push_back(replaced);
      AResult.KeepsOriginal.push_back(original);
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// How many of the plain page's words the replaced page still shows, counted with repetition.
int64_t KeptWords(const std::vector<UnicodeString>& APlain, const std::vector<UnicodeString>& AReplaced) {
  std::map<UnicodeString, int64_t> shown;
  for (const UnicodeString& word : AReplaced) ++shown[word];
  int64_t kept = 0;
  for (const UnicodeString& word : APlain)
    if (shown[word] > 0) --shown[word], ++kept;
  return kept;
}

std::string FirstDifference(const std::vector<UnicodeString>& APlain, const std::vector<UnicodeString>& AReplaced) {
  size_t i = 0;
  while (i < APlain.size() && i < AReplaced.size() && APlain[i] == AReplaced[i]) ++i;
  const auto word = [i](const std::vector<UnicodeString>& AWords) {
    return i < AWords.size() ? "\"" + StringToUTF8(AWords[i]) + "\"" : std::string("(none)");
  };
  return word(APlain) + " became " + word(AReplaced);
}

class SubsetReplaceCorpus : public testing::TestWithParam<int> {};

TEST_P(SubsetReplaceCorpus, corpus_replaced_subsets_keep_the_page_text) {
  if (test::CorpusDir().empty()) GTEST_SKIP() << "corpus absent";
  int64_t pages = 0, equal = 0, fonts = 0, withOriginal = 0, words = 0, kept = 0;
  std::vector<std::string> failures;
  for (const fs::path& file : test::CorpusShard(GetParam(), kReplaceShards)) {
    TWalkedDocument replaced, plain;
    if (!WalkDocument(file, true, replaced)) continue;
    bool any = false;
    for (int32_t count : replaced.ReplacedFonts) any = any || count > 0;
    if (!any || !WalkDocument(file, false, plain) || plain.PageWords.size() != replaced.PageWords.size()) continue;
    for (size_t page = 0; page < replaced.PageWords.size() && page < replaced.ReplacedFonts.size(); ++page) {
      if (replaced.ReplacedFonts[page] == 0) continue;
      fonts += replaced.ReplacedFonts[page];
      if (replaced.KeepsOriginal[page]) ++withOriginal;
      ++pages;
      words += static_cast<int64_t>(plain.PageWords[page].size());
      kept += KeptWords(plain.PageWords[page], replaced.PageWords[page]);
      if (replaced.PageWords[page] == plain.PageWords[page])
        ++equal;
      else
        failures.push_back(file.filename().string() + " page " + std::to_string(page + 1) + ": " +
                           FirstDifference(plain.PageWords[page], replaced.PageWords[page]));
    }
  }
  const auto figures = [](const std::vector<int64_t>& F) {
    std::cout << F[0] << " of " << F[1] << " pages with replaced subsets keep their text, " << F[4] << " of " << F[5]
              << " words; " << F[2] << " page fonts replaced; " << F[3] << " pages keep original fonts\n";
  };
  figures({equal, pages, fonts, withOriginal, kept, words});
  for (const std::string& failure : failures) std::cout << "  " << failure << "\n";
  if (auto sums = test::SummedShardFigures("subset-replace-corpus", GetParam(), kReplaceShards,
                                           {equal, pages, fonts, withOriginal, kept, words})) {
    std::cout << "all shards: ";
    figures(*sums);
    // A first threshold, over the whole corpus since a shard holds few such pages: a replacement also
    // reads glyphs whose codes a document scrambles.
    EXPECT_GE(static_cast<double>((*sums)[4]), 0.95 * static_cast<double>((*sums)[5]));
    EXPECT_GE(static_cast<double>((*sums)[0]), 0.9 * static_cast<double>((*sums)[1]));  // 17 of 18 pages
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, SubsetReplaceCorpus, testing::Range(0, kReplaceShards));

}  // namespace
}  // namespace vl
