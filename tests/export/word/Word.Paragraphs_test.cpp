// The paragraph reconstruction: base lines and their merging, tabs and spaces, paragraph building,
// text boxes and the text flow.
#include <gtest/gtest.h>

#include <algorithm>

#include "WordTestSupport.h"
#include "export/word/Word.Paragraphs.h"
#include "graphic/GroupRegions.h"

namespace vl::test {
namespace {

class WordParagraphs : public ::testing::Test {
 protected:
  // Indents are measured from these bounds: a line that starts at 90 has a left indent of 40.
  void SetUp() override { Data.FBounds = {50, 50, 550, 800}; }
  // The texts as a raw line each, taken as collected page texts.
  void Collect(const std::vector<TPdfText*>& ATexts) {
    for (TPdfText* text : ATexts) {
      TPdfTextBlockRegion* block = Page.Block({Page.Line({text})});
      Data.CollectTextLineItemInRegion(*block);
    }
    Data.SortTextLineItemsBaseLineLeft();
    Data.CreateRawBaseLines();
  }
  // A paragraph list built from the regions of a page, each region a block of the lines.
  TWordParagraphList& Build(TCustomGraphicRegion& ARegion) {
    Data.ParagraphProcessingPage(ARegion);
    return Data.GetParagraphList();
  }
  // Sets a line of words 2.5 points apart, a gap too small for a tab. At 5 points a letter in size
  // 10, eight words take 8 * 25 + 7 * 2.5 = 217.5 points, so the number of words decides how full
  // a line is.
  std::vector<TPdfText*> Words(double ABaseline, double ALeft = 72, int AWords = 8, double ASize = 10) {
    std::vector<TPdfText*> words;
    double x = ALeft;
    for (int i = 0; i < AWords; ++i) {
      words.push_back(Page.Text(u"word" + UTF8ToString(std::to_string(i)), x, ABaseline, ASize));
      x += words.back()->FRealWidth + 2.5;
    }
    return words;
  }

