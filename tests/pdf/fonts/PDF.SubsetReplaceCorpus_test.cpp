// Subsets of the corpus replaced by installed fonts must show the same text as without replacement.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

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
      if (TPdfObjResourceDictionary* resources = document.GetPages()->GetPageAttributes(page)->GetResources()) {
        std::shared_ptr<IFonts> fonts = manager->AddFontResource(resources);
        for (int32_t i = 0; i < fonts->GetCount(); ++i)
          replaced += fonts->GetItem(i)->GetPdfFontItem()->GetBaseFont()->GetIsSystemFont();
      }
      AResult.ReplacedFonts.push_back(replaced);
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

class SubsetReplaceCorpus : public testing::TestWithParam<int> {};

TEST_P(SubsetReplaceCorpus, corpus_replaced_subsets_keep_the_page_text) {
  if (test::CorpusDir().empty()) GTEST_SKIP() << "corpus absent";
  int64_t pages = 0, equal = 0, fonts = 0;
  std::vector<std::string> failures;
  for (const fs::path& file : test::CorpusShard(GetParam(), kReplaceShards)) {
    TWalkedDocument replaced, plain;
    if (!WalkDocument(file, true, replaced)) continue;
    bool any = false;
    for (int32_t count : replaced.ReplacedFonts) any = any || count > 0;
    if (!any || !WalkDocument(file, false, plain) || plain.PageWords.size() != replaced.PageWords.size()) continue;
    for (size_t page = 0; page < replaced.PageWords.size() && page < replaced.ReplacedFonts.size(); ++page) {
      if (replaced.ReplacedFonts[page] == 0) continue;
      ++pages;
      fonts += replaced.ReplacedFonts[page];
      if (replaced.PageWords[page] == plain.PageWords[page])
        ++equal;
      else
        failures.push_back(file.filename().string() + " page " + std::to_string(page + 1));
    }
  }
  std::cout << equal << " of " << pages << " pages with replaced subsets keep their text; " << fonts
            << " page fonts replaced\n";
  for (const std::string& failure : failures) std::cout << "  " << failure << "\n";
  if (auto sums = test::SummedShardFigures("subset-replace-corpus", GetParam(), kReplaceShards, {equal, pages, fonts}))
    std::cout << "all shards: " << (*sums)[0] << " of " << (*sums)[1] << " pages with replaced subsets keep their text; "
              << (*sums)[2] << " page fonts replaced\n";
  EXPECT_GE(static_cast<double>(equal), 0.95 * static_cast<double>(pages));
}

INSTANTIATE_TEST_SUITE_P(Shards, SubsetReplaceCorpus, testing::Range(0, kReplaceShards));

}  // namespace
}  // namespace vl
