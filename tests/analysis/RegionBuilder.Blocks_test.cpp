// Text blocks of text flow: which texts the merge stages join, and what keeps them apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.h"
#include "analysis/RegionBuilder.h"
#include "graphic/PageObjectsTestSupport.h"

namespace vl {
namespace {

// The merge stages alone, without the later split of blocks by line alignment.
class TMergeOnlyBuilder : public TPdfNormalRegionBuilder {
 public:
  using TPdfNormalRegionBuilder::TPdfNormalRegionBuilder;

 protected:
  void DoExecute() override { CommonRegionBuilding(); }
};

// One page of collected items, turned into text-flow blocks by the region builder.
struct TBlocksPage {
  TBlocksPage() {
    Page.InitPage({0, 0, 612, 792}, {0, 0, 612, 792}, true, 0, 1, 1);
    Page.SetOutputFormat(TPdfOutputFormat::ofTxt);
    Page.SetTextRegionMerge(TTextRegionMerge::trmBlocksColumn);
    Page.SetOutputSort(TItemSort::isTopLeft);
  }

  // The blocks built from every collected item, each as its lines joined by " / ".
  std::vector<std::string> Blocks(TPageColumns AColumns = {}) {
    TGraphicObjects& objects = *Page.GetGraphicObjects();
    for (TCustomGraphicList* list : std::initializer_list<TCustomGraphicList*>{
             objects.FCharList.get(), objects.FPathList.get(), objects.FImageList.get()})
      for (TCustomGraphic* item : list->FList) Segment.Add(item);
    TMergeOnlyBuilder builder(Page);
    builder.Initialize(Segment, std::move(AColumns), false);
    builder.Execute();
    std::vector<std::string> blocks;
    TCustomGraphicRegionList& regions = *objects.FRegionList;
    for (int32_t r = 0; r < regions.GetCount(); ++r)
      for (TCustomGraphic* item : regions.GetList(r)->FList) {
        if (item->FGraphicType != TGraphicType::gtRegion) continue;
        auto& block = static_cast<TPdfTextBlockRegion&>(*item);
        std::string text;
        for (int32_t l = 0; l < block.GetCount(); ++l)
          text += (l ? " / " : "") + StringToUTF8(block.GetTextLineList(l)->GetAsUnicodeText());
        blocks.push_back(text);
      }
    return blocks;
  }

  TGraphicPage Page;
  test::TPageObjectsBuilder Items{*Page.GetGraphicObjects()};
  TPdfUntaggedSegment Segment;
};

using TBlockList = std::vector<std::string>;

TEST(TextFlowBlocks, WordsOnOneBaselineFarApartMergeOnlyWhenConsecutive) {
  struct Case {
    double Gap;
    bool Consecutive;
    bool Merged;
  } cases[] = {{250, true, true}, {250, false, true}, {350, true, true}, {350, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Gap) + (c.Consecutive ? " consecutive" : " apart in drawing order"));
    TBlocksPage fresh;
    fresh.Items.Text(u"Alpha", 72, 100, 0);
    fresh.Items.Text(u"Omega", 102 + c.Gap, 100, c.Consecutive ? 1 : 5);
    const TBlockList blocks = fresh.Blocks();
    EXPECT_EQ(blocks.size(), c.Merged ? 1u : 2u) << ::testing::PrintToString(blocks);
  }
}

TEST(TextFlowBlocks, ALineDrawnAboveItsPredecessorJoinsItWithinAHundredUnits) {
  for (const auto& [distance, merged] : {std::pair{80.0, true}, std::pair{120.0, false}}) {
    TBlocksPage fresh;
    // The lower line's top lies 9 above its baseline; the upper block ends at its baseline.
    fresh.Items.Text(u"Lower", 72, 400, 0);
    fresh.Items.Text(u"Upper", 72, 391 - distance, 1);
    EXPECT_EQ(fresh.Blocks().size(), merged ? 1u : 2u) << distance;
  }
}

TEST(TextFlowBlocks, WordsOverlappingMoreThanTwiceATenthOfTheFontSizeStayApart) {
  // Font size 12: 2.4 units of overlap are allowed.
  for (const auto& [overlap, merged] : {std::pair{2.0, true}, std::pair{3.0, false}}) {
    TBlocksPage fresh;
    fresh.Items.Text(u"Alpha", 72, 100, 0);
    fresh.Items.Text(u"Omega", 102 - overlap, 100, 1);
    EXPECT_EQ(fresh.Blocks().size(), merged ? 1u : 2u) << overlap;
  }
}

TEST(TextFlowBlocks, AnImageDrawnBetweenKeepsWordsApartAndAnUntouchedPathDoesNot) {
  for (bool image : {false, true}) {
    TBlocksPage fresh;
    fresh.Items.Text(u"Alpha", 72, 100, 0);
    if (image)
      fresh.Items.Image({300, 300, 340, 340}, 1);
    else
      fresh.Items.Rect({300, 300, 340, 340}, 1);
    fresh.Items.Text(u"Omega", 200, 100, 2);
    fresh.Items.Text(u"Far", 400, 500, 3);
    const TBlockList blocks = fresh.Blocks();
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), "Alpha Omega"), image ? 0 : 1)
        << ::testing::PrintToString(blocks);
  }
}