  TWordPageBuilder Page;
  // Collects lines, paragraphs and boxes as it goes. Tests that loop over several cases therefore
  // make a new one on each turn, or the lines of one case would show up in the next.
  TWordParagraphProcessingData Data{nullptr};
};

TEST_F(WordParagraphs, LinesCloseOnTheirBaselineMerge) {
  // The two distances lie on either side of the 1.5 points passed to the merge as its tolerance.
  for (const auto& [distance, merged] : std::vector<std::pair<double, bool>>{{1.4, true}, {1.6, false}}) {
    TWordParagraphProcessingData data(nullptr);
    data.FBounds = Data.FBounds;
    TPdfTextBlockRegion* one = Page.Block({Page.Line({Page.Text(u"left", 72, 100)})});
    TPdfTextBlockRegion* two = Page.Block({Page.Line({Page.Text(u"right", 150, 100 + distance)})});
    data.CollectTextLineItemInRegion(*one);
    data.CollectTextLineItemInRegion(*two);
    // Sorting comes between collecting and building the raw lines, and merging comes last, as it
    // works on the lines in FBaseLines that the step before has made.
    data.SortTextLineItemsBaseLineLeft();
    data.CreateRawBaseLines();
    data.SimpleBaselineMerge(1.5, 0.1);
    EXPECT_EQ(data.FBaseLines.size(), merged ? 1u : 2u) << distance;
  }
}

TEST_F(WordParagraphs, SmallRaisedMarksMergeAsSuperscripts) {
  // The mark is half the size of the word and raised by 4 points, far beyond the 1.5 of an
  // ordinary merge. It joins the line only if it is both near and short: a gap of 0.6 keeps it
  // apart, and so do four characters.
  const struct {
    std::u16string Mark;
    double Gap;
    bool Merged;
  } cases[] = {{u"1", 0.3, true}, {u"1", 0.6, false}, {u"1234", 0.3, false}};
  for (const auto& c : cases) {
    TWordParagraphProcessingData data(nullptr);
    data.FBounds = Data.FBounds;
    TPdfText* word = Page.Text(u"word", 72, 100, 12);
    // Placed from the measured end of the word, so that the gap is exact whatever width the font
    // gives.
    TPdfText* mark = Page.Text(c.Mark, word->FBounds.Left + word->FRealWidth + c.Gap, 96, 6);
    for (TPdfText* text : {word, mark}) data.CollectTextLineItemInRegion(*Page.Block({Page.Line({text})}));
    data.SortTextLineItemsBaseLineLeft();
    data.CreateRawBaseLines();
    data.SimpleBaselineMerge(1.5, 0.1);
    ASSERT_EQ(data.FBaseLines.size(), c.Merged ? 1u : 2u) << StringToUTF8(c.Mark) << " " << c.Gap;
    if (!c.Merged) continue;
    // Items in a merged line run from left to right, so the mark is the second one.
    auto* script = dynamic_cast<TWordTextItem*>(data.FBaseLines[0]->GetTextLineItem(1));
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->FAdjustSuperSubScript);
    // The mark carries the size of the word it belongs to, 12, and not its own 6.
    EXPECT_EQ(script->FSuperSubScriptFontsize, 12);
  }
}

TEST_F(WordParagraphs, CrowdedLinesAreSetInTheSmallerSize) {
  const struct {
    double Distance, Size, ParagraphSize;
    bool Capped;
  } cases[] = {{10.5, 12, 10, true}, {11, 12, 11, false}, {5, 12, 12, false}, {8, 12, 12, false}};
  for (const auto& c : cases) {
    TWordParagraphProcessingData data(nullptr);
    data.FBounds = Data.FBounds;
    for (double baseline : {100.0, 100 + c.Distance})
      data.CollectTextLineItemInRegion(*Page.Block({Page.Line({Page.Text(u"line", 72, baseline, c.Size)})}));
    data.SortTextLineItemsBaseLineLeft();
    data.CreateRawBaseLines();
    data.CheckFontSize();
    EXPECT_EQ(data.FBaseLines[0]->FMaxFontSizeParagraph, c.ParagraphSize) << c.Distance;
    // CheckFontSize only finds the size for the paragraph; this second step applies it to the
    // line, so it has to run afterwards.
    data.SetMaxFontSize();
    EXPECT_EQ(data.FBaseLines[0]->FMaxFontSize, c.Capped ? 10 : c.Size) << c.Distance;
  }
}

TEST_F(WordParagraphs, GapsBecomeTabsOrSpaces) {
  Page.Font->SpaceWidth = 0.25;  // 2.5 points at 10 points: gaps from 7.5 points on are tabs
  for (const auto& [gap, tab] : std::vector<std::pair<double, bool>>{{9, true}, {6, false}}) {
    TWordTextLine line;
    TFontInfoCache cache(nullptr);
    line.Add<TWordTextItem>()->SetPdfText(Page.Text(u"ab", 100, 100), cache);
    // The first text ends at 100 + 2 * 5 = 110, which leaves exactly the wanted gap before this
    // one.
    line.Add<TWordTextItem>()->SetPdfText(Page.Text(u"cd", 110 + gap, 100), cache);
    TWordTabList tabs;
    // Fills the list of stops that FillHSpace then reads, so the two calls cannot change places.
    Data.DefineTabulator(line, tabs, TGraphicHorzAlign::ghaLeft, 100);
    Data.FillHSpace(line, tabs, TGraphicHorzAlign::ghaLeft, 100);
    // The gap is an item of its own between the two texts.
    ASSERT_EQ(line.GetCount(), 3);
    auto* space = dynamic_cast<TWordHSpaceItem*>(line.GetTextLineItem(1));
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->GetHSpaceType(), tab ? TWordHSpaceType::hSpaceType_Tab : TWordHSpaceType::hSpaceType_Spaces) << gap;
    if (!tab) EXPECT_DOUBLE_EQ(space->FSpacing, 6);
  }
  TWordTabList stops;
  stops.AddTab(100, TGraphicHorzAlign::ghaLeft);
  stops.AddTab(200, TGraphicHorzAlign::ghaLeft);
  double rest = 0;
  // From 90 to 150 one stop is passed, at 100, and 50 points remain to be filled. A stop exactly
  // at the target counts as reached, so going to 200 takes two tabs and leaves nothing.
  EXPECT_EQ(Data.GetNumTabs(stops, rest, 150, 90), 1);
  EXPECT_EQ(rest, 50);
  EXPECT_EQ(Data.GetNumTabs(stops, rest, 200, 90), 2);
  EXPECT_EQ(rest, 0);
}

