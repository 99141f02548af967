/*
 * Derives a list's extent and z-order range from its items, and sorts, searches, trims and copies
 * such lists. Results are computed on request and cached in the list, and FCurrentSort records the
 * order the items stand in, so a repeated sort returns at once. Adding or deleting items goes
 * through ResetListProperties, which drops the caches and the sort mark together. Lookups and the
 * "between" tests sort the list first, so an index is good only until the next call that sorts.
 * FFreeObjects decides whether removing an item also frees it: assigned lists share their items,
 * cloned lists own theirs.
 */
#include "Graphic.Elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <stdexcept>
#include <typeinfo>

#include "graphic/Graphic.Text.h"

namespace vl {

namespace {

using TEdgePair = double __attribute__((vector_size(16)));

// Start values for a running minimum and maximum. A non-empty list with nothing but softmask
// groups keeps them, so its extent then has Left greater than Right.
constexpr double kListStartLow = 2147483647.0;
constexpr double kListStartHigh = -2147483647.0;

// A first coordinate decides when at least 0.01 apart, a second one when more than 0.01 apart.
int CompareCoordinates(double first, double second, bool firstAscending, bool secondAscending,
                       TCustomGraphic* a, TCustomGraphic* b) {
  // This order is not transitive: with first coordinates 0, 0.006 and 0.012 the neighbours tie,
  // yet the ends are 0.012 apart and decide. A plain std::sort must therefore not be given this
  // comparison. The z-order fallback ascends whatever the two directions are.
  if (std::fabs(first) >= 0.01) return (first > 0) == firstAscending ? 1 : -1;
  if (std::fabs(second) <= 0.01) return CompareInt(a->GetZOrder(), b->GetZOrder());
  return (second > 0) == secondAscending ? 1 : -1;
}


// -1, 0 or +1: where x stands against r in reading order.
int ReadingPosition(const TPdfRect& x, const TPdfRect& r) {
  // Tops less than 0.5 apart count as one line, where Left decides: tops 10.0 and 10.4 with lefts
  // 50 and 20 give +1 for the first against the second.
  if (std::fabs(x.Top - r.Top) >= 0.5) return x.Top > r.Top ? 1 : -1;
  if (std::fabs(x.Left - r.Left) <= 0.1) return 0;
  return x.Left > r.Left ? 1 : -1;
}

// Two ranges meet when the low end of one falls inside the other, widened by slack at both ends.
// Each range must come with its low end first.
bool RangesTouch(double low1, double high1, double low2, double high2, double slack) {
  return (low1 - slack <= low2 && low2 <= high1 + slack) || (low2 - slack <= low1 && low1 <= high2 + slack);
}

[[gnu::noinline]] void AppendGrowing(std::vector<TCustomGraphic*>& AList, TCustomGraphic* AItem) {
  AList.push_back(AItem);
}

bool IsRegionOfType(TCustomGraphic* item, std::initializer_list<TRegionType> types) {
  // The type test has to precede the cast: FRegionType exists only in regions, and gtRegion is
  // taken as proof that the item is one.
  if (item->FGraphicType != TGraphicType::gtRegion) return false;
  const TRegionType type = static_cast<TCustomGraphicRegion*>(item)->FRegionType;
  return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace

// An all-zero rectangle is not treated as empty here: joined with {10, 10, 20, 20} it gives {0, 0,
// 20, 20}.
TPdfRect UnionPdfRect(const TPdfRect& a, const TPdfRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

// NaN gives 0, since both comparisons fail.
int CompareSign(double value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }
// Compares instead of subtracting, so values far apart cannot overflow.
int CompareInt(int64_t a, int64_t b) { return a > b ? 1 : (a < b ? -1 : 0); }

// TCustomGraphic

void TCustomGraphic::Assign(TCustomGraphic& Source) { AssignBaseFrom(Source); }

void TCustomGraphic::ResetZOrderAndDimRect() {
  FDimRect = TPdfRect();
  // For a drawn item the z-order is its own data and could not be recovered, so it stays. For the
  // two types named here it is a cache, and -1 makes the list getters compute it again.
  if (FGraphicType == TGraphicType::gtNone || FGraphicType == TGraphicType::gtRegion) {
    FZOrder = -1;
    FMaxZOrder = -1;
  }
}

TPdfPoint TCustomGraphic::GetCenter() {
  const TPdfRect r = GetDimRect();
  return {r.Left + (r.Right - r.Left) / 2, r.Top + (r.Bottom - r.Top) / 2};
}

// TCustomGraphicList

TCustomGraphicList::~TCustomGraphicList() { TCustomGraphicList::Clear(); }

// The cached extent does not notice an item that moves or grows later; ResetListProperties has to
// be called before the new extent shows.
TPdfRect TCustomGraphicList::GetDimRect() {
  if (FList.empty()) {
    ResetListProperties();
    return FDimRect;
  }
  // All zero means "not computed", so a list whose true extent is all zero is measured again on
  // each call.
  if (!IsZeroRect(FDimRect)) return FDimRect;
  // Left and top, right and bottom, each pair taken in one step; as std::min and std::max, a
  // side already reached stays, NaN or not.
  TEdgePair low = {kListStartLow, kListStartLow}, high = {kListStartHigh, kListStartHigh};
  for (TCustomGraphic* item : FList) {
    // Texts, the most items by far, are never softmask groups, and their rect is asked without a virtual call.
    const bool text = item->FGraphicType == TGraphicType::gtText;
    if (!text && item->IsSoftmaskGroupRegion()) continue;
    const TPdfRect r = text ? static_cast<TPdfText*>(item)->TPdfText::GetDimRect() : item->GetDimRect();
    const TEdgePair rLow = {r.Left, r.Top}, rHigh = {r.Right, r.Bottom};
    low = rLow < low ? rLow : low;
    high = high < rHigh ? rHigh : high;
  }
  FDimRect = {low[0], low[1], high[0], high[1]};
  return FDimRect;
}

// The lowest z-order among the items. Should an item itself report -1, the minimum is -1 too,
// which reads as "not computed", and the next call goes through the items again.
int32_t TCustomGraphicList::GetZOrder() {
  if (FList.empty()) {
    ResetListProperties();
    return FZOrder;
  }
  if (FZOrder == -1) {
    int32_t z = 2147483647;
    for (TCustomGraphic* item : FList) z = std::min(z, item->GetZOrder());
    FZOrder = z;
  }
  return FZOrder;
}

int32_t TCustomGraphicList::GetMaxZOrder() {
  if (FList.empty()) {
    ResetListProperties();
    return FMaxZOrder;
  }
  if (FMaxZOrder == -1) {
    int32_t z = -1;
    // Asks for the item's highest z-order, not its own: an item at 5 beside a nested list covering
    // 7 to 12 gives 12.
    for (TCustomGraphic* item : FList) z = std::max(z, item->GetMaxZOrder());
    FMaxZOrder = z;
  }
  return FMaxZOrder;
}

// The items' types are read only when the list owns them, so a list that merely shares items can
// be cleared after those items are gone.
void TCustomGraphicList::Clear() {
  // Texts, nearly all items, are freed without a virtual call. Their type is told by the address
  // of its record, cheaper than comparing types; a miss only takes the virtual call.
  if (FFreeObjects)
    for (TCustomGraphic* item : FList) {
      // The null test must come first, because typeid on a dereferenced null pointer throws. The
      // match is on the exact type, which is what makes deleting through TPdfText correct.
      if (item && &typeid(*item) == &typeid(TPdfText))
        delete static_cast<TPdfText*>(item);
      else
        delete item;
    }
  FList.clear();
  ResetListProperties();
}

void TCustomGraphicList::Add(TCustomGraphic* Item) {
  // Items come one at a time by the million: the growth stays out of the common path.
  if (FList.size() == FList.capacity()) [[unlikely]]
    AppendGrowing(FList, Item);
  else
    FList.push_back(Item);
  // The new item stands at the end whatever the order was, and may widen the extent or the z-order
  // range, so nothing computed before still holds.
  ResetListProperties();
}

void TCustomGraphicList::Assign(TCustomGraphicList& Source) {
  // A plain list forgets below what the source would compute for it: it is not asked.
  if (Source.FGraphicType == TGraphicType::gtNone)
    AssignBaseFrom<false>(Source);
  else
    TCustomGraphic::Assign(Source);
  // Clear has to run while FFreeObjects still has its old value: items this list owned are freed
  // here, before the shared ones replace them.
  Clear();
  FList = Source.FList;
  ResetListProperties();
  FFreeObjects = false;
  FPageRotation = Source.FPageRotation;
  // Copied after the reset above, which would otherwise mark the list unsorted. The mark holds
  // because the items were taken over in the source's order.
  FCurrentSort = Source.FCurrentSort;
  FSortedType = Source.FSortedType;
}

// Only items accepted by keep are cloned, in the source's order. A nested list clones its own
// contents through its virtual Clone, so each level applies its own filter. The clones belong to
// this list even when the source does not own its items.
void TCustomGraphicList::CloneItemsFrom(TCustomGraphicList& Source,
                                        const std::function<bool(TCustomGraphic*)>& keep) {
  FPageRotation = Source.FPageRotation;
  FCurrentSort = Source.FCurrentSort;
  FSortedType = Source.FSortedType;
  FFreeObjects = false;
  Clear();
  // Owned from the first clone on, so that a failing clone leaks nothing.
  FFreeObjects = true;
  for (TCustomGraphic* item : Source.FList)
    if (keep(item)) Add(item->Clone().release());
}

std::unique_ptr<TCustomGraphic> TCustomGraphicList::Clone() {
  auto copy = std::make_unique<TCustomGraphicList>();
  // The qualified call copies the base fields alone; the overload for lists would share the
  // source's items instead of leaving room for clones.
  copy->TCustomGraphic::Assign(*this);
  copy->CloneItemsFrom(*this, [](TCustomGraphic*) { return true; });
  ResetListProperties();
  return copy;
}

// Index refers to the address order this call leaves behind, so positions noted earlier no longer
// apply. When the item is absent, Index is -1.
bool TCustomGraphicList::Contains(TCustomGraphic* Item, int32_t& Index) {
  if (FCurrentSort != TItemSort::isPointer) SortPointer();
  // The search must use the same ordering as SortPointer. std::less is defined for unrelated
  // pointers too, where a bare < need not give a consistent order.
  const auto found = std::lower_bound(FList.begin(), FList.end(), Item, std::less<TCustomGraphic*>());
  Index = (found != FList.end() && *found == Item) ? static_cast<int32_t>(found - FList.begin()) : -1;
  return Index != -1;
}

void TCustomGraphicList::DeleteItem(int32_t Index) {
  if (Index < 0 || Index >= GetCount()) return;
  if (FFreeObjects) delete FList[static_cast<size_t>(Index)];
  FList.erase(FList.begin() + Index);
  ResetListProperties();
}

void TCustomGraphicList::DeleteItemRange(int32_t Index, int32_t Count) {
  if (Index < 0 || Index >= GetCount()) return;
  // Cuts the range at the end of the list: with 10 items, Index 8 and Count 5 delete 2. It also
  // keeps Index + Count below from overflowing.
  Count = std::min(Count, GetCount() - Index);
  if (Count <= 0) return;
  if (FFreeObjects)
    for (int32_t i = Index; i < Index + Count; ++i) delete FList[static_cast<size_t>(i)];
  FList.erase(FList.begin() + Index, FList.begin() + Index + Count);
  ResetListProperties();
}

// TGraphicListGapView

void TGraphicListGapView::DeleteItemRange(int32_t Index, int32_t Count) {
  if (Index < 0 || Index >= GetCount()) return;
  Count = std::min(Count, GetCount() - Index);
  if (Count <= 0) return;
  const auto first = static_cast<size_t>(Index), count = static_cast<size_t>(Count);
  // Brings the gap directly behind the doomed range, so that the range can join it by moving the
  // gap's start back. With 10 items, deleting (4, 2) leaves a gap at slots 4 and 5; deleting (5,
  // 1) next moves two pointers down, puts the gap at 6 and 7, drops slot 5 and ends with a gap of
  // 3 from slot 5.
  MoveGap(first + count);
  if (FList.FFreeObjects)
    for (size_t i = first; i < first + count; ++i) delete FList.FList[i];
  // The slots now in the gap keep their old pointers, possibly to freed items. Until Close the
  // list still counts them, so items must be read through the view.
  FGapStart = first;
  FGapLength += count;
  FList.ResetListProperties();
}

void TGraphicListGapView::MoveGap(size_t AStart) {
  std::vector<TCustomGraphic*>& items = FList.FList;
  // Only the items between the old and the new gap position are moved. Source and target may
  // overlap, so a move to lower slots runs front to back and one to higher slots back to front.
  if (AStart > FGapStart)
    std::move(items.begin() + static_cast<std::ptrdiff_t>(FGapStart + FGapLength),
              items.begin() + static_cast<std::ptrdiff_t>(AStart + FGapLength),
              items.begin() + static_cast<std::ptrdiff_t>(FGapStart));
  else if (AStart < FGapStart)
    std::move_backward(items.begin() + static_cast<std::ptrdiff_t>(AStart),
                       items.begin() + static_cast<std::ptrdiff_t>(FGapStart),
                       items.begin() + static_cast<std::ptrdiff_t>(FGapStart + FGapLength));
  FGapStart = AStart;
}

void TGraphicListGapView::Close() {
  const auto count = static_cast<size_t>(GetCount());
  // With the gap at the very end the remaining items are contiguous and in order, and the resize
  // cuts off nothing but gap slots.
  MoveGap(count);
  FList.FList.resize(count);
  FGapLength = 0;
}

int32_t TCustomGraphicList::FindZOrderIndex(int32_t ZOrder) {
  if (FCurrentSort != TItemSort::isZOrder) SortZOrder();
  // lo and hi are exclusive bounds, so slots -1 and count are not read and an empty list falls
  // straight through to -1. Searching 9 in z-orders 2, 5, 9: mid 1 holds 5, lo becomes 1, mid 2
  // matches. Where z-orders repeat, whichever match is hit first is returned.
  int32_t lo = -1, hi = GetCount();
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t z = FList[static_cast<size_t>(mid)]->GetZOrder();
    if (z < ZOrder)
      lo = mid;
    else if (z == ZOrder)
      return mid;
    else
      hi = mid;
  }
  return -1;
}

TCustomGraphic* TCustomGraphicList::GetItemByZOrder(int32_t ZOrder) {
  const int32_t index = FindZOrderIndex(ZOrder);
  return index < 0 ? nullptr : FList[static_cast<size_t>(index)];
}

// The position counts in z-order, into which the list has been sorted by then; it goes stale with
// the next different sort.
int32_t TCustomGraphicList::GetIndexByZOrder(int32_t ZOrder) { return FindZOrderIndex(ZOrder); }

// The order follows memory addresses and means nothing on the page; it serves the binary search in
// Contains.
void TCustomGraphicList::SortPointer() {
  if (FCurrentSort == TItemSort::isPointer) return;
  std::sort(FList.begin(), FList.end(), std::less<TCustomGraphic*>());
  FCurrentSort = TItemSort::isPointer;
  FSortedType = TGraphicType::gtNone;
}

void TCustomGraphicList::SortZOrder() {
  SortZOrderBy([](TCustomGraphic* item) { return item->GetZOrder(); });
}

void TCustomGraphicList::SortGraphicType(TGraphicType GraphicType) {
  if (FCurrentSort == TItemSort::isGraphicType && FSortedType == GraphicType) return;
  // SortFlagFirst compares only the kind of sort. Without this, a list sorted for one graphic type
  // would be taken as already sorted for another.
  FCurrentSort = TItemSort::isUnsorted;
  SortFlagFirst(TItemSort::isGraphicType, [GraphicType](TCustomGraphic* a) { return a->FGraphicType == GraphicType; });
  // Set last, because SortFlagFirst clears FSortedType.
  FSortedType = GraphicType;
}

// Unassigned items come first: one with z-order 7 gets key 7, an assigned one with z-order 3 gets
// 4294967296 + 3. Changing FRegionAssigned on an item does not clear the sort mark, so
// ResetCurrentSort is needed before sorting anew.
void TCustomGraphicList::SortNotRegionAssigned() {
  SortFlagFirst(TItemSort::isNotRegionAssigned, [](TCustomGraphic* a) { return !a->FRegionAssigned; });
}

void TCustomGraphicList::SortHasGroup() {
  SortFlagFirst(TItemSort::isHasGroup, [](TCustomGraphic* a) { return a->FGroupRegion != nullptr; });
}

void TCustomGraphicList::SortHasMarkedContent() {
  SortFlagFirst(TItemSort::isHasMarkedContent, [](TCustomGraphic* a) { return a->FMarkedContent != nullptr; });
}

namespace {

// The rectangles are taken once: the quicksort compares each item many times.
struct TEdgeKey {
  double First, Second;
  TCustomGraphic* Item;
};

// Splits [ABegin, AEnd), sorted by AValue, into runs of neighbours that lie closer than the tolerance
// (or within it, when AWithin) and hands each run on; false when a run is wider than the tolerance or
// AEach refuses one. Every pair in a run is then close, every pair across runs apart.
template <typename It, typename Value, typename Each>
bool ForEachCloseRun(It ABegin, It AEnd, double ATolerance, bool AWithin, const Value& AValue, const Each& AEach) {
  // The values are sorted upwards, so b is not below a and the gap needs no absolute value.
  const auto close = [&](It a, It b) {
    const double gap = AValue(*b) - AValue(*a);
    return AWithin ? gap <= ATolerance : gap < ATolerance;
  };
  for (It first = ABegin; first != AEnd;) {
    It last = std::next(first);
    while (last != AEnd && close(std::prev(last), last)) ++last;
    // Close neighbours do not make a close run: 0, 0.006, 0.012 chain together at a tolerance of
    // 0.01, but the ends are 0.012 apart. Such a run has no single agreed order and is given up.
    if (!close(first, std::prev(last)) || !AEach(first, last)) return false;
    first = last;
  }
  return true;
}

// Where the first edges fall into runs each narrower than 0.01 and at least 0.01 from the next, the
// second edges within such a run into runs each within 0.01 and more than 0.01 from the next, and the
// items of one such run differ in z-order, CompareCoordinates is a strict total order: its one sorted
// arrangement is the quicksort's too. False when the edges do not allow it; the keys are then left in
// some order of their own.
bool SortByEdgeRuns(std::span<TEdgeKey> AKeys, bool AFirstAscending, bool ASecondAscending) {
  // Descending edges are negated so that one upward sort serves both directions: right edges 100
  // and 200 become -100 and -200, and 200 comes first.
  const double firstSign = AFirstAscending ? 1 : -1, secondSign = ASecondAscending ? 1 : -1;
  const auto first = [firstSign](const TEdgeKey& k) { return firstSign * k.First; };
  const auto second = [secondSign](const TEdgeKey& k) { return secondSign * k.Second; };
  // NaN would break the ordering std::sort relies on, and the difference of two equal infinities
  // is NaN, so such edges are left to the quicksort.
  for (const TEdgeKey& k : AKeys)
    if (!std::isfinite(k.First) || !std::isfinite(k.Second)) return false;
  const auto byValue = [](const auto& value) {
    return [&value](const TEdgeKey& a, const TEdgeKey& b) { return value(a) < value(b); };
  };
  std::sort(AKeys.begin(), AKeys.end(), byValue(first));
  using It = std::span<TEdgeKey>::iterator;
  // Last level: items tied on both edges are put in z-order. Two equal z-orders leave the tie
  // open, and the whole attempt fails.
  const auto distinctZOrders = [](It begin, It end) {
    if (std::next(begin) == end) return true;
    std::sort(begin, end, [](const TEdgeKey& a, const TEdgeKey& b) { return a.Item->GetZOrder() < b.Item->GetZOrder(); });
    return std::adjacent_find(begin, end, [](const TEdgeKey& a, const TEdgeKey& b) {
             return a.Item->GetZOrder() == b.Item->GetZOrder();
           }) == end;
  };
  const auto bySecond = [&](It begin, It end) {
    if (std::next(begin) == end) return true;
    std::sort(begin, end, byValue(second));
    // "Within" is true here and false for the first edge, matching CompareCoordinates: a
    // difference of exactly 0.01 ties on the second edge but decides on the first.
    return ForEachCloseRun(begin, end, 0.01, true, second, distinctZOrders);
  };
  return ForEachCloseRun(AKeys.begin(), AKeys.end(), 0.01, false, first, bySecond);
}

// The keys of the items in their order: the rectangles are taken once.
void FillEdgeKeys(std::span<TEdgeKey> AKeys, const std::vector<TCustomGraphic*>& AItems, double TPdfRect::*AFirst,
                  double TPdfRect::*ASecond) {
  // AKeys must have room for at least as many entries as AItems.
  for (size_t i = 0; i < AItems.size(); ++i) {
    const TPdfRect r = AItems[i]->GetDimRect();
    AKeys[i] = {r.*AFirst, r.*ASecond, AItems[i]};
  }
}

}  // namespace

void SortItemsByEdges(std::vector<TCustomGraphic*>& AItems, double TPdfRect::*AFirst, bool AFirstAscending,
                      double TPdfRect::*ASecond, bool ASecondAscending) {
  if (AItems.size() < 2) return;
  // Most lists sorted so are a few neighbours of one item: their keys stay off the heap.
  constexpr size_t kOnStack = 32;
  std::array<TEdgeKey, kOnStack> onStack;
  // Stays empty, and so allocates nothing, for up to 32 items; its emptiness then selects the
  // stack array below.
  std::vector<TEdgeKey> onHeap(AItems.size() > kOnStack ? AItems.size() : 0);
  const std::span<TEdgeKey> keys = onHeap.empty() ? std::span<TEdgeKey>(onStack.data(), AItems.size())
                                                  : std::span<TEdgeKey>(onHeap);
  FillEdgeKeys(keys, AItems, AFirst, ASecond);
  if (!SortByEdgeRuns(keys, AFirstAscending, ASecondAscending)) {
    // The quicksort's result depends on the order it starts from: the items' own.
    std::vector<TEdgeKey> quick(AItems.size());
    // The failed attempt has shuffled keys, but AItems is still untouched, so the original order
    // is read again from there.
    FillEdgeKeys(quick, AItems, AFirst, ASecond);
    QuickSortItems(quick, 0, static_cast<int32_t>(quick.size()) - 1, [=](const TEdgeKey& a, const TEdgeKey& b) {
      return CompareCoordinates(a.First - b.First, a.Second - b.Second, AFirstAscending, ASecondAscending, a.Item,
                                b.Item);
    });
    std::copy(quick.begin(), quick.end(), keys.begin());
  }
  // The list is written only now, so an exception thrown earlier leaves it in its old order.
  for (size_t i = 0; i < keys.size(); ++i) AItems[i] = keys[i].Item;
}

// Only order is compared to decide whether the list is sorted already, so each TItemSort value
// must stay tied to one choice of edges and directions.
void TCustomGraphicList::SortByEdges(TItemSort order, double TPdfRect::*first, bool firstAscending,
                                     double TPdfRect::*second, bool secondAscending) {
  if (FCurrentSort == order) return;
  SortItemsByEdges(FList, first, firstAscending, second, secondAscending);
  FCurrentSort = order;
  FSortedType = TGraphicType::gtNone;
}

// Tops 100.000 and 100.005 count as equal, so of two such items the one further left comes first.
void TCustomGraphicList::SortTopLeft() { SortByEdges(TItemSort::isTopLeft, &TPdfRect::Top, true, &TPdfRect::Left, true); }

void TCustomGraphicList::SortLeftTop() { SortByEdges(TItemSort::isLeftTop, &TPdfRect::Left, true, &TPdfRect::Top, true); }

void TCustomGraphicList::SortBottomRight() {
  SortByEdges(TItemSort::isBottomRight, &TPdfRect::Bottom, false, &TPdfRect::Right, false);
}

// The bottom ascends here, unlike the right edge.
void TCustomGraphicList::SortRightBottom() {
  SortByEdges(TItemSort::isRightBottom, &TPdfRect::Right, false, &TPdfRect::Bottom, true);
}

// Moves no item; it merely makes the next sort run. Needed when the values a sort went by have
// changed.
void TCustomGraphicList::ResetCurrentSort() {
  FCurrentSort = TItemSort::isUnsorted;
  FSortedType = TGraphicType::gtNone;
}

// Code that changes FList directly has to call this afterwards, or the getters and sorts go on
// answering for the old contents.
void TCustomGraphicList::ResetListProperties() {
  ResetZOrderAndDimRect();
  FHorzAlign = TGraphicHorzAlign::ghaNone;
  ResetCurrentSort();
}

bool TCustomGraphicList::IsItemZOrderBetween(int32_t ZOrderOne, int32_t ZOrderTwo) {
  // Both ends are excluded, so z-orders 4 and 5 leave no room while 4 and 6 do. Fewer than three
  // items also give false, as the two ends count as items of the list. The difference is taken in
  // 64 bits to avoid overflow.
  if (GetCount() < 3 || std::llabs(int64_t{ZOrderOne} - ZOrderTwo) < 2) return false;
  SortZOrder();
  const int32_t lo = std::min(ZOrderOne, ZOrderTwo), hi = std::max(ZOrderOne, ZOrderTwo);
  for (TCustomGraphic* item : FList) {
    const int32_t z = item->GetZOrder();
    // The list ascends, so past the upper end no later item can lie between.
    if (z > hi) return false;
    if (z > lo && z < hi) return true;
  }
  return false;
}

bool TCustomGraphicList::IsItemRectBetween(const TPdfRect& RectOne, const TPdfRect& RectTwo) {
  SortTopLeft();
  const TPdfRect u = UnionPdfRect(RectOne, RectTwo);
  for (TCustomGraphic* item : FList) {
    const TPdfRect r = item->GetDimRect();
    if (!RangesTouch(r.Left, r.Right, u.Left, u.Right, 0.0001) ||
        !RangesTouch(r.Top, r.Bottom, u.Top, u.Bottom, 0.0001))
      continue;
    // An item that is before one rectangle and after the other lies between them: for tops 100 and
    // 120, an item at 110 gives +1 and -1. An item starting where one rectangle starts gives 0
    // there, and so counts too if it differs from the other.
    if (ReadingPosition(RectOne, r) != ReadingPosition(RectTwo, r)) return true;
    if (r.Top > u.Bottom) return false;
  }
  return false;
}

TCustomGraphic* TCustomGraphicList::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) throw std::out_of_range("list index out of bounds");
  return FList[static_cast<size_t>(Index)];
}

// TCustomGraphicRegion

void TCustomGraphicRegion::Assign(TCustomGraphicRegion& Source) {
  TCustomGraphicList::Assign(Source);
  FRegionType = Source.FRegionType;
}

void TCustomGraphicRegion::ClearRegionContent() {
  // Runs backwards so that erasing an entry does not shift those still to be visited. It reads the
  // type of each item, shared ones included, so they must still exist when the region is
  // destroyed.
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    TCustomGraphic* item = FList[static_cast<size_t>(i)];
    if (item->FGraphicType != TGraphicType::gtRegion) continue;
    delete item;
    // Taken out at once, so that the base destructor's Clear does not free the sub-region a second
    // time.
    FList.erase(FList.begin() + i);
  }
}

