// Item lists and regions: bounds and z-order caches, the sort orders with their tolerances, z-order
// lookups, the "between" tests, cloning and ownership.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "GraphicTestSupport.h"

namespace vl {
namespace {

using test::TTestItem;

// Checks item lists and regions with small hand-made items: the bounds and z-orders they report,
// the order their sorts leave, their lookups, and who frees what. The items override or expose
// just what a test needs, such as answering that they are a soft mask group or counting their
// destructions. The faster sorts are compared with a plain reference, std::sort or QuickSortItems,
// on input chosen to reach their special cases. Most lists borrow items from the stack; where a
// list owns its items, the test sets FFreeObjects and allocates them with new. Sorting changes the
// list itself, so an index holds only until the next sort.
class TSoftmaskItem : public TTestItem {
 public:
  using TTestItem::TTestItem;

 protected:
  bool DoIsSoftmaskGroupRegion() override { return true; }
};

// Counts its destructions.
class TCountedItem : public TTestItem {
 public:
  TCountedItem(int& counter) : TTestItem({0, 0, 1, 1}, 0), Counter(counter) {}
  ~TCountedItem() override { ++Counter; }
  // Refers to a variable of the test, which must outlive the item: declare the counter before the
  // list or region that frees the item.
  int& Counter;
};

// Reads the list in its present arrangement without sorting it. The z-orders serve as names for
// the items, so an expected order can be written as plain numbers.
std::vector<int32_t> ZOrders(const TCustomGraphicList& list) {
  std::vector<int32_t> result;
  for (int32_t i = 0; i < list.GetCount(); ++i) result.push_back(list.GetList(i)->GetZOrder());
  return result;
}

TEST(GraphicList, EmptyListAndOneItem) {
  TCustomGraphicList list;
  const TPdfRect empty = list.GetDimRect();
  EXPECT_TRUE(IsZeroRect(empty));
  EXPECT_EQ(list.GetZOrder(), -1);
  EXPECT_EQ(list.GetMaxZOrder(), -1);

  TTestItem item({1, 2, 3, 4}, 7);
  // The bounds and z-orders were already asked for while the list was empty, so Add has to discard
  // those answers for the checks below to hold.
  list.Add(&item);
  const TPdfRect r = list.GetDimRect();
  EXPECT_EQ(r.Left, 1);
  EXPECT_EQ(r.Bottom, 4);
  EXPECT_EQ(list.GetZOrder(), 7);
  EXPECT_EQ(list.GetMaxZOrder(), 7);
}

// Soft mask groups do not widen the bounds, so the rectangle the search starts with comes back,
// its left side beyond its right. This differs from an empty list, which gives a zero rectangle.
TEST(GraphicList, SoftmaskGroupsOnlyGiveTheInvertedStartRectangle) {
  TSoftmaskItem a({0, 0, 10, 10}, 1), b({5, 5, 20, 20}, 2);
  TCustomGraphicList list;
  list.Add(&a);
  list.Add(&b);
  const TPdfRect r = list.GetDimRect();
  EXPECT_EQ(r.Left, 2147483647.0);
  EXPECT_EQ(r.Top, 2147483647.0);
  EXPECT_EQ(r.Right, -2147483647.0);
  EXPECT_EQ(r.Bottom, -2147483647.0);
}

TEST(GraphicList, ZeroRectMeansEverySideZeroOfEitherSign) {
  // The smallest positive double shows that the test is exact: no tolerance may turn it into zero.
  const double nan = std::numeric_limits<double>::quiet_NaN(), tiny = std::numeric_limits<double>::denorm_min();
  struct Case {
    TPdfRect rect;
    bool zero;
  };
  // Negative zero equals zero as a number but has its sign bit set, so a test on the raw bits
  // would have to ignore that bit, and still reject NaN.
  for (const Case& c : {Case{{0, 0, 0, 0}, true}, Case{{-0.0, -0.0, -0.0, -0.0}, true}, Case{{-0.0, 0, 0, -0.0}, true},
                        Case{{0, 0, 0, tiny}, false}, Case{{-tiny, 0, 0, 0}, false}, Case{{0, nan, 0, 0}, false},
                        Case{{0, 0, -nan, 0}, false}, Case{{0, 0, 1, 0}, false}})
    EXPECT_EQ(IsZeroRect(c.rect), c.zero) << c.rect.Left << " " << c.rect.Top << " " << c.rect.Right << " "
                                          << c.rect.Bottom;
}

TEST(GraphicList, BoundsPassOverNaNSidesWhereverTheyStand) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Comparisons with NaN are false, so a minimum or maximum can depend on which operand comes
  // first. Running both orders shows that a NaN side neither sticks as the starting value nor
  // replaces a number.
  for (const bool nanFirst : {true, false}) {
    TTestItem odd({nan, 1, nan, 30}, 1), plain({2, 3, 10, 20}, 2);
    TCustomGraphicList list;
    list.Add(nanFirst ? &odd : &plain);
    list.Add(nanFirst ? &plain : &odd);
    const TPdfRect r = list.GetDimRect();
    // Left and Right come from the plain item, the only one with numbers there. Top 1 and Bottom
    // 30 come from the other item, whose remaining sides still count.
    EXPECT_EQ(r.Left, 2) << nanFirst;
    EXPECT_EQ(r.Top, 1) << nanFirst;
    EXPECT_EQ(r.Right, 10) << nanFirst;
    EXPECT_EQ(r.Bottom, 30) << nanFirst;
  }
}

TEST(GraphicList, GeometricSortsCompareWithTolerances) {
  struct Case {
    const char* name;
    TPdfRect first, second;  // z-orders 1 and 2
    void (TCustomGraphicList::*sort)();
    std::vector<int32_t> expected;
  };
  // The items are added as 1, 2, so {2, 1} proves that the sort moved them. In the third case item
  // 2 is smaller on both edges, but by less than the tolerance, and the z-order keeps item 1 in
  // front.
  const Case cases[] = {
      {"tops 0.005 apart: by left", {10, 0.005, 20, 5}, {0, 0, 5, 5}, &TCustomGraphicList::SortTopLeft, {2, 1}},
      {"tops 0.01 apart: by top", {0, 0.01, 5, 5}, {10, 0, 20, 5}, &TCustomGraphicList::SortTopLeft, {2, 1}},
      {"equal within tolerance: by z-order", {0.005, 0.005, 5, 5}, {0, 0, 5, 5}, &TCustomGraphicList::SortTopLeft,
       {1, 2}},
      {"rightmost first", {0, 0, 10, 5}, {0, 0, 20, 5}, &TCustomGraphicList::SortRightBottom, {2, 1}},
      {"same right: smaller bottom first", {0, 0, 10, 9}, {0, 0, 10, 5}, &TCustomGraphicList::SortRightBottom, {2, 1}},
      {"lowest bottom first", {0, 0, 10, 5}, {0, 0, 10, 9}, &TCustomGraphicList::SortBottomRight, {2, 1}},
      {"left then top", {5, 0, 10, 5}, {0, 9, 10, 12}, &TCustomGraphicList::SortLeftTop, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestItem a(c.first, 1), b(c.second, 2);
    TCustomGraphicList list;
    list.Add(&a);
    list.Add(&b);
    (list.*c.sort)();
    EXPECT_EQ(ZOrders(list), c.expected);
  }
}

TEST(GraphicList, SortsStayInRangeWithNaNCoordinates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<std::unique_ptr<TTestItem>> items;
  TCustomGraphicList list;
  for (int i = 0; i < 200; ++i) {
    // Every third item has NaN on all sides; the others are scattered over 0..100. NaN gives no
    // consistent order, so a scan that trusts the comparison to stop it could leave the array.
    const double v = i % 3 == 0 ? nan : (i * 37) % 101;
    items.push_back(std::make_unique<TTestItem>(TPdfRect{v, v, v + 1, v + 1}, i % 7));
    list.Add(items.back().get());
  }
  list.SortTopLeft();
  list.SortRightBottom();
  // No arrangement is expected, since none is defined; the count shows that the sorts came through
  // without dropping items.
  EXPECT_EQ(list.GetCount(), 200);
}

// Sorted input, a few interleaved columns, a reversed run, more runs than are merged, and repeated keys.
TEST(GraphicList, SortByAscendingRunsGivesTheSortedArrangement) {
  // Writes 0..n-1 column by column, which gives k ascending runs: columns(5, 2) would be 0, 2, 4,
  // 1, 3.
  const auto columns = [](int n, int k) {
    std::vector<int> v;
    for (int c = 0; c < k; ++c)
      for (int i = c; i < n; i += k) v.push_back(i);
    return v;
  };
  // The reversed input falls from 50 to 1, so no run is longer than a single element.
  std::vector<int> reversed(50), repeated;
  for (int i = 0; i < 50; ++i) reversed[static_cast<size_t>(i)] = 50 - i;
  for (int i = 0; i < 300; ++i) repeated.push_back((i * 37) % 11);
  const std::vector<std::vector<int>> cases = {
      {}, {7}, columns(100, 1), columns(101, 2), columns(99, 3), columns(128, 32), reversed, repeated};
  for (const std::vector<int>& input : cases) {
    std::vector<int> ours = input, expected = input;
    SortAscendingRuns(ours.begin(), ours.end(), std::less<int>());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ours, expected) << "input of " << input.size();
  }
}

// Keys placed by slot (distinct and close, negative ones too), keys that repeat and keys spread
// wide: every arrangement is the quicksort's, repeated keys keeping its choice between them.
TEST(GraphicList, SortByIntegerKeyGivesTheQuicksortArrangement) {
  // Items are sorted through pointers, so two items with the same key remain distinguishable and
  // their order can be checked.
  struct Keyed {
    int64_t Key;
  };
  // Since 37 shares no factor with the sizes used, each slot is met once: for n = 60 the sequence
  // starts 0, 37, 14, 51. The step then spreads the keys and the offset shifts them, below zero
  // for some.
  const auto shuffled = [](int n, int64_t step, int64_t offset) {
    std::vector<int64_t> v;
    for (int i = 0; i < n; ++i) v.push_back(((i * 37) % n) * step + offset);
    return v;
  };
  std::vector<int64_t> repeat = shuffled(60, 1, 0), flagged = shuffled(40, 1, -1), lateRepeat = shuffled(300, 1, -70);
  // One key now occurs twice and another is missing, so the keys still lie close together but can
  // no longer have a slot each.
  repeat[10] = repeat[20];
  lateRepeat[290] = lateRepeat[210];  // key 200, slot 270: met again in the bitmap's fifth word
  // Lifts every third key by 2^32. The first goes from -1 to 4294967295, which would be -1 again
  // if it were cut to a signed 32-bit number, so the sort has to work with the full 64 bits.
  for (size_t i = 0; i < flagged.size(); i += 3) flagged[i] += int64_t{1} << 32;
  const std::vector<std::vector<int64_t>> cases = {
      shuffled(60, 1, 0), shuffled(60, 3, -100), shuffled(61, 1000, 5), shuffled(300, 1, -70), repeat, lateRepeat,
      flagged, {2, 1}, {5, 5, 1}};
  for (const std::vector<int64_t>& keys : cases) {
    std::vector<Keyed> store;
    for (int64_t k : keys) store.push_back({k});
    std::vector<Keyed*> ours, expected;
    // Pointers are taken after the store is complete; taken during the filling, they would dangle
    // as soon as the vector grew.
    for (Keyed& k : store) ours.push_back(&k);
    expected = ours;
    SortItemsByIntegerKey(ours, 0, static_cast<int32_t>(ours.size()) - 1, [](Keyed* k) { return k->Key; });
    QuickSortItems(expected, 0, static_cast<int32_t>(expected.size()) - 1,
                   [](Keyed* a, Keyed* b) { return CompareInt(a->Key, b->Key); });
    // Compares addresses, not keys: for equal keys the order must also be the one the quicksort
    // happens to leave.
    EXPECT_EQ(ours, expected) << "keys from " << keys.front() << ", " << keys.size();
  }
}

// Edges far apart, close within the tolerance, in chains whose ends lie apart, at the tolerance itself,
// shared z-orders and NaN: each of the four edge orders gives the arrangement of the tolerance quicksort.
TEST(GraphicList, SortByEdgesGivesTheToleranceQuicksortArrangement) {
  struct TEdge {
    double Left, Top;
    int32_t Z;
  };
  // Scatters n items over eight columns 10 apart and rows 12 apart. The jitter shifts left edges
  // by up to twice its value and top edges by up to four times. With 0.002 everything in a column
  // or row stays within the tolerance of 0.01; with 0.004 the tops reach 0.016, so neighbours tie
  // while the ends do not.
  const auto grid = [](int n, double jitter) {
    std::vector<TEdge> v;
    for (int i = 0; i < n; ++i)
      v.push_back({((i * 37) % n) % 8 * 10 + jitter * (i % 3), (i * 37) % n / 8 * 12 + jitter * (i % 5), i});
    return v;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<TEdge> sharedZ = grid(30, 0.004);
  // Item 7 takes over the place and the z-order of item 3. The comparison then calls them equal,
  // and their order depends on the steps of the quicksort alone.
  sharedZ[7].Z = sharedZ[3].Z;
  sharedZ[7].Left = sharedZ[3].Left;
  sharedZ[7].Top = sharedZ[3].Top;
  // In the chain 0, 0.006, 0.012, 0.018 neighbours tie but the first and third do not. Such ties
  // allow no single correct order, so the expected result is whatever the quicksort makes of them.
  const std::vector<std::vector<TEdge>> cases = {
      grid(40, 0), grid(40, 0.002), grid(40, 0.004), grid(40, 0.006), grid(64, 0.0099), sharedZ,
      {{0, 5, 1}, {0.006, 1, 2}, {0.012, 3, 3}, {0.018, 0, 4}},
      {{0, 0, 1}, {0.01, 0, 2}, {0, 0.01, 3}, {0.01, 0.01, 4}, {0.005, 0.02, 5}},
      {{3, 0, 4}, {3, 0, 2}, {3, 0, 3}, {1, 0, 1}},
      {{0, 0, 3}, {0.005, 0.005, 1}, {0.002, 0.008, 2}, {20, 0, 0}},
      {{1, 2, 1}, {nan, 1, 2}, {0, nan, 3}, {2, 0, 4}}};
  struct TOrder {
    double TPdfRect::*First;
    bool FirstAscending;
    double TPdfRect::*Second;
    bool SecondAscending;
  };
  // Top and left edges run upwards, bottom and right edges downwards, except that the last order
  // breaks ties on the right edge by the smaller bottom first.
  const TOrder orders[] = {{&TPdfRect::Top, true, &TPdfRect::Left, true},
                           {&TPdfRect::Left, true, &TPdfRect::Top, true},
                           {&TPdfRect::Bottom, false, &TPdfRect::Right, false},
                           {&TPdfRect::Right, false, &TPdfRect::Bottom, true}};
  for (const std::vector<TEdge>& edges : cases)
    for (const TOrder& o : orders) {
      std::vector<std::unique_ptr<TTestItem>> store;
      std::vector<TCustomGraphic*> ours;
      for (const TEdge& e : edges) {
        // All items have the same size, so the right and bottom edges repeat the gaps of the left
        // and top ones and the same input tests all four orders.
        store.push_back(std::make_unique<TTestItem>(TPdfRect{e.Left, e.Top, e.Left + 4, e.Top + 2}, e.Z));
        ours.push_back(store.back().get());
      }
      std::vector<TCustomGraphic*> expected = ours;
      SortItemsByEdges(ours, o.First, o.FirstAscending, o.Second, o.SecondAscending);
      QuickSortItems(expected, 0, static_cast<int32_t>(expected.size()) - 1, [&](TCustomGraphic* a, TCustomGraphic* b) {
        const TPdfRect ra = a->GetDimRect(), rb = b->GetDimRect();
        const double first = ra.*o.First - rb.*o.First, second = ra.*o.Second - rb.*o.Second;
        // A gap of exactly 0.01 separates two first edges but leaves two second edges tied. With
        // NaN in the first edge this test is false and the second edge decides; NaN in the second
        // gives -1 for an ascending order and 1 for a descending one.
        if (std::fabs(first) >= 0.01) return (first > 0) == o.FirstAscending ? 1 : -1;
        if (std::fabs(second) <= 0.01) return CompareInt(a->GetZOrder(), b->GetZOrder());
        return (second > 0) == o.SecondAscending ? 1 : -1;
      });
      EXPECT_EQ(ours, expected) << edges.size() << " edges from " << edges.front().Left << ", order "
                                << (&o - orders);
    }
}

TEST(GraphicList, SortStateSkipsRepeatedSortsAndResetsOnChange) {
  TTestItem text({0, 0, 1, 1}, 3, TGraphicType::gtText), path({0, 0, 1, 1}, 1), text2({0, 0, 1, 1}, 2, TGraphicType::gtText);
  TCustomGraphicList list;
  for (TCustomGraphic* item : {static_cast<TCustomGraphic*>(&text), static_cast<TCustomGraphic*>(&path),
                               static_cast<TCustomGraphic*>(&text2)})
    list.Add(item);
  // Items of the requested type come first, and within both groups the z-order decides: the texts
  // 2 and 3, then the path 1.
  list.SortGraphicType(TGraphicType::gtText);
  EXPECT_EQ(ZOrders(list), (std::vector<int32_t>{2, 3, 1}));
  // Changed behind the list's back: the same sort is skipped, another one runs.
  text2.FZOrder = 9;
  list.SortGraphicType(TGraphicType::gtText);
  EXPECT_EQ(ZOrders(list), (std::vector<int32_t>{9, 3, 1}));
  list.SortGraphicType(TGraphicType::gtPath);
  EXPECT_EQ(ZOrders(list), (std::vector<int32_t>{1, 3, 9}));

  int32_t index = -1;
  // The search sorts the list by address first, as the check of FCurrentSort shows. It therefore
  // rearranges the list, and indexes obtained earlier no longer fit.
  EXPECT_TRUE(list.Contains(&text, index));
  EXPECT_EQ(list.GetList(index), &text);
  EXPECT_EQ(list.FCurrentSort, TItemSort::isPointer);
  TTestItem stranger({0, 0, 1, 1}, 0);
  // A failed search also resets the index, which still held the position of the text.
  EXPECT_FALSE(list.Contains(&stranger, index));
  EXPECT_EQ(index, -1);
  list.SortZOrder();
  EXPECT_EQ(ZOrders(list), (std::vector<int32_t>{1, 3, 9}));
  EXPECT_EQ(list.GetItemByZOrder(3), &text);
  EXPECT_EQ(list.GetIndexByZOrder(4), -1);
  EXPECT_THROW(list.GetItem(3), std::out_of_range);
}

TEST(GraphicList, ItemZOrderBetween) {
  // The limits themselves do not count. With 5, 6, 7 the item 6 lies between 5 and 7; with 5, 8, 7
  // nothing does, although 8 stands between them in the list. The limits may be given in either
  // order.
  for (int32_t middle : {6, 8}) {
    TTestItem a({0, 0, 1, 1}, 5), b({0, 0, 1, 1}, middle), c({0, 0, 1, 1}, 7);
    TCustomGraphicList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    EXPECT_FALSE(list.IsItemZOrderBetween(5, 6));
    EXPECT_EQ(list.IsItemZOrderBetween(5, 7), middle == 6);
    EXPECT_EQ(list.IsItemZOrderBetween(7, 5), middle == 6);
  }
}

TEST(GraphicList, ItemRectBetween) {
  TTestItem line1({0, 0, 100, 10}, 1), line2({0, 20, 100, 30}, 2), line3({0, 40, 100, 50}, 3);
  TCustomGraphicList list;
  list.Add(&line1);
  list.Add(&line2);
  list.Add(&line3);
  // The rectangles are half as wide as the lines and equal none of them. They stand at the heights
  // of the first and third line, so the second lies between.
  EXPECT_TRUE(list.IsItemRectBetween({0, 0, 50, 10}, {0, 40, 50, 50}));
  // Both rectangles stand on the middle line, right of its left edge.
  EXPECT_FALSE(list.IsItemRectBetween({10, 20, 20, 30}, {30, 20, 40, 30}));
}

TEST(GraphicList, DeleteAndOwnership) {
  int freed = 0;
  TCustomGraphicList list;
  list.FFreeObjects = true;
  for (int i = 0; i < 4; ++i) list.Add(new TCountedItem(freed));
  // With four items index 7 does not exist, and the call does nothing. A range starting at -1 is
  // likewise ignored as a whole, not cut to its valid part, whereas a range that begins inside the
  // list is cut at the end.
  list.DeleteItem(7);
  list.DeleteItemRange(-1, 2);
  EXPECT_EQ(freed, 0);
  list.DeleteItemRange(2, 10);  // cut to the end
  EXPECT_EQ(freed, 2);
  TCustomGraphicList view;
  // Copies the pointers but not the ownership, so clearing the view leaves the two remaining items
  // to the first list.
  view.Assign(list);
  EXPECT_FALSE(view.FFreeObjects);
  view.Clear();
  EXPECT_EQ(freed, 2);
  list.Clear();
  EXPECT_EQ(freed, 4);
}

// Texts are freed by their own type, which an item that only calls itself a text does not share.
TEST(GraphicList, ClearFreesTextsAndItemsTypedAsTextsEachByItsOwnDestructor) {
  int freed = 0;
  TCustomGraphicList list;
  list.FFreeObjects = true;
  auto* typedAsText = new TCountedItem(freed);
  // Now the tag says text while the class is another one. Choosing the destructor by the tag alone
  // would skip the counting one, and the total would fall short of 2.
  typedAsText->FGraphicType = TGraphicType::gtText;
  list.Add(typedAsText);
  // A real text has no counter, so of the three items freed two are counted.
  list.Add(new TPdfText());
  list.Add(new TCountedItem(freed));
  list.Clear();
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(GraphicRegion, DestroyingANonOwningRegionFreesOnlyItsSubRegions) {
  int freed = 0;
  TCountedItem item(freed);
  {
    // The inner block ends the region's life before the counter is read, and before the item
    // itself goes out of scope and counts its own destruction.
    TCustomGraphicRegion region;
    region.Add(&item);
    // Nothing else here deletes this sub-region; it is left to the destructor of the region
    // although that region does not own its plain items.
    region.Add(new TCustomGraphicRegion());
  }
  EXPECT_EQ(freed, 0);  // the plain item is not the region's
}

// Returns an owning pointer; callers pass it on with release(), after which the region or list it
// was added to is responsible for it.
std::unique_ptr<TCustomGraphicRegion> RegionOf(TRegionType type) {
  auto region = std::make_unique<TCustomGraphicRegion>();
  region->FRegionType = type;
  return region;
}

TEST(GraphicRegion, ClonesKeepTheirOwnSetsOfRegionTypes) {
  TTestItem path({0, 0, 1, 1}, 1);
  TCustomGraphicRegion region;
  // The path lives on the stack and must not be freed. The sub-regions added below are still
  // released, because a region frees those regardless of this flag.
  region.FFreeObjects = false;
  region.Add(&path);
  for (TRegionType type : {TRegionType::rtTOC, TRegionType::rtNone, TRegionType::rtList, TRegionType::rtTable})
    region.Add(RegionOf(type).release());
  auto clone = region.Clone();
  auto* cloned = static_cast<TCustomGraphicRegion*>(clone.get());
  ASSERT_EQ(cloned->GetCount(), 2);  // the path and the table
  // The clone holds a copy of the path, not the same object.
  EXPECT_NE(cloned->GetList(0), &path);
  EXPECT_EQ(static_cast<TCustomGraphicRegion*>(cloned->GetList(1))->FRegionType, TRegionType::rtTable);

  TCustomGraphicRegionList regions;
  for (TRegionType type : {TRegionType::rtTOC, TRegionType::rtNone, TRegionType::rtList, TRegionType::rtIndex})
    regions.Add(RegionOf(type).release());
  auto listClone = regions.Clone();
  auto* clonedList = static_cast<TCustomGraphicRegionList*>(listClone.get());
  // The two clones filter differently: a region's clone drops the sub-regions of type rtNone and
  // rtList, while a region list's clone keeps them. Both drop rtTOC.
  ASSERT_EQ(clonedList->GetCount(), 2);
  EXPECT_EQ(clonedList->GetItem(0)->FRegionType, TRegionType::rtNone);
  EXPECT_EQ(clonedList->GetItem(1)->FRegionType, TRegionType::rtList);
}

}  // namespace
}  // namespace vl