TEST_F(WordParagraphs, LinesOfARegularPitchJoinAndDistantOnesDoNot) {
  // The text is 10 points high: a pitch of 12 is ordinary line spacing, while 25 leaves more than
  // a line free between the two.
  for (const auto& [pitch, paragraphs] : std::vector<std::pair<double, int32_t>>{{12, 1}, {25, 2}}) {
    TWordParagraphProcessingData data(nullptr);
    data.FBounds = Data.FBounds;
    std::vector<TPdfTextLineRegion*> lines;
    // The first line is long and the second short, as at the end of a paragraph, so the pitch is
    // what decides.
    for (int i = 0; i < 2; ++i) lines.push_back(Page.Line(Words(100 + i * pitch, 72, i == 0 ? 14 : 4)));
    data.ParagraphProcessingPage(*Page.Block(lines));
    EXPECT_EQ(data.GetParagraphList().GetCount(), paragraphs) << pitch;
  }
}

// A line the analysis cut off into a block of its own right below the others goes on in their
// paragraph; a block further down starts its own.
TEST_F(WordParagraphs, ALineInABlockOfItsOwnRightBelowGoesOnInTheParagraph) {
  for (const auto& [pitch, paragraphs] : std::vector<std::pair<double, int32_t>>{{12, 1}, {25, 2}}) {
    TWordParagraphProcessingData data(nullptr);
    data.FBounds = Data.FBounds;
    std::vector<TPdfTextLineRegion*> lines;
    // The last of the three lines is at 124, so the line in its own block comes at 136 or at 149.
    for (int i = 0; i < 3; ++i) lines.push_back(Page.Line(Words(100 + i * 12, 72, 14)));
    TCustomGraphicRegion page;  // frees its blocks
    for (TPdfTextBlockRegion* block : {Page.Block(lines), Page.Block({Page.Line(Words(124 + pitch, 72, 14))})}) {
      page.Add(block);
      // The page region frees the blocks added to it, and so would the builder; releasing them
      // from the builder prevents a double delete.
      for (auto& region : Page.Regions)
        if (region.get() == block) (void)region.release();
    }
    data.ParagraphProcessingPage(page);
    EXPECT_EQ(data.GetParagraphList().GetCount(), paragraphs) << pitch;
  }
}

TEST_F(WordParagraphs, AJustifiedParagraphOfOneLineIsLeftAligned) {
  TWordParagraphList& list = Build(*Page.Block({Page.Line(Words(100))}, TGraphicHorzAlign::ghaBlock));
  ASSERT_EQ(list.GetCount(), 1);
  // A single line shows no common right edge, so nothing bears out the justification and no right
  // indent is derived from it.
  EXPECT_EQ(list.GetParagraph(0).FAlignment, TGraphicHorzAlign::ghaLeft);
  EXPECT_EQ(list.GetParagraph(0).FRightIndent, 0);
}

TEST_F(WordParagraphs, FirstLinesIndentedOrHangingGetTheirIndent) {
  // The first line starts at 108 or at 72, the others at 90. The left indent is that of the other
  // lines, 90 - 50 = 40 in both cases, and the first line's indent is its signed distance from
  // there.
  for (double indent : {18.0, -18.0}) {
    TWordParagraphProcessingData data(nullptr);
    data.FBounds = Data.FBounds;
    std::vector<TPdfTextLineRegion*> lines;
    for (int i = 0; i < 3; ++i) lines.push_back(Page.Line(Words(100 + 12 * i, i == 0 ? 90 + indent : 90, i < 2 ? 14 : 3)));
    data.ParagraphProcessingPage(*Page.Block(lines));
    ASSERT_EQ(data.GetParagraphList().GetCount(), 1) << indent;
    const TWordParagraph& paragraph = data.GetParagraphList().GetParagraph(0);
    EXPECT_NEAR(paragraph.FFirstLineIndent, indent, 1e-9);
    EXPECT_NEAR(paragraph.FLeftIndent, 40, 1e-9);
    // Tab stops belong to the hanging case alone; an indented first line gets none.
    EXPECT_EQ(paragraph.TabCount() > 0, indent < 0);
  }
}

TEST_F(WordParagraphs, TextDrawnTwiceLeavesTheFlow) {
  for (const auto& [offset, removed] : std::vector<std::pair<double, bool>>{{1, true}, {4, false}}) {
    TWordParagraphProcessingData data(nullptr);
    data.FBounds = Data.FBounds;
    TCustomGraphicRegion page;
    TPdfTextBlockRegion* first = Page.Block({Page.Line({Page.Text(u"twice", 72, 100)})});
    TPdfTextBlockRegion* second = Page.Block({Page.Line({Page.Text(u"twice", 72 + offset, 100)})});
    page.Add(first);
    page.Add(second);
    // Copies 1 point apart count as one text drawn twice: both blocks go to the list for text
    // boxes, and with nothing left for the flow the call returns false. At 4 points both stay.
    EXPECT_EQ(data.ParagraphProcessingPage(page), !removed) << offset;
    EXPECT_EQ(data.FTextBlockList.size(), removed ? 2u : 0u) << offset;
    // Here the builder keeps its blocks, so the page region has to let go of them before it is
    // destroyed, or they would be deleted twice.
    page.FList.clear();
  }
}