TEST(TextFlowBlocks, AColumnBetweenKeepsBlocksOnItsTwoSidesApart) {
  for (bool column : {false, true}) {
    TBlocksPage fresh;
    fresh.Items.Text(std::u16string(30, u'a'), 100, 100, 0);
    fresh.Items.Text(std::u16string(30, u'b'), 320, 130, 1);
    TPageColumns columns;
    if (column) columns.push_back({300, 0, 792, TGraphicHorzAlign::ghaLeft, 0, 0.5, TGraphicType::gtText, -1, false,
                                   TGraphicHorzAlign::ghaLeft});
    EXPECT_EQ(fresh.Blocks(columns).size(), column ? 2u : 1u);
  }
}

// A column whose first line is indented begins one line lower, below the line beside it.
TEST(TextFlowBlocks, AColumnStartingJustBelowALineKeepsItApartFromTheLineBesideIt) {
  // Alpha's block runs from y = 91 to its baseline at 100.
  struct Case {
    const char* Name;
    double OmegaLeft, ColumnPos, ColumnTop;
    bool Merged;
  } cases[] = {{"column from the next line, across a gutter", 240, 230, 103, false},
               {"column two lines lower", 240, 230, 115, true},
               {"column in a space twice the line's height, as formulas have", 120, 110, 103, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBlocksPage fresh;
    fresh.Items.Text(u"Alpha", 72, 100, 0);
    fresh.Items.Text(u"Omega", c.OmegaLeft, 100, 1);
    TPageColumns columns{{c.ColumnPos, c.ColumnTop, 792, TGraphicHorzAlign::ghaLeft, 0, 0.5, TGraphicType::gtText, -1,
                          false, TGraphicHorzAlign::ghaLeft}};
    EXPECT_EQ(fresh.Blocks(columns).size(), c.Merged ? 1u : 2u);
  }
}

TEST(TextFlowBlocks, ABackgroundBehindTwoLinesJoinsThemAndARuleBetweenThemDoesNot) {
  // The upper line's block ends at its baseline, y = 100; the lower one starts at y = 105.
  struct Case {
    const char* Name;
    TPdfRect Graphic;
    bool Behind;
    bool Merged;
  } cases[] = {{"background behind both", {60, 80, 320, 130}, true, true},
               {"rule across the gap", {72, 102, 300, 102.4}, false, false},
               {"rule 0.005 below the upper block", {72, 100.005, 300, 100.4}, false, false},
               {"rule 0.02 above the upper block's bottom", {72, 99.98, 300, 100.3}, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBlocksPage fresh;
    fresh.Items.Rect(c.Graphic, c.Behind ? 0 : 3, TPathType::ptFill, c.Behind ? 0xEEEEEE : 0);
    fresh.Items.Text(u"Alpha", 72, 100, 1);
    fresh.Items.Text(u"Omega", 72, 114, 2);
    const TBlockList blocks = fresh.Blocks();
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), "Alpha / Omega"), c.Merged ? 1 : 0)
        << ::testing::PrintToString(blocks);
  }
}

// Two lines not drawn one right after the other: an image drawn after the upper one that reaches
// into both keeps them apart, one drawn before them or lying below them does not.
TEST(TextFlowBlocks, AnImageReachingIntoTwoLinesDrawnAfterThemKeepsThemApart) {
  // The blocks span x 72..102 and y 91..114; a rectangle must reach 2 units into that span.
  struct Case {
    const char* Name;
    TPdfRect Image;
    int32_t ZOrder;
    bool Merged;
  } cases[] = {{"reaching 2 units into the lower line", {90, 112, 140, 130}, 4, false},
               {"reaching 1 unit into the lower line", {90, 113, 140, 130}, 4, true},
               {"below both lines", {90, 120, 140, 130}, 4, true},
               {"drawn before both lines", {90, 108, 140, 130}, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBlocksPage fresh;
    fresh.Items.Text(u"Alpha", 72, 100, 1);
    fresh.Items.Rect({400, 400, 420, 420}, 2);
    fresh.Items.Text(u"Omega", 72, 114, 3);
    fresh.Items.Image(c.Image, c.ZOrder);
    const TBlockList blocks = fresh.Blocks();
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), "Alpha / Omega"), c.Merged ? 1 : 0)
        << ::testing::PrintToString(blocks);
  }
}

