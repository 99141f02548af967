// The z-order grid: cells, layers and the test for something drawn between two items.
#include "graphic/Graphic.ZOrderGrid.h"

#include <gtest/gtest.h>

#include "GraphicTestSupport.h"
#include "graphic/Graphic.TextList.h"
#include "graphic/GroupRegions.h"

namespace vl {
namespace {

using test::TTestItem;

// 612 by 792 points is 8.5 by 11 inches, which gives 9 columns, the last one half used, and
// exactly 11 rows of 72 points.
constexpr TPdfRect kLetter{0, 0, 612, 792};

// Item lists for one grid; the lists own their items.
struct TGridPage {
  // The pointers that Add returns are borrowed: they stay good only while this page and its lists
  // live. A grid's entries point at the same items, so the page must also outlive each grid built
  // from it.
  TGridPage() {
    for (TCustomGraphicList* list : {&Chars, &Paths, &Images}) list->FFreeObjects = true;
  }
  TTestItem* Add(TCustomGraphicList& list, TPdfRect r, int32_t z, TGraphicType type = TGraphicType::gtPath) {
    auto* item = new TTestItem(r, z, type);
    list.Add(item);
    return item;
  }
  TGraphicZOrderGrid Build(TPdfRect page = kLetter) {
    TGraphicZOrderGrid grid(page, Progress);
    grid.Build(Chars, Paths, Groups, Images);
    return grid;
  }
  // Build has to come first, since it fills FZOrderArray, whose entries ComputeLayer then gives
  // their layers. Tests that need just cells or drawing order call Build alone.
  TGraphicZOrderGrid Peeled() {
    TGraphicZOrderGrid grid = Build();
    grid.ComputeLayer();
    return grid;
  }
  // Finds the entry by pointer identity. An item that is not in the array gives -2, which no test
  // expects as a layer, so a lost item fails the comparison instead of passing as layer 0.
  int32_t LayerOf(const TGraphicZOrderGrid& grid, TCustomGraphic* item) {
    for (const TZOrderData& entry : grid.FZOrderArray)
      if (entry.GraphicItem == item) return entry.Layer;
    return -2;
  }
  TCustomGraphicList Chars, Paths, Images;
  TPdfGroupList Groups;
  std::shared_ptr<IPdfProgress> Progress = std::make_shared<TPdfProgressObject>();
};

TEST(ZOrderGrid, CellsAreInchesFromTheOrigin) {
  TGraphicZOrderGrid grid(kLetter, std::make_shared<TPdfProgressObject>());
  EXPECT_EQ(grid.FCols, 9);
  EXPECT_EQ(grid.FRows, 11);
  struct Case {
    const char* name;
    TPdfRect r;
    TRect cells;
  };
  // Cell rectangles hold inclusive indexes, counted from 0. A right edge at 72.005 is just past
  // the first inch and reaches column 1, while 71.98 stays in column 0. Coordinates outside the
  // page are clamped to the nearest border cell: negative ones to 0, and 700 or 900 to the last
  // column 8 and last row 10.
  const Case cases[] = {
      {"right edge at 72.005", {10, 10, 72.005, 20}, {0, 0, 1, 0}},
      {"right edge at 71.98", {10, 10, 71.98, 20}, {0, 0, 0, 0}},
      {"negative coordinates", {-50, -40, -10, -5}, {0, 0, 0, 0}},
      {"beyond the page", {700, 900, 800, 1000}, {8, 10, 8, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRect cells = grid.GetCellRectByDimRect(c.r);
    EXPECT_EQ(cells.Left, c.cells.Left);
    EXPECT_EQ(cells.Top, c.cells.Top);
    EXPECT_EQ(cells.Right, c.cells.Right);
    EXPECT_EQ(cells.Bottom, c.cells.Bottom);
  }
  // Zero width, a bottom edge above the top edge, and zero height must each give an empty grid.
  for (const TPdfRect& empty : {TPdfRect{0, 0, 0, 792}, TPdfRect{0, 792, 612, 0}, TPdfRect{0, 0, 612, 0.0}})
    EXPECT_TRUE(TGraphicZOrderGrid(empty, std::make_shared<TPdfProgressObject>()).IsEmpty());
}

TEST(ZOrderGrid, OverlappingItemsFormLayers) {
  TGridPage page;
  TTestItem* first = page.Add(page.Paths, {100, 100, 200, 200}, 0);
  TTestItem* second = page.Add(page.Paths, {150, 150, 250, 250}, 1);
  // Overlaps the first path in 100..120 but ends before the second one starts at 150, so it lands
  // on layer 1 beside the second and not on layer 2, although it is drawn later.
  TTestItem* third = page.Add(page.Images, {50, 50, 120, 120}, 2, TGraphicType::gtImage);
  TTestItem* apart = page.Add(page.Chars, {400, 400, 420, 410}, 3, TGraphicType::gtText);
  const TGraphicZOrderGrid grid = page.Peeled();
  EXPECT_EQ(page.LayerOf(grid, first), 0);
  EXPECT_EQ(page.LayerOf(grid, second), 1);
  EXPECT_EQ(page.LayerOf(grid, third), 1);
  EXPECT_EQ(page.LayerOf(grid, apart), 0);
  ASSERT_EQ(grid.FZOrderArray.size(), 4u);
  // Build gets the characters first, yet the text here has the highest z-order. Strictly rising
  // values show that the array is sorted by z-order across the lists and holds no item twice.
  for (size_t i = 1; i < grid.FZOrderArray.size(); ++i)
    EXPECT_LT(grid.FZOrderArray[i - 1].GraphicItem->GetZOrder(), grid.FZOrderArray[i].GraphicItem->GetZOrder());
}

TEST(ZOrderGrid, AnItemLiesOneLayerAboveTheHighestItemItOverlaps) {
  TGridPage page;
  // A chain a-b-c, d over a and c, e over a only, f over nothing drawn before it.
  TTestItem* a = page.Add(page.Paths, {100, 100, 140, 140}, 0);
  TTestItem* b = page.Add(page.Paths, {130, 100, 170, 140}, 1);
  TTestItem* c = page.Add(page.Paths, {160, 100, 200, 140}, 2);
  TTestItem* d = page.Add(page.Paths, {110, 130, 190, 160}, 3);
  TTestItem* e = page.Add(page.Paths, {90, 90, 105, 105}, 4);
  TTestItem* f = page.Add(page.Paths, {300, 300, 310, 310}, 5);
  const TGraphicZOrderGrid grid = page.Peeled();
  // The layer follows from overlap, not from drawing order alone. The highest item under d is c on
  // layer 2, so d gets 3. Although e is drawn after d, it touches only a in 100..105 and gets 1,
  // and f, drawn last, gets 0.
  const std::pair<TTestItem*, int32_t> expected[] = {{a, 0}, {b, 1}, {c, 2}, {d, 3}, {e, 1}, {f, 0}};
  for (const auto& [item, layer] : expected) EXPECT_EQ(page.LayerOf(grid, item), layer) << item->GetZOrder();
}

TEST(ZOrderGrid, SoftMaskAndType3GroupsStayOutOfTheCells) {
  TGridPage page;
  auto* mask = new TSoftmaskGroupRegion();
  auto* type3 = new TType3GroupRegion();
  auto* pattern = new TPatternGroupRegion();
  int32_t z = 0;
  for (TPdfCustomGroupRegion* group : {static_cast<TPdfCustomGroupRegion*>(mask), static_cast<TPdfCustomGroupRegion*>(type3),
                                       static_cast<TPdfCustomGroupRegion*>(pattern)}) {
    // The box 10..50 lies within the first inch both ways, so cell (0, 0) is the one place where
    // these groups could be entered.
    group->UpdateGroupDimRect({10, 10, 50, 50});
    group->SetGroupZOrder(z);
    group->SetGroupMaxZOrder(z++);
    page.Groups.Add(group);
  }
  TGraphicZOrderGrid grid = page.Build();
  // All three groups are in the z-order array; only the cells leave out the soft mask and the Type
  // 3 group. GraphicItemIndex is 1 with the pattern in slot 0, so here it equals the number of
  // filled slots.
  EXPECT_EQ(grid.FZOrderArray.size(), 3u);
  const TGridData* cell = grid.GetCell(0, 0);
  ASSERT_NE(cell, nullptr);
  ASSERT_EQ(cell->GraphicItemIndex, 1);
  EXPECT_EQ(cell->GraphicItems[0], pattern);
}

TEST(ZOrderGrid, StopDuringPeelingKeepsTheStatusLine) {
  TGridPage page;
  // The left edge runs from 10 to 59 and repeats every 50 items, so 22 items share each box. The
  // rightmost edge is 69, below 72, which puts all 1100 items into cell (0, 0).
  for (int i = 0; i < 1100; ++i) page.Add(page.Paths, {10.0 + i % 50, 10, 20.0 + i % 50, 20}, i);
  std::vector<UnicodeString> status;
  // Both callbacks must be set before Peeled, which does the work that reports to them. They
  // capture by reference, so Progress, which holds them, does not end up owning itself.
  page.Progress->SetOnStatusDetail([&status](TObject*, const UnicodeString& text) { status.push_back(text); });
  page.Progress->SetOnProgressDetail([&page](TObject*, int32_t percent, bool&) {
    if (percent > 0) page.Progress->SetAbortFlag();
  });
  page.Peeled();
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), u"Bereinigen von Objekten... ");
}

TEST(ZOrderGrid, SomethingDrawnBetweenMustShowOverTheLowerItem) {
  // A (z 0) and B (z 2) cover 100..200; X (z 1) lies between them in drawing order.
  struct Case {
    const char* name;
    TPdfRect b;
    TPdfRect x;
    bool between;
  };
  // In the first two cases the strip of A that X touches, 199.95..200 or 199..200, lies wholly
  // under B, so nothing of X shows there. In the third B ends at 150, and X stays visible over A
  // in 160..200.
  const Case cases[] = {
      {"overlapping A by 0.05", {100, 100, 200, 200}, {199.95, 120, 260, 180}, false},
      {"overlapping A by 1 where B covers it", {100, 100, 200, 200}, {199, 120, 260, 180}, false},
      {"overlapping A where B does not reach", {100, 100, 150, 200}, {160, 120, 260, 180}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGridPage page;
    TTestItem* a = page.Add(page.Chars, {100, 100, 200, 200}, 0, TGraphicType::gtText);
    page.Add(page.Paths, c.x, 1);
    TTestItem* b = page.Add(page.Chars, c.b, 2, TGraphicType::gtText);
    TGraphicZOrderGrid grid = page.Build();
    // A's box 100..200 spans cells 1 to 2 in both directions, and this range is handed to the
    // check.
    const TRect cells = grid.GetCellRectByDimRect(a->Rect);
    EXPECT_EQ(grid.IsOverlappingItemBetween(a, b, cells), c.between);
    // The answer must not depend on which of the two items is passed first.
    EXPECT_EQ(grid.IsOverlappingItemBetween(b, a, cells), c.between);
  }
}

TEST(ZOrderGrid, RemovedTextsLeaveTheArrayAndTheCharacterList) {
  TGridPage page;
  TPdfTextList chars;
  test::TTextListBuilder b;
  // With size 12 and baseline 100 the box runs from 91 to 103. The two characters span 10..16 and
  // 20..26 and do not touch.
  TPdfText* kept = b.Add({u"a", 10, 6, 12, 100, 0});
  TPdfText* removed = b.Add({u"b", 20, 6, 12, 100, 1});
  TGraphicZOrderGrid grid(kLetter, page.Progress);
  grid.Build(b.List, page.Paths, page.Groups, page.Images);
  // The mark alone changes neither container; RefreshZorderArray then drops the marked entry from
  // the array and its text from the list passed in. That must be the list the grid was built from.
  for (TZOrderData& entry : grid.FZOrderArray) entry.IsRemoved = entry.GraphicItem == removed;
  grid.RefreshZorderArray(b.List);
  ASSERT_EQ(grid.FZOrderArray.size(), 1u);
  EXPECT_EQ(grid.FZOrderArray[0].GraphicItem, kept);
  ASSERT_EQ(b.List.GetCount(), 1);
  EXPECT_EQ(b.List.GetText(0), kept);
}

}  // namespace
}  // namespace vl