TEST_F(WordParagraphs, SoftMasksAndInvisibleTextGiveNoParagraphs) {
  TSoftmaskGroupRegion mask;
  // Nothing inside a soft mask group counts as page text, so the region is turned down as a whole.
  EXPECT_FALSE(Data.ParagraphProcessingPage(mask));
  TPdfText* hidden = Page.Text(u"hidden", 72, 100);
  // Render mode 3 is invisible text in PDF, neither filled nor stroked.
  hidden->FTextRender = 3;
  Build(*Page.Block({Page.Line({hidden})}));
  EXPECT_EQ(Data.GetParagraphList().GetCount(), 0);
}

// The texts of one running paragraph, spaces and tabs read as single spaces.
std::string FlowText(const TWordParagraph& AParagraph) {
  UnicodeString text;
  // The flow puts a whole paragraph on one line, so the first line holds all of its text. Items
  // other than texts and gaps are passed over.
  for (const auto& item : AParagraph.GetTextline(0).FTextItems) {
    if (auto* word = dynamic_cast<TWordTextItem*>(item.get())) text += word->FPdfText->FText;
    if (item->Is(TWordTextLineItemType::wordTextLineItemType_HSpace)) text += u" ";
  }
  return StringToUTF8(text);
}

TEST_F(WordParagraphs, TextFlowJoinsTheFullLinesOfABlockWithOrWithoutTheirHyphens) {
  for (bool dehyphenate : {true, false}) {
    TWordParagraphProcessingData data(nullptr);
    data.FDeHyphenate = dehyphenate;
    data.FBounds = Data.FBounds;
    // Two lines filled to the block's right edge, then a short last line; a short line after it is a
    // paragraph of its own, and so is the line of the next block.
    TPdfTextBlockRegion* block = Page.Block({Page.Line({Page.Text(u"a-first-line-that-ends-in-a-hyphen-", 72, 100)}),
                                             Page.Line({Page.Text(u"ated-second-line-that-fills-the-row", 72, 112)}),
                                             Page.Line({Page.Text(u"end", 72, 124)}),
                                             Page.Line({Page.Text(u"alone", 72, 136)})});
    TPdfTextBlockRegion* next = Page.Block({Page.Line({Page.Text(u"another-block-of-its-own-text-line", 72, 160)})});
    TCustomGraphicRegion page;
    page.Add(block);
    page.Add(next);
    // Ownership passes from the builder to the page region, as both would free the blocks
    // otherwise.
    for (auto& region : Page.Regions)  // the page frees its blocks
      if (region.get() == block || region.get() == next) (void)region.release();
    ASSERT_TRUE(data.RegionTextFlowProcessing(page, false));
    ASSERT_EQ(data.GetParagraphList().GetCount(), 3);
    // Both long lines have 35 letters and so end at the same right edge, which makes them run on.
    // With dehyphenation the final hyphen goes and the halves meet without a space; without it the
    // hyphen stays and a space follows. Hyphens within a line are kept in both cases.
    EXPECT_EQ(FlowText(data.GetParagraphList().GetParagraph(0)),
              dehyphenate ? "a-first-line-that-ends-in-a-hyphenated-second-line-that-fills-the-row end"
                          : "a-first-line-that-ends-in-a-hyphen- ated-second-line-that-fills-the-row end");
    EXPECT_EQ(FlowText(data.GetParagraphList().GetParagraph(1)), "alone");
    EXPECT_EQ(FlowText(data.GetParagraphList().GetParagraph(2)), "another-block-of-its-own-text-line");
  }
}

