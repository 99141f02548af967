// Group regions: their z-order range and rectangle, cloning and ownership.
#include <gtest/gtest.h>

#include "GraphicTestSupport.h"
#include "graphic/GroupRegions.h"

namespace vl {
namespace {

using test::TTestItem;

// Counts its destructions.
class TCountedPath : public TTestItem {
 public:
  // The counter is held by reference and must outlive the item and its clones.
  TCountedPath(int& counter, int32_t z, TGraphicType type = TGraphicType::gtPath)
      : TTestItem({0, 0, 1, 1}, z, type), Counter(counter) {}
  ~TCountedPath() override { ++Counter; }
  // The clone shares the counter, so a copy that is made and destroyed is counted too. A count of
  // 0 therefore rules out both a deleted original and a discarded copy.
  std::unique_ptr<TCustomGraphic> Clone() override {
    auto copy = std::make_unique<TCountedPath>(Counter, FZOrder, FGraphicType);
    copy->Assign(*this);
    return copy;
  }
  int& Counter;
};

TEST(GroupRegion, ZOrderRules) {
  TTransparencyGroupRegion group;
  group.SetGroupZOrder(5);
  group.SetGroupZOrder(9);
  EXPECT_EQ(group.GetZOrder(), 5);
  group.SetGroupMaxZOrder(12);
  // A transparency group keeps the first maximum, 12, just as it keeps its first z-order, 5. The
  // Type 3 group below takes the later value, 20.
  group.SetGroupMaxZOrder(20);
  EXPECT_EQ(group.GetMaxZOrder(), 12);
  TType3GroupRegion type3;
  type3.SetGroupMaxZOrder(12);
  type3.SetGroupMaxZOrder(20);
  EXPECT_EQ(type3.GetMaxZOrder(), 20);

  TTableGroupRegion unset;
  EXPECT_EQ(unset.GetZOrder(), -1);
  TTestItem a({0, 0, 1, 1}, 7), b({0, 0, 1, 1}, 4), c({0, 0, 1, 1}, 2);
  unset.Add(&a);
  unset.Add(&b);
  // An empty group reports -1. Items with 7 and 4 give the lower value, 4, but the item with 2,
  // added after that value was read, no longer lowers it.
  EXPECT_EQ(unset.GetZOrder(), 4);
  unset.Add(&c);
  EXPECT_EQ(unset.GetZOrder(), 4);
  // The items are declared after the group and so are destroyed before it; the list must be
  // emptied while they still exist.
  unset.FList.clear();
}

TEST(GroupRegion, FixedOrUnionRectangle) {
  TTestItem a({0, 0, 10, 10}, 1), b({20, 5, 30, 40}, 2);
  TPdfVectorGroupRegion group;
  group.Add(&a);
  group.Add(&b);
  TPdfRect r = group.GetDimRect();
  EXPECT_EQ(r.Right, 30);
  EXPECT_EQ(r.Bottom, 40);
  // A rectangle of zero width still counts as set: Right becomes 0 and does not fall back to the
  // union's 30.
  group.UpdateGroupDimRect({0, 0, 0, 10});
  r = group.GetDimRect();
  EXPECT_EQ(r.Right, 0);
  EXPECT_EQ(r.Bottom, 10);
  group.FList.clear();
}

TEST(GroupRegion, CloneCopiesNestedGroupsButNotAnnotations) {
  int freed = 0;
  TCountedPath annotation(freed, 3, TGraphicType::gtAnnotation);
  {
    TTransparencyGroupRegion group;
    auto* softmask = new TSoftmaskGroupRegion();
    softmask->FResourceID = 4;
    group.Add(softmask);
    group.Add(&annotation);
    {
      std::unique_ptr<TCustomGraphic> copy = group.Clone();
      auto& copied = static_cast<TTransparencyGroupRegion&>(*copy);
      ASSERT_EQ(copied.GetCount(), 1);
      // The nested soft mask is a new object that carries over the resource ID, so original and
      // copy each have their own.
      EXPECT_NE(copied.GetList(0), softmask);
      EXPECT_EQ(static_cast<TSoftmaskGroupRegion*>(copied.GetList(0))->FResourceID, 4);
      EXPECT_TRUE(copied.GetList(0)->IsSoftmaskGroupRegion());
    }
    EXPECT_EQ(group.GetCount(), 2);
    // The copy is gone by now, and the annotation was neither deleted with it nor cloned into it.
    EXPECT_EQ(freed, 0);
    // Takes out the annotation, which was added last and lives on the stack. The soft mask stays
    // in the group.
    group.FList.pop_back();
  }
  EXPECT_EQ(freed, 0);
}

TEST(GroupRegion, SmallImageCloneSharesItsImages) {
  int freed = 0;
  TCountedPath image(freed, 1, TGraphicType::gtImage);
  TSmallImageGroupRegion group;
  group.Add(&image);
  {
    std::unique_ptr<TCustomGraphic> copy = group.Clone();
    // The same pointer, unlike the nested soft mask above. Destroying the copy must therefore
    // leave the image alone, which the count of 0 below confirms.
    EXPECT_EQ(static_cast<TSmallImageGroupRegion&>(*copy).GetList(0), &image);
  }
  EXPECT_EQ(freed, 0);
  group.FList.clear();
}

TEST(GroupRegion, ListCloneLeavesOutType3Glyphs) {
  TPdfGroupList list;
  list.Add(new TType3GroupRegion());
  list.Add(new TType3CharGroupRegion());
  std::unique_ptr<TCustomGraphic> copy = list.Clone();
  auto& copied = static_cast<TPdfGroupList&>(*copy);
  ASSERT_EQ(copied.GetCount(), 1);
  EXPECT_EQ(copied.GetItem(0)->FGroupType, TPdfGroupType::grtType3);
  // The glyph group leaves no null slot behind; an index past the end throws.
  EXPECT_THROW(copied.GetItem(1), std::out_of_range);
}

TEST(GroupRegion, DeleteNestedGroupsKeepsOtherItemsInOrder) {
  TTestItem path({0, 0, 1, 1}, 1, TGraphicType::gtPath), image({0, 0, 1, 1}, 3, TGraphicType::gtImage);
  TPdfSegmentGroupRegion group;
  group.Add(&path);
  group.Add(new TTableGroupRegion());
  group.Add(&image);
  // One group sits between other items and one at the end, so removal is checked in both places.
  group.Add(new TPdfVectorGroupRegion());
  group.DeleteNestedGroups();
  ASSERT_EQ(group.GetCount(), 2);
  EXPECT_EQ(group.GetList(0), &path);
  EXPECT_EQ(group.GetList(1), &image);
  // The items move to the plain region and leave the group empty, so only the plain region's list
  // has to be cleared before the stack items go.
  std::unique_ptr<TCustomGraphicRegion> plain = group.AsCustomRegion();
  EXPECT_EQ(plain->GetCount(), 2);
  EXPECT_EQ(group.GetCount(), 0);
  plain->FList.clear();
}

TEST(GroupRegion, PatternItemsOnlyForImageOutput) {
  TTestItem image({0, 0, 1, 1}, 1, TGraphicType::gtImage), path({0, 0, 1, 1}, 2, TGraphicType::gtPath),
      extra({0, 0, 1, 1}, 3, TGraphicType::gtPath);
  TTilingPatternGroupRegion pattern;
  pattern.Add(&image);
  pattern.Add(&path);
  pattern.FGraphicOutputType = TGraphicType::gtPath;
  // The image is in the group, but it is withheld while the output type is gtPath.
  EXPECT_EQ(pattern.GetPatternImage(), nullptr);
  pattern.FGraphicOutputType = TGraphicType::gtImage;
  EXPECT_EQ(pattern.GetPatternImage(), &image);
  EXPECT_EQ(pattern.GetPatternPath(), &path);
  pattern.Add(&extra);
  // With two paths in the group the result is null, not the first path.
  EXPECT_EQ(pattern.GetPatternPath(), nullptr);
  pattern.FList.clear();
}

}  // namespace
}  // namespace vl
