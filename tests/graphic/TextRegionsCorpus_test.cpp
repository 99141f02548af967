// Text lines built from real layouts: the words of every pdftotext block are built into a text
// block, whose lines must be the block's lines. A word's baseline is that of its first glyph in
// mutool's structured text; 80 % of the word box stands in where no glyph matches, and gives a
// second figure for every word. The box spans the font's whole ascent and descent, so the 80 %
// rule puts the baseline of a formula symbol several units too low.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>

#include "StextCharReader.h"
#include "TextRegionTestSupport.h"
#include "graphic/Graphic.TextList.h"

namespace vl {
namespace {

namespace fs = std::filesystem;

using TWordLines = std::vector<std::vector<UnicodeString>>;

struct TBlockCounts {
  int64_t Agreeing = 0, Blocks = 0, AgreeingByBox = 0;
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

// A page's glyphs by their left.
using TGlyphs = std::vector<const test::TStextChar*>;

TGlyphs GlyphsByLeft(const test::TStextPage& APage) {
  TGlyphs glyphs;
  for (const test::TStextChar& c : APage.Chars) glyphs.push_back(&c);
  std::sort(glyphs.begin(), glyphs.end(), [](auto* a, auto* b) { return a->Bounds.Left < b->Bounds.Left; });
  return glyphs;
}

// The baseline of the glyph that starts an unturned word: its first character, its middle within
// the box and its left nearest the box's left, less than 3 units off.
std::optional<double> GlyphBaseline(const TGlyphs* AGlyphs, const TWordBox& b, const UnicodeString& AWord) {
  if (!AGlyphs || AWord.empty()) return std::nullopt;
  std::optional<double> baseline;
  double nearest = 3;
  auto first = std::lower_bound(AGlyphs->begin(), AGlyphs->end(), b.X0 - nearest,
                                [](auto* c, double left) { return c->Bounds.Left < left; });
  for (auto it = first; it != AGlyphs->end() && (*it)->Bounds.Left < b.X0 + nearest; ++it) {
    const test::TStextChar& c = **it;
    const double middle = c.Bounds.Top + c.Bounds.Height / 2;
    if (c.Text.empty() || c.Text[0] != AWord[0] || middle < b.Y0 - 1 || middle > b.Y1 + 1) continue;
    const double distance = std::fabs(c.Bounds.Left - b.X0);
    if (distance >= nearest) continue;
    nearest = distance;
    baseline = c.BaseLine.Y;
  }
  return baseline;
}

// A word box as a text item, the height as font size.
TPdfText* WordText(test::TTextMaker& maker, pugi::xml_node word, int32_t z, int32_t ATurn,
                   const TGlyphs* AGlyphs) {
  const TWordBox b = Unturned(BoxOf(word), ATurn);
  const double h = b.Y1 - b.Y0;
  const UnicodeString chars = UTF8ToString(word.child_value());
  const std::optional<double> glyph = ATurn == 0 ? GlyphBaseline(AGlyphs, b, chars) : std::nullopt;
  TPdfText* text = maker.Word(chars, b.X0, b.X1 - b.X0, glyph ? *glyph : b.Y0 + 0.8 * h, z, h);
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

// The lines pdftotext gives the block, and whether the block's words build them.
bool BlockAgrees(pugi::xml_node block, const TGlyphs* AGlyphs, bool& AEmpty) {
  test::TTextMaker maker;
  TPdfTextArray words;
  TWordLines expected;
  int32_t z = 0;
  const int32_t turn = BlockTurn(block);
  for (pugi::xml_node line : block.children("line")) {
    auto& texts = expected.emplace_back();
    for (pugi::xml_node word : line.children("word")) {
      words.push_back(WordText(maker, word, z++, turn, AGlyphs));
      texts.push_back(words.back()->FText);
    }
  }
  AEmpty = words.empty();
  return !AEmpty && BuiltLines(words) == expected;
}

void CheckBlock(pugi::xml_node block, const TGlyphs* AGlyphs, const std::string& where,
                TBlockCounts& counts) {
  bool empty = false;
  const bool agrees = BlockAgrees(block, AGlyphs, empty);
  if (empty) return;
  ++counts.Blocks;
  if (agrees)
    ++counts.Agreeing;
  else
    counts.Differing.push_back(where);
  if (BlockAgrees(block, nullptr, empty)) ++counts.AgreeingByBox;
}

constexpr int TextLinesShards = 3;

class TextLinesCorpus : public testing::TestWithParam<int> {};

TEST_P(TextLinesCorpus, LinesAgreeWithPdftotextBlocks) {
  VL_SKIP_WITHOUT_CORPUS();
  const test::TTimedOutFiles left_out;
  TBlockCounts counts;
  for (const fs::path& file : test::CorpusShard(GetParam(), TextLinesShards)) {
    // In the crop box's frame, as mutool's glyphs are.
    const std::string xhtml = test::CachedToolOutput({"pdftotext", "-cropbox", "-bbox-layout", "{input}", "-"}, file);
    pugi::xml_document doc;
    if (xhtml.empty() || !doc.load_buffer(xhtml.data(), xhtml.size())) continue;
    const std::vector<test::TStextPage> pages = test::ReadStextPages(test::CachedToolOutput(test::StextArgs(), file));
    size_t page = 0;
    for (pugi::xpath_node p : doc.select_nodes("//page")) {
      const TGlyphs glyphs = page < pages.size() ? GlyphsByLeft(pages[page]) : TGlyphs();
      const TGlyphs* pageGlyphs = page < pages.size() ? &glyphs : nullptr;
      ++page;
      int32_t number = 0;
      for (pugi::xpath_node b : p.node().select_nodes(".//block"))
        CheckBlock(b.node(), pageGlyphs,
                   file.filename().string() + " page " + std::to_string(page) + " block " + std::to_string(number++),
                   counts);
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
  std::cout << left_out.Line() << "\n";
  // The bars hold for the whole corpus, which the last shard to finish sees.
  const auto total = test::SummedShardFigures("text-lines", GetParam(), TextLinesShards,
                                              {counts.Agreeing, counts.Blocks, counts.AgreeingByBox});
  if (!total) return;
  if ((*total)[1] == 0) GTEST_SKIP() << "no blocks (pdftotext missing?)";
  std::cout << "lines: " << (*total)[0] << " of " << (*total)[1] << " blocks agree\n";
  std::cout << "lines with baselines at 80 % of the word box: " << (*total)[2] << " of " << (*total)[1]
            << " blocks agree\n";
  EXPECT_GE((*total)[0], 0.95 * static_cast<double>((*total)[1]));
  EXPECT_GE((*total)[2], 0.95 * static_cast<double>((*total)[1]));
}

INSTANTIATE_TEST_SUITE_P(Shards, TextLinesCorpus, testing::Range(0, TextLinesShards));

}  // namespace
}  // namespace vl