TEST_F(WordParagraphs, StackedLinesShareATextBoxAndAnOverlappingOneStartsTheNext) {
  for (const auto& [second, boxes] : std::vector<std::pair<double, int>>{{112, 1}, {104, 2}}) {
    TPdfTextBlockRegion* block = Page.Block({Page.Line({Page.Text(u"first", 72, 100)}),
                                             Page.Line({Page.Text(u"second", 72, second)}),
                                             Page.Line({Page.Text(u"third", 72, second + 12)})});
    // A copy of the block's list: the processing takes the lines it has placed out of this vector,
    // and what remains is offered to the next box.
    std::vector<TCustomGraphic*> lines(block->FList.begin(), block->FList.end());
    int count = 0;
    // The limit ends the loop if a call places no line at all, in which case the vector would
    // never become empty.
    while (!lines.empty() && count < 10) {
      TWordParagraphList list;
      // The list is passed in from outside and has to outlive the processing data, hence its place
      // before them.
      TWordParagraphProcessingData data(nullptr, list);
      data.FBounds = {72, 80, 300, 200};
      data.TextBoxProcessing(lines, *block);
      ++count;
    }
    EXPECT_EQ(count, boxes) << second;
  }
}

// Two columns in one region, their lines interleaved, the left one 10 pt at the pitch AGap with a line
// that starts with a 12 pt bullet: the right column's lines leave the flow for boxes, and the left
// column's stay unless its own lines would print over each other.
TEST_F(WordParagraphs, ATallerBulletWithinThePitchKeepsItsColumnInTheFlow) {
  for (const auto& [gap, keptLeft] : std::vector<std::pair<double, bool>>{{11.4, true}, {11.7, true}, {6, false}}) {
    TWordPageBuilder page;
    TWordParagraphProcessingData data(nullptr);
    data.FBounds = Data.FBounds;
    std::vector<TPdfTextBlockRegion*> left;
    for (int row = 0; row < 4; ++row) {
      std::vector<TPdfText*> texts;
      // The bullet is larger than either of the two upper pitches, 12 against 11.4 and 11.7, so
      // comparing its full height with the pitch would wrongly show an overlap with the row above.
      if (row == 1) texts.push_back(page.Text(u"\u2022", 72, 100 + gap * row, 12));
      for (int i = 0; i < 6; ++i) texts.push_back(page.Text(u"word", 81 + 30.0 * i, 100 + gap * row));
      left.push_back(page.Block({page.Line(texts)}));
      data.CollectTextLineItemInRegion(*left.back());
      // The right column starts 3 points lower than the left one. In all three cases its baselines
      // stay more than 1.5 points from the left ones, so the merge below does not join lines
      // across the columns.
      data.CollectTextLineItemInRegion(*page.Block({page.Line({page.Text(u"right", 320, 103 + 11.7 * row)})}));
    }
    data.SortTextLineItemsBaseLineLeft();
    data.CreateRawBaseLines();
    data.SimpleBaselineMerge(1.5, 0.1);
    data.CheckFontSize();
    // Needs the merged lines and the sizes from the two steps before it, since it judges which
    // lines would print over each other.
    data.RemoveOverlappingText();
    const auto boxed = [&](TPdfTextBlockRegion* ABlock) {
      return std::find(data.FTextBlockList.begin(), data.FTextBlockList.end(), ABlock) != data.FTextBlockList.end();
    };
    // For the pitch of 6 it is enough that one of the left blocks has left the flow.
    EXPECT_EQ(std::none_of(left.begin(), left.end(), boxed), keptLeft) << gap;
    EXPECT_GE(data.FTextBlockList.size(), 3u) << gap;
  }
}

TEST(WordParagraphsDepth, ADeepRegionTreeIsWalkedWithoutOverflow) {
  TWordPageBuilder page;
  auto root = std::make_unique<TCustomGraphicRegion>();
  TCustomGraphicRegion* parent = root.get();
  // Each new region is handed to the one above it, which then owns it, so the root frees the whole
  // chain.
  for (int i = 0; i < 300; ++i) {
    auto* child = new TCustomGraphicRegion();
    parent->Add(child);
    parent = child;
  }
  parent->Add(page.Block({page.Line({page.Text(u"deep", 72, 100)})}));
  for (auto& region : page.Regions) (void)region.release();  // the tree frees its regions
  TWordParagraphProcessingData data(nullptr);
  data.FBounds = {0, 0, 600, 800};
  data.ParagraphProcessingPage(*root);
  // The walk ends before it gets down 300 levels, so the text at the bottom gives no paragraph.
  EXPECT_EQ(data.GetParagraphList().GetCount(), 0);
  TWordParagraphProcessingData flow(nullptr);
  // The text flow walks the tree by a call of its own, and returning from it at all is what counts
  // here.
  flow.RegionTextFlowProcessing(*root, false);
}

}  // namespace
}  // namespace vl::test