// A word in smaller type set right against the text drawn before it, off its baseline but
// within its height, reads in that line; the paragraph stays one block.
TEST(TextFlowBlocks, RaisedAndLoweredMarksStayInTheirLineAndParagraph) {
  // "then the 1" ends at x 132; its line's baseline is 114, its box runs from 105 to 117.
  struct Case {
    const char* Name;
    std::u16string Mark;
    double Left, BaseLine, Size, NextLeft;
    const char* Expected;
  } cases[] = {
      {"raised ordinal", u"st", 132, 110, 7, 148, "first line of text / then the 1st more / last line of it"},
      {"raised citation mark", u"[4]", 132, 109, 7, 154, "first line of text / then the 1[4] more / last line of it"},
      {"lowered index", u"max", 132, 117, 8, 154, "first line of text / then the 1max more / last line of it"},
      {"small word clear above the line", u"note", 132, 104, 7, 160, nullptr},
      {"small word a gap away from both neighbours", u"st", 140, 110, 7, 160, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBlocksPage fresh;
    fresh.Items.Text(u"first line of text", 72, 100, 0);
    fresh.Items.Text(u"then the 1", 72, 114, 1);
    fresh.Items.Text(c.Mark, c.Left, c.BaseLine, 2, c.Size);
    fresh.Items.Text(u"more", c.NextLeft, 114, 3);
    fresh.Items.Text(u"last line of it", 72, 128, 4);
    const TBlockList blocks = fresh.Blocks();
    if (c.Expected)
      EXPECT_EQ(blocks, TBlockList{c.Expected});
    else
      EXPECT_GT(blocks.size(), 1u) << ::testing::PrintToString(blocks);
  }
}

// A heading in a larger font, or a line far wider than the column above it, is a block of its own;
// a ragged line a word longer than the others stays in the paragraph.
TEST(TextFlowBlocks, AHeadingOrALineWiderThanTheColumnStandsApart) {
  struct Case {
    const char* Name;
    std::u16string First, Second, Third;
    double FirstSize;
    size_t Blocks;
  } cases[] = {
      {"heading above two lines", u"Heading", u"first line of text", u"last line of it", 18, 2},
      {"three lines of one size", u"first line of text", u"then the next one", u"last line of it", 12, 1},
      {"a line twice the column's width", u"narrow line", u"narrow line", u"a line that runs across both columns", 12, 2},
      {"a ragged line a word longer", u"narrow line", u"narrow line", u"narrow line too", 12, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBlocksPage fresh;
    fresh.Items.Text(c.First, 72, 100, 0, c.FirstSize);
    fresh.Items.Text(c.Second, 72, 100 + c.FirstSize + 2, 1);
    fresh.Items.Text(c.Third, 72, 114 + c.FirstSize + 2, 2);
    const TBlockList blocks = fresh.Blocks();
    EXPECT_EQ(blocks.size(), c.Blocks) << ::testing::PrintToString(blocks);
  }
}

// A path within the line's height that lies under or over one of two words, such as the bar of a
// root or a strike-out, is a stroke of that word; one across the gap between them still parts them.
TEST(TextFlowBlocks, AStrokeOfAWordDrawnBetweenDoesNotPartTheLine) {
  // Alpha's block runs from y = 91 to its baseline at 100; Omega spans x 200 to 230.
  for (bool acrossTheGap : {false, true}) {
    SCOPED_TRACE(acrossTheGap);
    TBlocksPage fresh;
    fresh.Items.Text(u"Alpha", 72, 100, 0);
    fresh.Items.Rect(acrossTheGap ? TPdfRect{110, 95, 190, 95.5} : TPdfRect{200, 95, 230, 95.5}, 1);
    fresh.Items.Text(u"Omega", 200, 100, 2);
    EXPECT_EQ(fresh.Blocks() == TBlockList{"Alpha Omega"}, !acrossTheGap);
  }
}

// Linked marks are drawn after their underline, which lies below the mark within the line.
TEST(TextFlowBlocks, UnderlinedMarksStayInTheirLine) {
  struct Case {
    std::vector<std::u16string> Marks;
    bool WordAfter;
    const char* Line;
  } cases[] = {{{u"[4]"}, true, "then the 1[4] more"},
               {{u"[4]", u"[5]"}, true, "then the 1[4][5] more"},
               {{u"[4]", u"[5]"}, false, "then the 1[4][5]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    TBlocksPage fresh;
    fresh.Items.Text(u"first line of text", 72, 100, 0);
    fresh.Items.Text(u"then the 1", 72, 114, 1);
    int32_t z = 2;
    double right = 132;
    for (const std::u16string& mark : c.Marks) {
      const double left = right;
      right = left + 6.0 * static_cast<double>(mark.size());
      fresh.Items.Rect({left, 111, right, 111.4}, z++);
      fresh.Items.Text(mark, left, 109, z++, 7);
    }
    if (c.WordAfter) fresh.Items.Text(u"more", right + 4, 114, z++);
    fresh.Items.Text(u"last line of it", 72, 128, z);
    EXPECT_EQ(fresh.Blocks(), TBlockList{std::string("first line of text / ") + c.Line + " / last line of it"});
  }
}

// A block drawn later that ends between two lines of a paragraph and reaches into its width parts
// them, also below lines already joined; one beside the paragraph does not.
TEST(TextFlowBlocks, ABlockEndingWithinAParagraphPartsItsLines) {
  // The paragraph spans x 72 to 300; its lines' blocks end at the baselines 100, 130 and 160.
  struct Case {
    const char* Name;
    double Left, BaseLine;
    bool Parted;
  } cases[] = {{"beside", 400, 145, false},
               {"between the first lines", 200, 115, true},
               {"between the last lines", 200, 145, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBlocksPage fresh;
    const std::u16string wide(38, u'w');
    fresh.Items.Text(wide, 72, 100, 0);
    fresh.Items.Text(u"short", 72, 130, 1);
    fresh.Items.Text(wide, 72, 160, 2);
    fresh.Items.Text(u"mark", c.Left, c.BaseLine, 10);
    const TBlockList blocks = fresh.Blocks();
    const std::string line(38, 'w'), paragraph = line + " / short / " + line;
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), paragraph) == 1, !c.Parted) << ::testing::PrintToString(blocks);
  }
}

class TBlockSorts : public TPdfNormalRegionBuilder {
 public:
  using TPdfNormalRegionBuilder::SortTextBlocksBaselineLeft;
  using TPdfNormalRegionBuilder::SortTextBlocksZOrder;
};

// Baselines chained within the half unit that counts as one make the comparison no strict order:
// the blocks must end in the places a stable sort of the blocks themselves gives them.
TEST(TextFlowBlocks, BlocksSortByBaselineAsAStableSortOfTheBlocksDoes) {
  const double baselines[] = {100.9, 100.0, 100.45, 100.3, 100.6, 100.75, 100.15, 100.9, 99.8, 100.45};
  const double lefts[] = {10, 300, 72, 72.005, 150, 5, 200, 10, 400, 72};
  TTextBlocks blocks;
  for (int32_t i = 0; i < 10; ++i) {
    TTextBlock block;
    block.BaseLine = baselines[i];
    block.DimRect = {lefts[i], baselines[i] - 10, lefts[i] + 20, baselines[i]};
    block.ZOrder = 10 - i % 4;
    block.LineCount = i;  // tells the blocks apart
    blocks.push_back(block);
  }
  TTextBlocks expected = blocks;
  std::stable_sort(expected.begin(), expected.end(), [](const TTextBlock& A, const TTextBlock& B) {
    if (std::fabs(A.BaseLine - B.BaseLine) > 0.5) return A.BaseLine < B.BaseLine;
    if (std::fabs(A.DimRect.Left - B.DimRect.Left) <= 0.01) return A.ZOrder < B.ZOrder;
    return A.DimRect.Left < B.DimRect.Left;
  });
  const auto order = [](const TTextBlocks& ABlocks) {
    std::vector<int32_t> ids;
    for (const TTextBlock& block : ABlocks) ids.push_back(block.LineCount);
    return ids;
  };
  TBlockSorts::SortTextBlocksBaselineLeft(blocks);
  EXPECT_EQ(order(blocks), order(expected));
  TBlockSorts::SortTextBlocksZOrder(blocks);
  std::stable_sort(expected.begin(), expected.end(),
                   [](const TTextBlock& A, const TTextBlock& B) { return A.ZOrder < B.ZOrder; });
  EXPECT_EQ(order(blocks), order(expected));
}

}  // namespace
}  // namespace vl