std::unique_ptr<TCustomGraphic> TCustomGraphicRegion::Clone() {
  auto copy = std::make_unique<TCustomGraphicRegion>();
  copy->TCustomGraphic::Assign(*this);
  copy->FRegionType = FRegionType;
  copy->CloneItemsFrom(*this, [](TCustomGraphic* item) {
    // Decides what a region's copy contains: drawn items and annotations, and sub-regions of the
    // types named below. Sub-regions of type rtNone or rtList are left out, though the region
    // list's Clone keeps both.
    switch (item->FGraphicType) {
      case TGraphicType::gtText:
      case TGraphicType::gtPath:
      case TGraphicType::gtImage:
      case TGraphicType::gtAnnotation:
        return true;
      case TGraphicType::gtRegion:
        return IsRegionOfType(item, {TRegionType::rtHeader, TRegionType::rtFooter, TRegionType::rtTable,
                                     TRegionType::rtTextLine, TRegionType::rtTextBlock, TRegionType::rtColumn,
                                     TRegionType::rtBackground, TRegionType::rtGroup});
      default:
        return false;
    }
  });
  return copy;
}

// TCustomGraphicRegionList

std::unique_ptr<TCustomGraphic> TCustomGraphicRegionList::Clone() {
  // The copy holds regions alone, as items of other graphic types fail the filter.
  // FUnclaimedGroups is not carried over.
  auto copy = std::make_unique<TCustomGraphicRegionList>();
  copy->TCustomGraphic::Assign(*this);
  copy->CloneItemsFrom(*this, [](TCustomGraphic* item) {
    return IsRegionOfType(item, {TRegionType::rtNone, TRegionType::rtHeader, TRegionType::rtFooter,
                                 TRegionType::rtTable, TRegionType::rtTextLine, TRegionType::rtTextBlock,
                                 TRegionType::rtColumn, TRegionType::rtList, TRegionType::rtBackground,
                                 TRegionType::rtGroup});
  });
  return copy;
}

// The cast relies on the list holding nothing but regions; Add accepts any item and does not
// check. The index is checked by the base method.
TCustomGraphicRegion* TCustomGraphicRegionList::GetItem(int32_t Index) const {
  return static_cast<TCustomGraphicRegion*>(TCustomGraphicList::GetItem(Index));
}

// Unlike GetItem this does not check the index, so the caller must keep it within 0 to count - 1.
TCustomGraphicRegion* TCustomGraphicRegionList::GetList(int32_t Index) const {
  return static_cast<TCustomGraphicRegion*>(TCustomGraphicList::GetList(Index));
}

}  // namespace vl
