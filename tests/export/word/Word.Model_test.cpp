// The line model and the width rules of the Word export.
#include <gtest/gtest.h>

#include "WordTestSupport.h"
#include "export/word/Word.LineModel.h"
#include "export/word/Word.Metrics.h"
#include "word/WordML.Shapes.h"

namespace vl::test {
namespace {

TEST(WordLineModel, TextItemsRoundTheirSizeToHalfPoints) {
  TWordPageBuilder page;
  TFontInfoCache cache(nullptr);
  // The size is doubled, rounded and halved: 10.3 gives 20.6, then 21, then 10.5. The tie at 20.5
  // goes down to the even 20, while 10.75 in the width test below goes up to 11.
  for (const auto& [size, rounded] : std::vector<std::pair<double, double>>{{10.3, 10.5}, {10.2, 10}, {10.25, 10}}) {
    TWordTextItem item;
    item.SetPdfText(page.Text(u"Wort", 72, 100, size), cache);
    EXPECT_EQ(item.FMaxFontsize, rounded) << size;
    EXPECT_FALSE(item.FHasExactBounds);
    EXPECT_EQ(item.FBaseLine, 100);
  }
}

TEST(WordLineModel, TabListsKeepOneStopPerAlignmentAndThinOutCloseStops) {
  TWordTabList tabs;
  tabs.AddTab(100, TGraphicHorzAlign::ghaLeft);
  // A stop 0.05 points from one of the same alignment is not added; the index of the existing stop
  // comes back instead.
  EXPECT_EQ(tabs.AddTab(100.05, TGraphicHorzAlign::ghaLeft), 0);
  EXPECT_EQ(tabs.GetCount(), 1);
  tabs.AddTab(100.05, TGraphicHorzAlign::ghaRight);
  EXPECT_EQ(tabs.GetCount(), 2);
  // The list stays ordered by position, so a stop added last but lying furthest left gets index 0
  // and moves the others up.
  EXPECT_EQ(tabs.AddTab(50, TGraphicHorzAlign::ghaLeft), 0);
  EXPECT_EQ(tabs.GetItem(0).FTabPosition, 50);

  TWordTabList thin;
  // The stops at 11 and 12 go, as they lie within 2 points of the 10 that stays; 20 is far enough
  // away to survive.
  for (double position : {10, 11, 12, 20}) thin.AddTab(position, TGraphicHorzAlign::ghaLeft);
  TWordMetrics().OptimizeTablist(thin);
  ASSERT_EQ(thin.GetCount(), 2);
  EXPECT_EQ(thin.GetItem(0).FTabPosition, 10);
  EXPECT_EQ(thin.GetItem(1).FTabPosition, 20);
}

TEST(WordLineModel, LinesCopyAndMoveTheirItems) {
  TWordTextLine line;
  // An image cannot be made through InsertItem: it returns null and leaves the line as it was,
  // which the count of 2 below confirms.
  EXPECT_EQ(line.InsertItem(0, TWordTextLineItemType::wordTextLineItemType_Image), nullptr);
  ASSERT_NE(line.AddTextLineItem(TWordTextLineItemType::wordTextLineItemType_Image), nullptr);
  auto* space = static_cast<TWordHSpaceItem*>(line.AddItem(
      std::make_unique<TWordHSpaceItem>(TWordHSpaceType::hSpaceType_Spaces, 6)));
  space->FBounds = {1, 2, 3, 4};
  space->SetZOrder(5);
  space->FFontsize = 9;
  TWordTextLine copies;
  // With true the source keeps its items and the target gets copies; with false, further down, the
  // items themselves change lines and the source ends up empty.
  copies.AddLineItems(line, true);
  EXPECT_EQ(line.GetCount(), 2);
  ASSERT_EQ(copies.GetCount(), 2);
  auto* copied = dynamic_cast<TWordHSpaceItem*>(copies.GetTextLineItem(1));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->GetHSpaceType(), TWordHSpaceType::hSpaceType_Spaces);
  EXPECT_EQ(copied->FSpacing, 6);
  EXPECT_EQ(copied->FFontsize, 9);
  // A copy takes over kind, spacing and font size but not the place on the page: its bounds are
  // zero and its z-order is back at -1.
  EXPECT_EQ(copied->FBounds.Right, 0);
  EXPECT_EQ(copied->GetZOrder(), -1);
  TWordTextLine moved;
  moved.AddLineItems(line, false);
  EXPECT_EQ(line.GetCount(), 0);
  EXPECT_EQ(moved.GetCount(), 2);
}

TEST(WordLineModel, ColumnWidthsAndTheGroupStack) {
  TWordColumnSectionItem section;
  for (int i = 0; i < 2; ++i) {
    TWordColumn& column = section.AddColumn();
    column.ColumnWidth = 200;
    column.ColumnSpace = 20;
  }
  // The width is given in twips, 20 to the point. Two columns of 200 and the one gap between them
  // make 420 points, or 8400 twips; the space after the last column does not count. At 8410 the
  // sum no longer matches.
  EXPECT_TRUE(section.HaveColumnsEqualWidth(8400));
  EXPECT_FALSE(section.HaveColumnsEqualWidth(8410));

  TWordMLShapeGroup outer, inner;
  TShapeGroupStack stack;
  stack.Push(&outer);
  // Pop returns the group that is on top after the removal, not the one removed, so popping the
  // last group gives null.
  EXPECT_EQ(stack.Pop(), nullptr);
  stack.Push(&outer);
  stack.Push(&inner);
  EXPECT_EQ(stack.Pop(), &outer);
}

// A text of a letter and a gap after it, the gap a word-spacing run of AGap points.
TPdfText* TextWithGap(TWordPageBuilder& APage, double AGap) {
  TPdfText* text = APage.Text(u"a ", 72, 100, 10);
  TPdfTextRunPropertiesList runs;
  text->FillRunPropertiesList(&runs);
  auto gap = std::make_unique<TPdfTextRunProperties>();
  // Copied before the letter's run is cut short below, so the gap has the same font and size as
  // the letter.
  gap->Assign(*runs.GetList(0));
  gap->FIsWordSpacing = true;
  gap->FCharacterSpacing = static_cast<float>(AGap);
  // Run ends are inclusive: the first run now covers character 0 alone, and the new one covers
  // character 1, with no overlap between them.
  runs.GetList(0)->FLastChar = 0;
  runs.AddRunProperties(1, 1, std::move(gap));
  text->SetRunPropertiesList(runs);
  return text;
}

TEST(WordMetrics, WidthsFollowTheSizesAndGapsWordWillCarry) {
  TWordPageBuilder page;
  page.Font->SpaceWidth = 0.296;
  const TWordMetrics metrics;
  double width = 0;
  for (const auto& [size, measured] : std::vector<std::pair<double, double>>{{10.25, 10}, {10.75, 11}}) {
    // Cleared on each turn, so that the list holds just the one size measured for this text.
    page.Font->MeasuredSizes.clear();
    ASSERT_TRUE(metrics.ComputeWordTextwidth(*page.Text(u"x", 0, 0, size), width));
    EXPECT_EQ(page.Font->MeasuredSizes, std::vector<double>{measured});
  }
  // The letter is 5 points wide; the gap counts one space of 2.96 and what Word adds as spacing.
  ASSERT_TRUE(metrics.ComputeBlockAlignedWordTextwidth(*TextWithGap(page, 5.0), width));
  EXPECT_NEAR(width, 5 + 2.96, 1e-6);
  // Beyond the space of 2.96 the gap has 2.04 points left, which is 40.8 twips. Whole twips are
  // cut to 40, or 2 points, hence 4.96 and not 5.
  ASSERT_TRUE(metrics.ComputeWordTextwidth(*TextWithGap(page, 5.0), width));
  EXPECT_NEAR(width, 5 + 4.96, 1e-6);
  // A gap narrower than a space is condensed in both modes: 2 - 2.96 = -0.96 points is -19.2
  // twips, rounded down to -20, so 2.96 - 1 = 1.96 remains.
  for (bool block : {false, true}) {
    ASSERT_TRUE(metrics.ComputeWordTextwidth(*TextWithGap(page, 2.0), block, width));
    EXPECT_NEAR(width, 5 + 1.96, 1e-6) << block;
  }
  page.Font->Measures = false;
  EXPECT_FALSE(metrics.ComputeWordTextwidth(*page.Text(u"x", 0, 0), width));
  // A failed measurement sets the width to 0 rather than leaving the 1.96 of the call before.
  EXPECT_EQ(width, 0);
}

TEST(WordMetrics, CharacterSpacingAndGapSizes) {
  EXPECT_EQ(TWordMetrics::GetCharspacingTwips(0.74), 14);
  EXPECT_DOUBLE_EQ(TWordMetrics::GetCharspacingPoint(0.74), 0.7);
  // Rounding goes down and not towards zero: -0.2 twips become -1, just as 14.8 become 14 above.
  EXPECT_EQ(TWordMetrics::GetCharspacingTwips(-0.01), -1);
  const TWordMetrics metrics;
  // A small gap is three spaces wide. With no argument the space is the 2.7783203125 of Arial at
  // 10 points, the fallback checked at the end of this test; with 3 it is 3 * 3 = 9.
  EXPECT_DOUBLE_EQ(metrics.GetSmallGapSize(), 8.3349609375);
  EXPECT_DOUBLE_EQ(metrics.GetSmallGapSize(3), 9);
  // With no font to measure by, the scale stays at 100 percent.
  EXPECT_EQ(TWordMetrics::GetWidthAdjustScalePercent(u"abc", nullptr), 100);
  TWordPageBuilder page;
  // A font that reports no width for its space makes the lookup fall back to Arial, in both the
  // name and the width.
  page.Font->SpaceWidth = 0;
  TPdfTextRunPropertiesList runs;
  page.Text(u"x", 0, 0, 10)->FillRunPropertiesList(&runs);
  UnicodeString font;
  double space = 0;
  metrics.GetSpaceCharFontAndWidth(*runs.GetList(0), font, space);
  EXPECT_EQ(font, u"Arial");
  EXPECT_DOUBLE_EQ(space, 2.7783203125);
}

}  // namespace
}  // namespace vl::test
