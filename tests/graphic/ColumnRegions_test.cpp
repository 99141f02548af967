// The column region: bounds, z-order range, cloning, flattening, the column-record sorts, and
// group placeholders inside its columns.
#include <gtest/gtest.h>

#include "GraphicTestSupport.h"
#include "graphic/ColumnRegions.h"
#include "graphic/GroupRegions.h"

namespace vl {
namespace {

using test::TTestItem;

// Owns the leaf items that the regions receive as raw pointers. Each test declares its page before
// the regions, so the items are destroyed after the regions that refer to them.
struct TColumnsPage {
  TTestItem* Item(TPdfRect r, int32_t z, TGraphicType type = TGraphicType::gtPath) {
    // Each item has its own heap allocation, so the pointer returned here stays valid when later
    // calls make the vector grow.
    Items.push_back(std::make_unique<TTestItem>(r, z, type));
    return Items.back().get();
  }
  // Appends a column straight to the region's list and fills it in the given order. The reference
  // stays valid as more columns are added, but ends with the region.
  TColumnItem& Column(TPdfColumnRegion& ARegion, std::initializer_list<TCustomGraphic*> AContent) {
    ARegion.FColumnItems.FColList.push_back(std::make_unique<TColumnItem>());
    TColumnItem& column = *ARegion.FColumnItems.FColList.back();
    for (TCustomGraphic* item : AContent) column.FContent->Add(item);
    return column;
  }
  std::vector<std::unique_ptr<TTestItem>> Items;
};

TEST(ColumnRegion, BoundsAndZOrdersComeFromTheOwnItemsAndTheColumns) {
  TColumnsPage page;
  TPdfColumnRegion region;
  page.Column(region, {page.Item({100, 100, 200, 300}, 4)});
  page.Column(region, {page.Item({250, 120, 400, 350}, 9)});
  // The bounds are the union of both columns: left is min(100, 250), top min(100, 120), right
  // max(200, 400) and bottom max(300, 350).
  const TPdfRect bounds = region.GetDimRect();
  EXPECT_EQ(bounds.Left, 100);
  EXPECT_EQ(bounds.Top, 100);
  EXPECT_EQ(bounds.Right, 400);
  EXPECT_EQ(bounds.Bottom, 350);
  EXPECT_EQ(region.GetZOrder(), 4);
  EXPECT_EQ(region.GetMaxZOrder(), 9);
  // An item of the region itself, outside the columns, counts as well: its z-order 2 undercuts the
  // columns' 4 and its top 50 their 100.
  region.Add(page.Item({50, 50, 450, 60}, 2));
  EXPECT_EQ(region.GetZOrder(), 2);
  EXPECT_EQ(region.GetDimRect().Top, 50);

  // A column without content must not contribute a rectangle or a z-order; -1 stands for no
  // z-order at all.
  TPdfColumnRegion empty;
  page.Column(empty, {});
  EXPECT_TRUE(IsZeroRect(empty.GetDimRect()));
  EXPECT_EQ(empty.GetZOrder(), -1);
  EXPECT_EQ(empty.GetMaxZOrder(), -1);
}

TEST(ColumnRegion, GraphicZOrderFindsTextsInsideNestedRegions) {
  TColumnsPage page;
  TPdfColumnRegion region;
  auto* block = new TCustomGraphicRegion();
  block->FRegionType = TRegionType::rtTextBlock;
  block->Add(page.Item({100, 100, 200, 110}, 7, TGraphicType::gtText));
  TColumnItem& column = page.Column(region, {page.Item({100, 50, 200, 60}, 3), block});
  // The only text sits one level down in the block, so finding 7 takes a descent into nested
  // regions. The block itself is not reported when regions are asked for.
  EXPECT_EQ(column.GetGraphicZOrder(TGraphicType::gtText), 7);
  EXPECT_EQ(column.GetGraphicZOrder(TGraphicType::gtPath), 3);
  EXPECT_EQ(column.GetGraphicZOrder(TGraphicType::gtRegion), -1);
  EXPECT_EQ(column.GetGraphicZOrder(TGraphicType::gtNone), -1);
  EXPECT_EQ(column.GetGraphicRect(TGraphicType::gtText).Top, 100);
  EXPECT_TRUE(IsZeroRect(column.GetGraphicRect(TGraphicType::gtImage)));
}

TEST(ColumnRegion, FlatteningGivesTheOwnItemsThenEachColumnLastFirst) {
  TColumnsPage page;
  TPdfColumnRegion region;
  TTestItem* a = page.Item({0, 0, 500, 10}, 0);
  TTestItem* b = page.Item({0, 20, 200, 30}, 1);
  TTestItem* c = page.Item({0, 40, 200, 50}, 2);
  TTestItem* d = page.Item({300, 20, 500, 30}, 3);
  region.Add(a);
  page.Column(region, {b, c});
  page.Column(region, {d});
  const std::unique_ptr<TCustomGraphicRegion> flat = region.AsCustomRegion();
  // The first column holds b, c and comes out as c, b: the columns keep their order while the
  // content of each is reversed.
  EXPECT_EQ(flat->FList, (std::vector<TCustomGraphic*>{a, c, b, d}));
  // Flattening moves the items instead of copying them. Both columns remain in the list, but
  // empty.
  EXPECT_EQ(region.GetCount(), 0);
  ASSERT_EQ(region.FColumnItems.GetCount(), 2);
  EXPECT_EQ(region.FColumnItems.GetColumn(0)->FContent->GetCount(), 0);
  EXPECT_THROW(region.FColumnItems.GetColumn(2), std::out_of_range);
}

TEST(ColumnRegion, ACloneOutlivesItsSource) {
  TColumnsPage page;
  auto source = std::make_unique<TPdfColumnRegion>();
  source->Add(page.Item({0, 0, 500, 10}, 0));
  TColumnItem& column = page.Column(*source, {page.Item({0, 20, 200, 30}, 1)});
  column.FLeft = 10;
  column.FRight = 210;
  source->FColumnDefs.push_back({});
  std::unique_ptr<TCustomGraphic> clone = source->Clone();
  // The source goes before the clone is read, so a column or content list shared between the two
  // would be dangling below. The leaf items still belong to the page.
  source.reset();
  auto& copy = static_cast<TPdfColumnRegion&>(*clone);
  ASSERT_EQ(copy.FColumnItems.GetCount(), 1);
  // The width follows from the copied edges: 210 - 10 = 200.
  EXPECT_EQ(copy.FColumnItems.GetColumn(0)->GetWidth(), 200);
  EXPECT_EQ(copy.FColumnItems.GetColumn(0)->FContent->GetList(0)->GetDimRect().Top, 20);
  EXPECT_EQ(copy.GetCount(), 1);
  EXPECT_EQ(copy.FColumnDefs.size(), 1u);
  EXPECT_EQ(copy.FRegionType, TRegionType::rtColumn);
}

TEST(ColumnRecords, TopsCloserThanAHundredthAreOrderedByPosition) {
  struct Case {
    double SecondTop;
    // The tops differ by 0.005 in the first case, which counts as level, so position decides: 100,
    // 300. In the second they differ by 0.02, so the smaller top wins although its position is
    // 300.
    std::vector<double> Positions;
  } cases[] = {{100.005, {100, 300}}, {100.02, {300, 100}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.SecondTop);
    TPageColumns columns(2);
    columns[0].Pos = 300;
    columns[0].Top = 100;
    columns[1].Pos = 100;
    columns[1].Top = c.SecondTop;
    // Both bounds are inclusive indexes, so 0 and 1 cover the two records.
    QuickSortColumnsTop(columns, 0, 1);
    EXPECT_EQ((std::vector<double>{columns[0].Pos, columns[1].Pos}), c.Positions);
    QuickSortColumnsPos(columns, 0, 1);
    EXPECT_EQ(columns[0].Pos, 100);
  }
}

TEST(ColumnRegion, APlaceholderInAColumnIsReplacedByItsGroupSortedTopLeft) {
  TColumnsPage page;
  TCustomGraphicRegionList list;
  auto* group = new TPdfSegmentGroupRegion();
  group->SetGroupZOrder(3);
  group->SetGroupMaxZOrder(5);
  group->UpdateGroupDimRect({100, 10, 200, 20});
  group->Add(page.Item({100, 10, 200, 20}, 3));
  list.Add(group);
  auto* columns = new TPdfColumnRegion();
  // The placeholder holds no items. It agrees with the real group in z-order range and rectangle,
  // which is what ties the two together here.
  auto* placeholder = new TPdfSegmentGroupRegion();
  placeholder->SetGroupZOrder(3);
  placeholder->SetGroupMaxZOrder(5);
  placeholder->UpdateGroupDimRect({100, 10, 200, 20});
  TTestItem* below = page.Item({100, 200, 200, 210}, 8);
  // The lower item goes in first, so the expected order can only come from sorting after the
  // replacement: the group's top is 10, the other's 200.
  page.Column(*columns, {below, placeholder});
  page.Column(*columns, {page.Item({300, 50, 400, 60}, 9)});
  auto* holder = new TCustomGraphicRegion();  // column regions stand inside group or plain regions then
  holder->Add(columns);
  list.Add(holder);
  list.ShiftRegionsToParent(1);
  // The group has left the top level and only the holder remains there. The column now contains
  // the group object itself, compared by pointer, in place of the placeholder.
  ASSERT_EQ(list.GetCount(), 1);
  TCustomGraphicRegion& content = *columns->FColumnItems.GetColumn(0)->FContent;
  EXPECT_EQ(content.FList, (std::vector<TCustomGraphic*>{group, below}));
}

}  // namespace
}  // namespace vl
