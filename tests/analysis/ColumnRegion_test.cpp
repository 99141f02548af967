// Column regions made of a region list and its column lines: which lines separate columns, what
// goes into each column, what stays in the region itself, and how regions around it are split.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "analysis/ColumnRegion.h"
#include "graphic/TextRegions.h"
#include "graphic/GraphicTestSupport.h"

namespace vl {
namespace {

using test::TTestItem;

// Holds the input of the producer and runs it. Items owns the test items, and the regions get
// plain pointers to them. Items is declared before List, so it is destroyed after it and the items
// outlive the list that refers to them.
struct TProducerPage {
  TTestItem* Item(TPdfRect r, int32_t z) {
    // The items sit behind unique_ptr, so the returned pointer stays valid when the vector grows.
    Items.push_back(std::make_unique<TTestItem>(r, z, TGraphicType::gtPath));
    return Items.back().get();
  }
  // A text block of one item.
  TCustomGraphicRegion* Block(TPdfRect r, int32_t z, TCustomGraphicList& AInto) {
    auto* block = new TCustomGraphicRegion();
    // The type is set by hand here; the plain region made by Text keeps its default type.
    block->FRegionType = TRegionType::rtTextBlock;
    block->Add(Item(r, z));
    AInto.Add(block);
    return block;
  }
  // A plain region of one-item text blocks, each a rectangle and z-order.
  TCustomGraphicRegion* Text(const std::vector<std::pair<TPdfRect, int32_t>>& ABlocks) {
    auto* text = new TCustomGraphicRegion();
    // The region joins List while still empty and gets its blocks afterwards.
    List.Add(text);
    for (const auto& [rect, z] : ABlocks) Block(rect, z, *text);
    return text;
  }
  // Two columns of two blocks each, 72 to 280 and 320 to 528, between y 100 and 300.
  TCustomGraphicRegion* TwoColumns(double ASecondRightLeft = 320) {
    // The z-orders run down the left column (10, 11) and then down the right one (12, 13).
    // ASecondRightLeft moves only the left edge of the lower right block, so a test can take it
    // off the line at 320.
    return Text({{{72, 100, 280, 190}, 10},
                 {{72, 200, 260, 300}, 11},
                 {{320, 100, 528, 190}, 12},
                 {{ASecondRightLeft, 200, 500, 300}, 13}});
  }
  static TPageColumn Line(double APos, int32_t AZOrder) {
    // A left edge from y 100 to 300, the same height as the blocks of TwoColumns. Tests pass the
    // z-order of the block at the top of the column, 10 or 12.
    return {APos, 100, 300, TGraphicHorzAlign::ghaLeft, AZOrder, 0.5, TGraphicType::gtText, -1, false,
            TGraphicHorzAlign::ghaLeft};
  }
  TPdfColumnRegion* Produce(const TPageColumns& AColumns, TItemSort ASort = TItemSort::isTopLeft) {
    TColumnRegionProducer producer;
    // The producer works on List in place, so after Execute the tests look at both the returned
    // region and what is left in List.
    producer.Initialize(List, AColumns, ASort, 1);
    producer.Execute();
    for (TCustomGraphic* item : List.FList)
      if (auto* region = dynamic_cast<TPdfColumnRegion*>(item)) return region;
    // Null means that no columns were made, which some tests expect. A region that is returned is
    // still an entry of List.
    return nullptr;
  }
  std::vector<std::unique_ptr<TTestItem>> Items;
  TCustomGraphicRegionList List;
};

int32_t ContentCount(TPdfColumnRegion& ARegion, int32_t AColumn) {
  // Counts what went into one column, by index from 0. Items kept in the region itself are in its
  // FList and aren't counted, so ARegion must have the column asked for.
  return ARegion.FColumnItems.GetColumn(AColumn)->FContent->GetCount();
}

TEST(ColumnRegionProducer, TwoLeftEdgesGiveTwoColumnsAndALoneLineNone) {
  {
    TProducerPage page;
    page.TwoColumns();
    TPdfColumnRegion* region = page.Produce({TProducerPage::Line(72, 10), TProducerPage::Line(320, 12)});
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(region->FColumnItems.GetCount(), 2);
    EXPECT_EQ(ContentCount(*region, 0), 2);
    EXPECT_EQ(ContentCount(*region, 1), 2);
    EXPECT_EQ(region->FColumnItems.GetColumn(1)->FLeft, 320);
    EXPECT_EQ(page.List.GetCount(), 1);  // the emptied text region is gone
  }
  {
    TProducerPage page;
    page.TwoColumns();
    // The line at 72 has no text to its left, so it separates nothing. The text region must then
    // stay as it was, with its four blocks.
    EXPECT_EQ(page.Produce({TProducerPage::Line(72, 10)}), nullptr);
    EXPECT_EQ(page.List.GetCount(), 1);
    EXPECT_EQ(page.List.GetList(0)->GetCount(), 4);
  }
}

// The line is the right column's left edge; the column's second block starts beyond its tolerance.
TEST(ColumnRegionProducer, ALoneLineBetweenTextsTakesTheTextsOnBothItsSides) {
  TProducerPage page;
  // The lower right block starts 1.5 units to the right of the line at 320, yet must still join
  // the upper one in the second column.
  page.TwoColumns(321.5);
  TPdfColumnRegion* region = page.Produce({TProducerPage::Line(320, 12)});
  ASSERT_NE(region, nullptr);
  ASSERT_EQ(region->FColumnItems.GetCount(), 2);
  EXPECT_EQ(ContentCount(*region, 0), 2);
  EXPECT_EQ(ContentCount(*region, 1), 2);
  EXPECT_EQ(page.List.GetCount(), 1);
}

// A note turned along the margin is no column of text beside the line at the body's left edge.
TEST(ColumnRegionProducer, ALineBesideATurnedNoteOnlyMakesNoColumns) {
  for (double rotation : {0.0, 90.0}) {
    SCOPED_TRACE(rotation);
    TProducerPage page;
    TCustomGraphicRegion* text = page.Text({{{72, 100, 280, 190}, 10}, {{72, 200, 260, 300}, 11}});
    // The note spans x 20 to 30, left of the line at 72, and y 90 to 310, the whole height of the
    // body. Only its rotation changes between the two runs.
    auto* note = new TPdfTextBlockRegion();
    note->FRotation = rotation;
    note->Add(page.Item({20, 90, 30, 310}, 12));
    text->Add(note);
    TPdfColumnRegion* region = page.Produce({TProducerPage::Line(72, 10)});
    // The upright note counts as text to the left of the line, so the run with rotation 0 gives
    // columns; it shows that the turn alone prevents them in the other run.
    EXPECT_EQ(region != nullptr, rotation == 0);
  }
}

TEST(ColumnRegionProducer, AGraphicSpanningBothColumnsStaysInTheRegionItself) {
  TProducerPage page;
  TCustomGraphicRegion* text = page.TwoColumns();
  // The rule lies between the rows, which end at 190 and start at 200, and runs from 100 to 450
  // across the gap from 280 to 320, so it belongs to neither column.
  TTestItem* rule = page.Item({100, 194, 450, 196}, 20);
  text->Add(rule);
  TPdfColumnRegion* region = page.Produce({TProducerPage::Line(72, 10), TProducerPage::Line(320, 12)});
  ASSERT_NE(region, nullptr);
  // The region's own list must hold the rule and nothing else; the four blocks are reached through
  // the columns.
  EXPECT_EQ(region->FList, (std::vector<TCustomGraphic*>{rule}));
  EXPECT_EQ(ContentCount(*region, 0) + ContentCount(*region, 1), 4);
}

TEST(ColumnRegionProducer, AHeadingAtTheTopOfTheSecondColumnLeavesItWhenSortedTopLeft) {
  for (TItemSort sort : {TItemSort::isTopLeft, TItemSort::isZOrder}) {
    TProducerPage page;
    TCustomGraphicRegion* text = page.TwoColumns();
    TCustomGraphicRegion* heading = page.Block({320, 60, 500, 80}, 30, *text);
    TPageColumns lines = {TProducerPage::Line(72, 10), TProducerPage::Line(320, 12)};
    // The second line is raised to the heading's top, so the heading at y 60 to 80 lies within
    // that line's reach while the first line still starts at 100.
    lines[1].Top = 60;
    TPdfColumnRegion* region = page.Produce(lines, sort);
    ASSERT_NE(region, nullptr);
    // Produce takes the region from List, so the search succeeds and the count decides: 2 means
    // that the heading is out of the column, and with z-order sorting it stays in.
    const bool left = std::find(page.List.FList.begin(), page.List.FList.end(), region) != page.List.FList.end() &&
                      ContentCount(*region, 1) == 2;
    EXPECT_EQ(left, sort == TItemSort::isTopLeft);
    const bool inRegion = std::find(region->FList.begin(), region->FList.end(), heading) != region->FList.end();
    const auto& column = region->FColumnItems.GetColumn(1)->FContent->FList;
    const bool inColumn = std::find(column.begin(), column.end(), heading) != column.end();
    EXPECT_EQ(inColumn, sort != TItemSort::isTopLeft);
    // Wherever the heading goes, it must not be held by both the region and its column.
    EXPECT_FALSE(inRegion && inColumn);
  }
}

// The last column's block holds a line that runs past the column's right edge.
TEST(ColumnRegionProducer, ABlockOverflowingTheLastRightEdgeStillFormsTheLastColumn) {
  TProducerPage page;
  // The second block ends at 536, 8 units past the right edge given at 528.
  page.Text({{{72, 100, 280, 300}, 10}, {{320, 100, 536, 300}, 20}});
  // Unlike Line, this can also make right edges and takes the alignment of the objects separately
  // from that of the edge.
  const auto edge = [](double APos, TGraphicHorzAlign APosAlign, int32_t AZOrder, TGraphicHorzAlign AObjectAlign) {
    return TPageColumn{APos, 100, 300, APosAlign, AZOrder, 0.5, TGraphicType::gtText, -1, false, AObjectAlign};
  };
  TPdfColumnRegion* region = page.Produce({edge(72, TGraphicHorzAlign::ghaLeft, 10, TGraphicHorzAlign::ghaBlock),
                                           edge(280, TGraphicHorzAlign::ghaRight, 10, TGraphicHorzAlign::ghaBlock),
                                           edge(320, TGraphicHorzAlign::ghaLeft, 20, TGraphicHorzAlign::ghaLeft),
                                           edge(528, TGraphicHorzAlign::ghaRight, 21, TGraphicHorzAlign::ghaRight)});
  ASSERT_NE(region, nullptr);
  ASSERT_EQ(region->FColumnItems.GetCount(), 2);
  EXPECT_EQ(ContentCount(*region, 0), 1);
  EXPECT_EQ(ContentCount(*region, 1), 1);
}

TEST(ColumnRegionProducer, ARegionReachingAboveAndBelowIsSplitAroundTheColumns) {
  TProducerPage page;
  TCustomGraphicRegion* text = page.TwoColumns();
  // Both items start out in the same region as the columns but lie outside their height of 100 to
  // 300: one ends at 30, the other starts at 500.
  TTestItem* above = page.Item({72, 20, 528, 30}, 1);
  TTestItem* below = page.Item({72, 500, 528, 510}, 40);
  text->Add(above);
  text->Add(below);
  TPdfColumnRegion* region = page.Produce({TProducerPage::Line(72, 10), TProducerPage::Line(320, 12)});
  ASSERT_NE(region, nullptr);
  ASSERT_EQ(page.List.GetCount(), 3);
  EXPECT_EQ(page.List.GetList(2), region);  // the column regions come last
  std::vector<std::vector<TCustomGraphic*>> others;
  for (int32_t i = 0; i < 2; ++i) others.push_back(page.List.GetList(i)->FList);
  // Whole lists are compared, so the two items must end up alone in regions of their own. The
  // search leaves open which of the two regions comes first.
  EXPECT_NE(std::find(others.begin(), others.end(), std::vector<TCustomGraphic*>{above}), others.end());
  EXPECT_NE(std::find(others.begin(), others.end(), std::vector<TCustomGraphic*>{below}), others.end());
}

}  // namespace
}  // namespace vl
