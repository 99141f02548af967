// The corpus through the layout analysis in the text-flow configuration: every file that pdftotext
// reads converts with each page analysed and its segments hold pdftotext's words, and on the pages of
// two folders the cut never runs through a paragraph, as pdftotext -bbox-layout cuts them into blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <sstream>

#include "SegmentAnalysisRun.h"
#include "VisibleText.h"
#include "WordCompare.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

constexpr int kSegmentCorpusShards = 4;

class SegmentCorpus : public ::testing::TestWithParam<int> {};

struct TShardTally {
  int64_t Files = 0, Converted = 0, Pages = 0, PagesAnalysed = 0, Words = 0, WordsInSegments = 0;
  std::vector<std::string> Failed;
};

// pdftotext's words of a page that the page's segments hold, as multisets.
int64_t WordsHeld(const TAnalysedPage& APage, const std::vector<std::string>& AWords) {
  std::map<std::string, int> held;
  for (const TAnalysedSegment& segment : APage)
    for (const std::string& word : segment.Words) ++held[word];
  int64_t found = 0;
  for (const std::string& word : AWords)
    if (auto it = held.find(word); it != held.end() && it->second > 0) --it->second, ++found;
  return found;
}

// pdftotext's word boxes of the file in the crop box's frame, the segments' own; its text modes keep
// what lies outside the crop box (a book's line numbers and slugs), its word boxes do not. It reads the
// file without its annotations and form fields, whose appearances the text-flow configuration leaves out.
TProgramResult CropBoxWordBoxes(const fs::path& file, const fs::path& out) {
  const fs::path read = WithoutLeftOutAnnotations(file, out, TAnnotationText::None);
  return RunReferenceTool({"pdftotext", "-cropbox", "-bbox-layout", read.string(), "-"}, read);
}

// The words of each page of the word boxes, cut as the segments' words are; nullopt where pdftotext
// did not read the file. Where it cannot read the pages, it writes pages of no size, and its text
// modes nothing.
std::optional<std::vector<std::vector<std::string>>> CropBoxWords(const fs::path& file, const fs::path& out) {
  const TProgramResult reference = CropBoxWordBoxes(file, out);
  pugi::xml_document xml;
  if (reference.ExitCode != 0 || !xml.load_string(reference.Output.c_str())) return std::nullopt;
  std::vector<std::vector<std::string>> pages;
  bool found = false;
  for (const pugi::xpath_node& page : xml.select_nodes("//page")) {
    if (page.node().attribute("width").as_double() <= 0 || page.node().attribute("height").as_double() <= 0)
      return std::nullopt;
    std::vector<std::string>& words = pages.emplace_back();
    for (const pugi::xpath_node& word : page.node().select_nodes(".//word"))
      for (const std::string& piece : WordsOf(UTF8ToString(word.node().child_value()))) words.push_back(piece);
    found = found || !words.empty();
  }
  if (pages.empty() || !PdftotextRead(reference, found, file)) return std::nullopt;
  return pages;
}

// Every file is analysed; one that pdftotext reads must convert, with each of its pages analysed,
// and the segments must hold pdftotext's words.
void AnalyseAgainstPdftotext(const fs::path& file, const fs::path& out, TShardTally& tally) {
  bool succeeded = false;
  const std::vector<TAnalysedPage> pages = AnalyseDocument(file, TStructureAnalyze::saAnalyzePP, out, true, &succeeded);
  const std::optional<std::vector<std::vector<std::string>>> reference = CropBoxWords(file, out);
  if (!reference) return;
  ++tally.Files;
  if (!succeeded) tally.Failed.push_back(file.filename().string());
  tally.Converted += succeeded;
  tally.Pages += static_cast<int64_t>(reference->size());
  for (size_t page = 0; page < reference->size() && page < pages.size(); ++page) {
    ++tally.PagesAnalysed;
    tally.Words += static_cast<int64_t>((*reference)[page].size());
    tally.WordsInSegments += WordsHeld(pages[page], (*reference)[page]);
  }
}

TEST_P(SegmentCorpus, corpus_pages_are_analysed) {
  const auto files = CorpusShard(GetParam(), kSegmentCorpusShards);
  if (files.empty()) GTEST_SKIP() << "no corpus";
  const fs::path out = ScratchDir("segment_corpus_" + std::to_string(GetParam()));
  const TTimedOutFiles left_out;
  TShardTally tally;
  for (const fs::path& file : files) AnalyseAgainstPdftotext(file, out, tally);
  std::printf("shard %d: converted: %lld of %lld files pdftotext reads; %lld of %lld pages analysed; "
              "%lld of %lld pdftotext words in segments\n",
              GetParam(), static_cast<long long>(tally.Converted), static_cast<long long>(tally.Files),
              static_cast<long long>(tally.PagesAnalysed), static_cast<long long>(tally.Pages),
              static_cast<long long>(tally.WordsInSegments), static_cast<long long>(tally.Words));
  for (const std::string& failed : tally.Failed) std::printf("  failed: %s\n", failed.c_str());
  std::printf("%s\n", left_out.Line().c_str());
  EXPECT_EQ(tally.Converted, tally.Files);
  EXPECT_EQ(tally.PagesAnalysed, tally.Pages);
  const auto sums = SummedShardFigures("segment_corpus", GetParam(), kSegmentCorpusShards,
                                       {tally.WordsInSegments, tally.Words});
  if (!sums) return;
  std::printf("%lld of %lld pdftotext words in segments\n", static_cast<long long>((*sums)[0]),
              static_cast<long long>((*sums)[1]));
  // Each shard held 95 % to 98 % of the words; the floor catches a fall. The others stand in text
  // that pdftotext cuts into other words.
  EXPECT_GE((*sums)[0], (*sums)[1] * 0.93);
}

