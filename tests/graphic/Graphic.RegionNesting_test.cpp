// Group regions replacing their placeholders, and regions moving into the regions that hold them.
#include <gtest/gtest.h>

#include "GraphicTestSupport.h"
#include "graphic/ColumnRegions.h"
#include "graphic/Graphic.Elements.h"
#include "graphic/GroupRegions.h"

namespace vl {
namespace {

using test::TTestItem;

// The page owns the test items, while regions and groups are created with new and handed to a
// list. List is declared after Items and therefore destroyed first, so the regions go while the
// items they point to still exist.
struct TNestingPage {
  TTestItem* Item(TPdfRect r, int32_t z) {
    Items.push_back(std::make_unique<TTestItem>(r, z));
    return Items.back().get();
  }
  // A region of two items spanning z .. maxZ over r.
  TCustomGraphicRegion* Region(TPdfRect r, int32_t z, int32_t maxZ, TCustomGraphicList* into = nullptr) {
    auto* region = new TCustomGraphicRegion();
    region->FRegionType = TRegionType::rtTextBlock;
    region->Add(Item(r, z));
    region->Add(Item(r, maxZ));
    (into ? into : static_cast<TCustomGraphicList*>(&List))->Add(region);
    return region;
  }
  // The z range is set on the group itself and not taken from its items, so a group without items
  // can carry the same range as a filled one. That is how the tests make a placeholder and its
  // match.
  template <typename TGroup>
  TGroup* Group(int32_t z, int32_t maxZ, bool withItems, TCustomGraphicList* into) {
    auto* group = new TGroup();
    group->SetGroupZOrder(z);
    group->SetGroupMaxZOrder(maxZ);
    group->UpdateGroupDimRect({0, 0, 10, 10});
    if (withItems) group->Add(Item({0, 0, 10, 10}, z));
    into->Add(group);
    return group;
  }
  std::vector<std::unique_ptr<TTestItem>> Items;
  TCustomGraphicRegionList List;
};

// Compares addresses among the direct entries, so neither a copy nor an item nested deeper is
// found.
bool Holds(TCustomGraphicList& list, TCustomGraphic* item) {
  return std::find(list.FList.begin(), list.FList.end(), item) != list.FList.end();
}

TEST(RegionNesting, RegionsMoveIntoTheRegionsHoldingThem) {
  TNestingPage page;
  TCustomGraphicRegion* outer = page.Region({0, 0, 500, 500}, 0, 20);
  TCustomGraphicRegion* early = page.Region({10, 10, 100, 100}, 2, 4);
  TCustomGraphicRegion* later = page.Region({50, 50, 150, 150}, 3, 6);
  // It lies inside the outer region both in place and in z-order, 5 within 0 to 20, just like the
  // two that move. It differs in holding a single item, and it stays on the page.
  auto* single = new TCustomGraphicRegion();
  single->Add(page.Item({20, 20, 30, 30}, 5));
  page.List.Add(single);
  page.List.ShiftRegionsToParent(0);
  ASSERT_EQ(page.List.GetCount(), 2);
  EXPECT_TRUE(Holds(*outer, early));
  EXPECT_TRUE(Holds(*outer, later));
  EXPECT_TRUE(Holds(page.List, single));
  EXPECT_EQ(single->GetCount(), 1);
}

// The placeholder and two groups share the range 3 to 5. The group without items comes first in
// the list and must still be passed over for the filled one. What no placeholder asks for leaves
// the list but is kept in FUnclaimedGroups until Clear, here in the reverse of the order of
// adding.
TEST(RegionNesting, PlaceholdersAreReplacedByTheirGroups) {
  TNestingPage page;
  TCustomGraphicRegion* text = page.Region({0, 0, 100, 100}, 0, 9);
  auto* empty = page.Group<TPdfSegmentGroupRegion>(3, 5, false, &page.List);
  auto* group = page.Group<TPdfSegmentGroupRegion>(3, 5, true, &page.List);
  auto* unclaimed = page.Group<TPatternGroupRegion>(30, 40, true, &page.List);
  page.Group<TPdfSegmentGroupRegion>(3, 5, false, text);  // the placeholder
  page.List.ShiftRegionsToParent(3);
  EXPECT_TRUE(Holds(*text, group));
  EXPECT_EQ(text->GetCount(), 3);
  EXPECT_FALSE(Holds(page.List, group));
  EXPECT_FALSE(Holds(page.List, unclaimed));
  ASSERT_EQ(page.List.FUnclaimedGroups.size(), 2u);
  EXPECT_EQ(page.List.FUnclaimedGroups[0].get(), unclaimed);
  EXPECT_EQ(page.List.FUnclaimedGroups[1].get(), empty);
  page.List.Clear();
  EXPECT_TRUE(page.List.FUnclaimedGroups.empty());
}

// The mask has the same z range as the placeholder and is filled, yet it is no match for it: both
// stay where they were.
TEST(RegionNesting, SoftMaskGroupsStayAndNothingIsSearched) {
  TNestingPage page;
  TCustomGraphicRegion* text = page.Region({0, 0, 100, 100}, 0, 9);
  auto* mask = page.Group<TSoftmaskGroupRegion>(3, 5, true, &page.List);
  auto* placeholder = page.Group<TPdfSegmentGroupRegion>(3, 5, false, text);
  page.List.ShiftRegionsToParent(1);
  EXPECT_TRUE(Holds(page.List, mask));
  EXPECT_TRUE(Holds(*text, placeholder));
}

TEST(RegionNesting, OneGroupClaimedTwiceIsHeldAsACopyTheSecondTime) {
  TNestingPage page;
  TCustomGraphicRegion* first = page.Region({0, 0, 100, 100}, 0, 9);
  TCustomGraphicRegion* second = page.Region({200, 200, 300, 300}, 20, 29);
  auto* group = page.Group<TPdfSegmentGroupRegion>(3, 5, true, &page.List);
  page.Group<TPdfSegmentGroupRegion>(3, 5, false, first);
  page.Group<TPdfSegmentGroupRegion>(3, 5, false, second);
  page.List.GroupRegionsToParent();
  // Either region may get the original, but not both, so the test asks for exactly one. The counts
  // below show that the other holds something in its place too: two items and a group.
  EXPECT_TRUE(Holds(*first, group) != Holds(*second, group));
  EXPECT_EQ(first->GetCount(), 3);
  EXPECT_EQ(second->GetCount(), 3);
}

TCustomGraphicRegion* AsRegion(TCustomGraphic* item) {
  return item->FGraphicType == TGraphicType::gtRegion ? static_cast<TCustomGraphicRegion*>(item) : nullptr;
}

TEST(RegionNesting, SegmentGroupsBecomePlainRegionsInPlainAndColumnRegionsOnly) {
  const struct {
    TRegionType Type;
    bool Replaced;
  } cases[] = {{TRegionType::rtNone, true},
               {TRegionType::rtColumn, true},
               {TRegionType::rtTextBlock, false},
               {TRegionType::rtHeader, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    TNestingPage page;
    auto* region = new TCustomGraphicRegion();
    region->FRegionType = c.Type;
    page.List.Add(region);
    TTestItem* text = page.Item({0, 0, 10, 10}, 0);
    region->Add(text);
    // The group's item is fetched before the replacement, because afterwards the segment group may
    // no longer exist. Further down its address is merely compared and nothing is read through it.
    auto* segment = page.Group<TPdfSegmentGroupRegion>(3, 3, true, region);
    TCustomGraphic* grouped = segment->GetList(0);
    auto* pattern = page.Group<TPatternGroupRegion>(5, 5, true, region);
    page.List.ReplaceSegmentRegions();
    ASSERT_EQ(region->GetCount(), 3);
    EXPECT_TRUE(Holds(*region, pattern));
    EXPECT_TRUE(Holds(*region, text));
    EXPECT_EQ(Holds(*region, segment), !c.Replaced);
    if (!c.Replaced) continue;
    // The order is now text, pattern, plain region, although the segment group stood between the
    // first two.
    TCustomGraphicRegion* plain = AsRegion(region->GetList(2));  // appended behind the other items
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->FRegionType, TRegionType::rtNone);
    EXPECT_EQ(AsSegmentGroup(plain), nullptr);
    EXPECT_TRUE(Holds(*plain, grouped));
    EXPECT_FALSE(region->FFreeObjects);
  }
}

TEST(RegionNesting, AColumnRegionReplacesTheSegmentGroupsOfItsColumnsAndSortsThem) {
  TNestingPage page;
  auto* columns = new TPdfColumnRegion();
  page.List.Add(columns);
  auto* own = page.Group<TPdfSegmentGroupRegion>(1, 1, true, columns);
  auto column = std::make_unique<TColumnItem>();
  TCustomGraphicRegion& content = *column->FContent;
  TTestItem* lower = page.Item({0, 50, 10, 60}, 2);
  content.Add(lower);
  auto* inColumn = new TPdfSegmentGroupRegion();
  inColumn->Add(page.Item({0, 10, 10, 20}, 3));
  content.Add(inColumn);
  // Moving the pointer leaves the column object where it is, so the reference to its content stays
  // valid; column itself is null from here on.
  columns->FColumnItems.FColList.push_back(std::move(column));
  page.List.ReplaceSegmentRegions();
  EXPECT_FALSE(Holds(*columns, own));
  ASSERT_EQ(content.GetCount(), 2);
  TCustomGraphicRegion* plain = AsRegion(content.GetList(0));  // above the text, sorted by position
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->FRegionType, TRegionType::rtNone);
  EXPECT_EQ(content.GetList(1), lower);
}

}  // namespace
}  // namespace vl
