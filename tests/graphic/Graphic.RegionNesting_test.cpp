// Group regions replacing their placeholders, and regions moving into the regions that hold them.
#include <gtest/gtest.h>

#include "GraphicTestSupport.h"
#include "graphic/Graphic.Elements.h"
#include "graphic/GroupRegions.h"

namespace vl {
namespace {

using test::TTestItem;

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

bool Holds(TCustomGraphicList& list, TCustomGraphic* item) {
  return std::find(list.FList.begin(), list.FList.end(), item) != list.FList.end();
}

TEST(RegionNesting, RegionsMoveIntoTheRegionsHoldingThem) {
  TNestingPage page;
  TCustomGraphicRegion* outer = page.Region({0, 0, 500, 500}, 0, 20);
  TCustomGraphicRegion* early = page.Region({10, 10, 100, 100}, 2, 4);
  TCustomGraphicRegion* later = page.Region({50, 50, 150, 150}, 3, 6);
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
  EXPECT_TRUE(Holds(*first, group) != Holds(*second, group));
  EXPECT_EQ(first->GetCount(), 3);
  EXPECT_EQ(second->GetCount(), 3);
}

}  // namespace
}  // namespace vl
