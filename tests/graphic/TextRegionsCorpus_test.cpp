// Text lines built from real layouts: the words of every pdftotext block are built into a text
// block, whose lines must be the block's lines.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "StextCharReader.h"
#include "TextRegionTestSupport.h"
#include "graphic/Graphic.TextList.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

using TWordLines = std::vector<std::vector<UnicodeString>>;

struct TBlockCounts {
  int64_t Agreeing = 0, Blocks = 0;
  std::vector<std::string> Differing;
};

struct TWordBox {
  double X0, Y0, X1, Y1;
};

TWordBox BoxOf(pugi::xml_node word) {
  return {word.attribute("xMin").as_double(), word.attribute("yMin").as_double(), word.attribute("xMax").as_double(),
          word.attribute("yMax").as_double()};
}

// The turn of a block's text: 0, 90 (read upwards) or 270 (read downwards). pdftotext writes the
// boxes of turned text in page space, where its lines run vertically; the first line of two or
// more words tells, else a tall word of several letters with the order of the lines.
int32_t BlockTurn(pugi::xml_node block) {
  std::vector<TWordBox> firsts;
  bool tall = false;
  for (pugi::xml_node line : block.children("line")) {
    std::vector<TWordBox> words;
    for (pugi::xml_node word : line.children("word")) words.push_back(BoxOf(word));
    if (words.empty()) continue;
    firsts.push_back(words.front());
    const TWordBox &a = words.front(), &b = words.back();
    if (words.size() >= 2) {
      const double dx = b.X0 - a.X0, dy = b.Y0 - a.Y0;
      if (std::fabs(dx) >= 0.5 * std::fabs(dy)) return 0;
      return dy < 0 ? 90 : 270;
    }
    tall = tall || (UTF8ToString(line.child("word").child_value()).size() >= 2 && a.Y1 - a.Y0 > 2 * (a.X1 - a.X0));
  }
  if (!tall) return 0;
  return firsts.size() >= 2 && firsts.back().X0 < firsts.front().X0 ? 270 : 90;
}

// The box in the writing direction of the turned text.
TWordBox Unturned(const TWordBox& b, int32_t ATurn) {
  if (ATurn == 90) return {-b.Y1, b.X0, -b.Y0, b.X1};
  if (ATurn == 270) return {b.Y0, -b.X1, b.Y1, -b.X0};
  return b;
}

// A word box as a text item: baseline at 80 % of its height, the height as font size.
TPdfText* WordText(test::TTextMaker& maker, pugi::xml_node word, int32_t z, int32_t ATurn) {
  const TWordBox b = Unturned(BoxOf(word), ATurn);
  const double h = b.Y1 - b.Y0;
  TPdfText* text = maker.Word(UTF8ToString(word.child_value()), b.X0, b.X1 - b.X0, b.Y0 + 0.8 * h, z, h);
  text->FBounds.Top = b.Y0;
  text->FDimRect = TPdfRect();
  return text;
}

// The words, sorted by baseline and left as layout analysis hands them over.
TPdfTextArray SortedForLines(const TPdfTextArray& words) {
  TPdfTextList scratch;
  scratch.FFreeObjects = false;
  for (TPdfText* t : words) scratch.Add(t);
  scratch.SortAngleBaselineLeft(false, BaselineTolerance);
  TPdfTextArray sorted;
  for (int32_t i = 0; i < scratch.GetCount(); ++i) sorted.push_back(scratch.GetText(i));
  return sorted;
}

TWordLines BuiltLines(const TPdfTextArray& words) {
  auto block = test::OutputBlock();
  block->AddTexts(SortedForLines(words), 1.5);
  TWordLines lines;
  for (int32_t i = 0; i < block->GetCount(); ++i) {
    if (block->GetList(i)->FGraphicType != TGraphicType::gtRegion) continue;
    TPdfTextLineRegion* line = block->GetTextLine(i);
    auto& texts = lines.emplace_back();
    for (int32_t k = 0; k < line->GetCount(); ++k) texts.push_back(line->GetList(k)->FText);
  }
  return lines;
}

void CheckBlock(pugi::xml_node block, const std::string& where, TBlockCounts& counts) {
  test::TTextMaker maker;
  TPdfTextArray words;
  TWordLines expected;
  int32_t z = 0;
  const int32_t turn = BlockTurn(block);
  for (pugi::xml_node line : block.children("line")) {
    auto& texts = expected.emplace_back();
    for (pugi::xml_node word : line.children("word")) {
      words.push_back(WordText(maker, word, z++, turn));
      texts.push_back(words.back()->FText);
    }
  }
  if (words.empty()) return;
  ++counts.Blocks;
  if (BuiltLines(words) == expected)
    ++counts.Agreeing;
  else
    counts.Differing.push_back(where);
}

constexpr int TextLinesShards = 3;

class TextLinesCorpus : public testing::TestWithParam<int> {};

TEST_P(TextLinesCorpus, LinesAgreeWithPdftotextBlocks) {
  VL_SKIP_WITHOUT_CORPUS();
  TBlockCounts counts;
  for (const fs::path& file : test::CorpusShard(GetParam(), TextLinesShards)) {
    const std::string xhtml = test::CachedToolOutput({"pdftotext", "-bbox-layout", "{input}", "-"}, file);
    pugi::xml_document doc;
    if (xhtml.empty() || !doc.load_buffer(xhtml.data(), xhtml.size())) continue;
    int32_t page = 0;
    for (pugi::xpath_node p : doc.select_nodes("//page")) {
      ++page;
      int32_t number = 0;
      for (pugi::xpath_node b : p.node().select_nodes(".//block"))
        CheckBlock(b.node(), file.filename().string() + " page " + std::to_string(page) + " block " +
                                 std::to_string(number++), counts);
    }
  }
  std::cout << "lines (shard " << GetParam() << "): " << counts.Agreeing << " of " << counts.Blocks << " blocks agree\n";
  for (size_t i = 0; i < counts.Differing.size(); ++i) {
    if (i == 40) {
      std::cout << "  ... and " << counts.Differing.size() - i << " more\n";
      break;
    }
    std::cout << "  differs: " << counts.Differing[i] << "\n";
  }
  // Baselines taken from word boxes split lines whose words come in fonts of unlike box heights
  // (formulas), so 95 % is out of reach of this model.
  // The bar holds for the whole corpus, which the last shard to finish sees.
  const auto total = test::SummedShardFigures("text-lines", GetParam(), TextLinesShards, {counts.Agreeing, counts.Blocks});
  if (!total) return;
  if ((*total)[1] == 0) GTEST_SKIP() << "no blocks (pdftotext missing?)";
  std::cout << "lines: " << (*total)[0] << " of " << (*total)[1] << " blocks agree\n";
  EXPECT_GE((*total)[0], 0.915 * static_cast<double>((*total)[1]));
}

INSTANTIATE_TEST_SUITE_P(Shards, TextLinesCorpus, testing::Range(0, TextLinesShards));

}  // namespace
}  // namespace vl
