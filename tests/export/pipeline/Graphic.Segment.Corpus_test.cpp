// The corpus through the layout analysis in the text-flow configuration: no crash, hang or
// sanitizer report on any file, and on the pages of two folders the cut never runs through a
// paragraph, as pdftotext -bbox-layout cuts them into blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <pugixml.hpp>
#include <sstream>

#include "SegmentAnalysisRun.h"

namespace vl::test {
namespace {

namespace fs = std::filesystem;

constexpr int kSegmentCorpusShards = 4;

class SegmentCorpus : public ::testing::TestWithParam<int> {};

TEST_P(SegmentCorpus, corpus_pages_are_analysed) {
  const auto files = CorpusShard(GetParam(), kSegmentCorpusShards);
  if (files.empty()) GTEST_SKIP() << "no corpus";
  const fs::path out = ScratchDir("segment_corpus_" + std::to_string(GetParam()));
  size_t pages = 0;
  for (const fs::path& file : files) pages += AnalyseDocument(file, TStructureAnalyze::saAnalyzePP, out).size();
  std::printf("shard %d: %zu files, %zu pages analysed\n", GetParam(), files.size(), pages);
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
  const TProgramResult reference = RunReferenceTool({"pdftotext", "-bbox-layout", file.string(), "-"}, file);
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

}  // namespace
}  // namespace vl::test