INSTANTIATE_TEST_SUITE_P(Shards, SegmentCorpus, ::testing::Range(0, kSegmentCorpusShards));

struct TBlockTally {
  int32_t Blocks = 0;
  int32_t Whole = 0;
  std::vector<std::pair<int32_t, std::string>> SplitPages;  // split blocks, page
};

bool HoldsPoint(const TPdfRect& r, double x, double y) {
  return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

void CompareBlocks(const fs::path& file, const fs::path& out, TBlockTally& tally) {
  const TProgramResult reference = CropBoxWordBoxes(file, out);
  if (reference.ExitCode != 0) return;
  pugi::xml_document xml;
  if (!xml.load_string(reference.Output.c_str())) return;
  const std::vector<TAnalysedPage> pages = AnalyseDocument(file, TStructureAnalyze::saAnalyzePP, out);
  int32_t index = 0;
  for (const pugi::xpath_node& page : xml.select_nodes("//page")) {
    const size_t n = static_cast<size_t>(index++);
    if (n >= pages.size()) break;
    int32_t split = 0;
    for (const pugi::xpath_node& block : page.node().select_nodes(".//block")) {
      std::vector<std::pair<double, double>> centres;
      for (const pugi::xpath_node& word : block.node().select_nodes(".//word"))
        centres.emplace_back((word.node().attribute("xMin").as_double() + word.node().attribute("xMax").as_double()) / 2,
                             (word.node().attribute("yMin").as_double() + word.node().attribute("yMax").as_double()) / 2);
      if (centres.empty()) continue;
      ++tally.Blocks;
      const bool whole = std::any_of(pages[n].begin(), pages[n].end(), [&](const TAnalysedSegment& segment) {
        return std::all_of(centres.begin(), centres.end(),
                           [&](const auto& c) { return HoldsPoint(segment.Rect, c.first, c.second); });
      });
      if (whole)
        ++tally.Whole;
      else
        ++split;
    }
    if (split > 0)
      tally.SplitPages.emplace_back(split, file.parent_path().filename().string() + "/" + file.filename().string() +
                                               " page " + std::to_string(n + 1));
  }
}

TEST(SegmentCorpusBlocks, corpus_pdftotext_blocks_stay_within_one_segment) {
  std::vector<fs::path> files;
  for (const fs::path& file : CorpusPdfFiles()) {
    const std::string folder = file.parent_path().filename().string();
    if (folder == "py-pdf-sample-files" || folder == "pdfplumber-tests") files.push_back(file);
  }
  if (files.empty()) GTEST_SKIP() << "no corpus";
  const fs::path out = ScratchDir("segment_corpus_blocks");
  TBlockTally tally;
  for (const fs::path& file : files) CompareBlocks(file, out, tally);
  std::printf("segments: %d of %d pdftotext blocks within one segment\n", tally.Whole, tally.Blocks);
  std::sort(tally.SplitPages.rbegin(), tally.SplitPages.rend());
  for (size_t k = 0; k < std::min<size_t>(10, tally.SplitPages.size()); ++k)
    std::printf("  %d split blocks: %s\n", tally.SplitPages[k].first, tally.SplitPages[k].second.c_str());
  ASSERT_GT(tally.Blocks, 0);
  EXPECT_GE(static_cast<double>(tally.Whole) / tally.Blocks, 0.9);
}

// A page whose media box reaches past its crop box, with a slug outside it, and a comment whose
// appearance the text-flow configuration leaves out: both walks compare the words and blocks of the
// page's own text that the crop box shows, in its frame.
TEST(SegmentCorpusReference, APageTallerThanItsCropBoxIsComparedWithinTheCropBox) {
  const fs::path dir = ScratchDir("segment_reference_crop");
  const fs::path pdf = dir / "cropped.pdf";
  std::ofstream(pdf, std::ios::binary) << BuildPdf(
      {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 1008] /CropBox [0 0 612 792] /Resources << /Font << /F1 "
       "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> /Contents 4 0 R /Annots [5 0 R] >>",
       StreamObject("", "BT /F1 12 Tf 72 700 Td (Words the page shows) Tj 0 -14 Td (in two lines) Tj ET "
                        "BT /F1 8 Tf 72 950 Td (Slug outside the crop box) Tj ET"),
       "<< /Type /Annot /Subtype /FreeText /Rect [72 400 300 430] /DA (/Helv 12 Tf 0 g) /Contents (A comment) "
       "/AP << /N 6 0 R >> >>",
       StreamObject("/Type /XObject /Subtype /Form /BBox [0 0 228 30] /Resources << /Font << /Helv << /Type /Font "
                    "/Subtype /Type1 /BaseFont /Helvetica >> >> >>",
                    "BT /Helv 12 Tf 2 10 Td (A comment) Tj ET")});
  TShardTally words;
  AnalyseAgainstPdftotext(pdf, dir / "out", words);
  EXPECT_EQ(words.Converted, 1);
  EXPECT_EQ(words.Words, 7);
  EXPECT_EQ(words.WordsInSegments, words.Words);
  TBlockTally blocks;
  CompareBlocks(pdf, dir / "out", blocks);
  EXPECT_EQ(blocks.Blocks, 1);
  EXPECT_EQ(blocks.Whole, blocks.Blocks);
}

}  // namespace
}  // namespace vl::test
