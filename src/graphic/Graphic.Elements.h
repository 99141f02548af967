#pragma once
// The base classes of the page model: a page item, a list of items (itself an item, with bounds and
// a z-order range computed from its items), a region (a list with a region type) and the page's list
// of output regions. Lists sort in eleven orders, find items by z-order and test what lies between.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ExportTypes.h"
#include "platform/KV_GraphicTypes.h"
#include "platform/KV_Object.h"

namespace vl {

class TMarkedContent;
class TPdfObjectClipPath;
class TPdfCustomGroupRegion;
class TCustomGraphic;

enum class TItemSort : uint8_t {
  isUnsorted, isZOrder, isGraphicType, isTopLeft, isLeftTop, isBottomRight, isRightBottom,
  isNotRegionAssigned, isHasGroup, isHasMarkedContent, isPointer
};

// A list asks this before it merges two items; the handler may clear CanMerge.
using TMergeItemsEvent =
    std::function<void(TObject* Sender, TCustomGraphic* CurItem, TCustomGraphic* NextItem, bool& CanMerge)>;
// A list tells this about an item it drops.
using TDiscardedItemEvent = std::function<void(TObject* Sender, TCustomGraphic* Item)>;

// Every side 0 or -0: no bit set but the signs. Tested on the bits, without a branch per side.
inline bool IsZeroRect(const TPdfRect& r) {
  const auto bits = [](double side) { return std::bit_cast<uint64_t>(side); };
  return ((bits(r.Left) | bits(r.Top) | bits(r.Right) | bits(r.Bottom)) << 1) == 0;
}
// Minimum of Left and Top, maximum of Right and Bottom.
TPdfRect UnionPdfRect(const TPdfRect& a, const TPdfRect& b);

class TCustomGraphic : public TObject {
 public:
  TCustomGraphic() = default;
  TCustomGraphic(const TCustomGraphic&) = delete;
  TCustomGraphic& operator=(const TCustomGraphic&) = delete;

  virtual TPdfRect GetDimRect() = 0;
  virtual int32_t GetZOrder() { return FZOrder; }
  // Inline for the items of final classes, whose calls need no table.
  virtual int32_t GetMaxZOrder() {
    if (FMaxZOrder == -1) FMaxZOrder = FZOrder;
    return FMaxZOrder;
  }
  virtual TGraphicHorzAlign GetHorzAlign() { return FHorzAlign; }
  // Copies the base fields; the references are shared.
  virtual void Assign(TCustomGraphic& Source);
  virtual std::unique_ptr<TCustomGraphic> Clone() = 0;

  bool IsSoftmaskGroupRegion() { return DoIsSoftmaskGroupRegion(); }
  // Items keep their z-orders; lists and regions forget theirs.
  void ResetZOrderAndDimRect();
  TPdfPoint GetCenter();

 protected:
  // A drawn item's own values given at once: an item made for every character is not written twice.
  TCustomGraphic(TGraphicType AGraphicType, int32_t AZOrder, int32_t AExtendedGraphicStateID, bool AIsExtStateEminent,
                 TMarkedContent* AMarkedContent, TPdfCustomGroupRegion* AGroupRegion)
      : FZOrder(AZOrder),
        FMaxZOrder(AZOrder),
        FMarkedContent(AMarkedContent),
        FGroupRegion(AGroupRegion),
        FExtendedGraphicStateID(AExtendedGraphicStateID),
        FGraphicType(AGraphicType),
        FIsExtStateEminent(AIsExtStateEminent) {}
  virtual bool DoIsSoftmaskGroupRegion() { return false; }
  // Assign for a source of a type known here, whose getters then need no virtual call. Without
  // Computed the z-order, extent and alignment are the source's fields as they stand.
  template <bool Computed = true, typename T>
  void AssignBaseFrom(T& Source) {
    FZOrder = Computed ? Source.GetZOrder() : Source.FZOrder;
    FMaxZOrder = Source.FMaxZOrder;
    FGraphicType = Source.FGraphicType;
    FRegionAssigned = Source.FRegionAssigned;
    FDimRect = Computed ? Source.GetDimRect() : Source.FDimRect;
    FHorzAlign = Computed ? Source.GetHorzAlign() : Source.FHorzAlign;
    FVertAlign = Source.FVertAlign;
    FMarkedContent = Source.FMarkedContent;
    FLinkAnnotation = Source.FLinkAnnotation;
    FGroupRegion = Source.FGroupRegion;
    FObjectClipPath = Source.FObjectClipPath;
    FExtendedGraphicStateID = Source.FExtendedGraphicStateID;
    FIsExtStateEminent = Source.FIsExtStateEminent;
  }

 public:
  // The bytes last: a derived class may place its own small members in the padding after them.
  int32_t FZOrder = -1;
  int32_t FMaxZOrder = -1;  // -1: the same as FZOrder (item) or not computed (list)
  TPdfRect FDimRect;        // for lists a cache; all zero: not computed
  // Not owned.
  TMarkedContent* FMarkedContent = nullptr;
  TCustomGraphic* FLinkAnnotation = nullptr;
  TPdfCustomGroupRegion* FGroupRegion = nullptr;
  TPdfObjectClipPath* FObjectClipPath = nullptr;
  int32_t FExtendedGraphicStateID = -1;
  TGraphicType FGraphicType = TGraphicType::gtNone;
  bool FRegionAssigned = false;
  TGraphicHorzAlign FHorzAlign = TGraphicHorzAlign::ghaNone;
  TGraphicVertAlign FVertAlign = TGraphicVertAlign::gvaNone;
  bool FIsExtStateEminent = false;
};

// The quicksort every tolerance-based order of the page model uses: middle pivot tracked across
// exchanges. Not stable. The smaller part is sorted first by recursion and the larger one in the
// loop, which keeps the depth logarithmic and gives the same order; the scans stay in range even
// when a comparison is inconsistent (NaN coordinates).
template <typename T, typename Compare>
void QuickSortItems(std::vector<T>& items, int32_t L, int32_t R, const Compare& compare) {
  while (L < R) {
    int32_t I = L, J = R, P = L + (R - L) / 2;
    do {
      const T pivot = items[static_cast<size_t>(P)];
      while (I < R && compare(items[static_cast<size_t>(I)], pivot) < 0) ++I;
      while (J > L && compare(items[static_cast<size_t>(J)], pivot) > 0) --J;
      if (I <= J) {
        if (I != J) std::swap(items[static_cast<size_t>(I)], items[static_cast<size_t>(J)]);
        if (P == I)
          P = J;
        else if (P == J)
          P = I;
        ++I;
        --J;
      }
    } while (I <= J);
    if (J - L < R - I) {
      if (L < J) QuickSortItems(items, L, J, compare);
      L = I;
    } else {
      if (I < R) QuickSortItems(items, I, R, compare);
      R = J;
    }
  }
}

// For an exact order (no tolerances, so transitive): a section whose neighbours are all strictly
// in order is already the only sorted arrangement, and the quicksort is skipped.
template <typename T, typename Compare>
void SortItemsExactOrder(std::vector<T*>& items, int32_t L, int32_t R, const Compare& compare) {
  bool ascending = true;
  for (int32_t i = L; i < R && ascending; ++i)
    ascending = compare(items[static_cast<size_t>(i)], items[static_cast<size_t>(i) + 1]) < 0;
  if (!ascending) QuickSortItems(items, L, R, compare);
}

// A library sort that finds the ascending runs first: items drawn in reading order, or as a few
// columns each in order, sort in one or a few merges. Merging is stable, the sort is not.
template <typename It, typename Less>
void SortAscendingRuns(It first, It last, const Less& less) {
  // Items drawn in order, the common case, cost one pass and no allocation.
  const It descent = std::is_sorted_until(first, last, less);
  if (descent == last) return;
  constexpr size_t MaxMergedRuns = 32;
  std::vector<It> runs{first, descent};
  for (It i = descent; std::next(i) != last; ++i)
    if (less(*std::next(i), *i)) {
      if (runs.size() == MaxMergedRuns) {
        std::sort(first, last, less);
        return;
      }
      runs.push_back(std::next(i));
    }
  runs.push_back(last);
  while (runs.size() > 2) {
    size_t kept = 1;
    for (size_t r = 2; r < runs.size(); r += 2) {
      std::inplace_merge(runs[r - 2], runs[r - 1], runs[r], less);
      runs[kept++] = runs[r];
    }
    if (runs.size() % 2 == 0) runs[kept++] = runs.back();
    runs.resize(kept);
  }
}

// Keys that are distinct and lie close together (z-orders), from low to high, are sorted by placing
// each item in the slot of its key; false, changing nothing, when the keys spread wide or repeat. The
// slots taken are marked in a bitmap: it is cleared and read a word of 64 slots at a time.
template <typename T, typename Key>
bool PlaceByDistinctDenseKeys(std::vector<T*>& items, int32_t L, int32_t R, int64_t low, int64_t high,
                              const Key& key) {
  constexpr uint64_t SlotsPerItem = 4;
  const uint64_t range = static_cast<uint64_t>(high) - static_cast<uint64_t>(low);
  const auto count = static_cast<uint64_t>(R - L + 1);
  if (range >= count * SlotsPerItem) return false;
  const auto slots = std::make_unique_for_overwrite<T*[]>(static_cast<size_t>(range) + 1);
  std::vector<uint64_t> taken(static_cast<size_t>(range / 64) + 1, 0);
  const auto begin = items.begin() + L, end = items.begin() + R + 1;
  for (auto from = begin; from != end; ++from) {
    const auto slot = static_cast<uint64_t>(key(*from)) - static_cast<uint64_t>(low);
    uint64_t& word = taken[static_cast<size_t>(slot / 64)];
    const uint64_t bit = uint64_t{1} << (slot % 64);
    if (word & bit) return false;
    word |= bit;
    slots[static_cast<size_t>(slot)] = *from;
  }
  auto out = begin;
  for (size_t w = 0; w < taken.size(); ++w) {
    T* const* word = slots.get() + w * 64;
    if (taken[w] == ~uint64_t{0}) {  // keys without gaps, the common case: the slots in one copy
      out = std::copy(word, word + 64, out);
      continue;
    }
    for (uint64_t bits = taken[w]; bits != 0; bits &= bits - 1) *out++ = word[std::countr_zero(bits)];
  }
  return true;
}

// For an order by one integer key: where no two items share a key the sorted arrangement is the
// only one, so a library sort on the keys gives the quicksort's result; where keys repeat, the
// quicksort decides between them.
template <typename T, typename Key>
void SortItemsByIntegerKey(std::vector<T*>& items, int32_t L, int32_t R, const Key& key) {
  if (L >= R) return;
  const auto end = items.begin() + R + 1;
  auto from = items.begin() + L + 1;
  const int64_t firstKey = key(items[static_cast<size_t>(L)]);
  int64_t previous = firstKey;
  for (; from != end; ++from) {
    const int64_t k = key(*from);
    if (!(previous < k)) break;
    previous = k;
  }
  if (from == end) return;
  // Past the ascending start, the range of the keys.
  int64_t low = firstKey, high = previous;
  for (; from != end; ++from) {
    const int64_t k = key(*from);
    low = std::min(low, k);
    high = std::max(high, k);
  }
  if (PlaceByDistinctDenseKeys(items, L, R, low, high, key)) return;
  std::vector<std::pair<int64_t, T*>> keyed(static_cast<size_t>(R - L + 1));
  auto to = keyed.begin();
  for (from = items.begin() + L; from != end; ++from, ++to) *to = {key(*from), *from};
  SortAscendingRuns(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 1; i < keyed.size(); ++i)
    if (keyed[i - 1].first == keyed[i].first) {
      SortItemsExactOrder(items, L, R, [&key](T* a, T* b) {
        const int64_t ka = key(a), kb = key(b);
        return ka < kb ? -1 : (ka > kb ? 1 : 0);
      });
      return;
    }
  for (size_t i = 0; i < keyed.size(); ++i) items[static_cast<size_t>(L) + i] = keyed[i].second;
}

int CompareSign(double value);
int CompareInt(int64_t a, int64_t b);

// By a first edge of the items' rectangles when at least 0.01 apart, a second one when more than
// 0.01 apart, else by z-order.
void SortItemsByEdges(std::vector<TCustomGraphic*>& AItems, double TPdfRect::*AFirst, bool AFirstAscending,
                      double TPdfRect::*ASecond, bool ASecondAscending);

class TCustomGraphicList : public TCustomGraphic {
 public:
  TCustomGraphicList() = default;
  ~TCustomGraphicList() override;

  TPdfRect GetDimRect() override;
  int32_t GetZOrder() override;
  int32_t GetMaxZOrder() override;
  std::unique_ptr<TCustomGraphic> Clone() override;
  virtual void SetPageRotation(int32_t Value) { FPageRotation = Value; }
  virtual void Clear();
  virtual void Add(TCustomGraphic* Item);

  using TCustomGraphic::Assign;
  // The copy shares the source's items and never owns them.
  void Assign(TCustomGraphicList& Source);
  // Sorts the list by identity as a side effect.
  bool Contains(TCustomGraphic* Item, int32_t& Index);
  void DeleteItem(int32_t Index);
  void DeleteItemRange(int32_t Index, int32_t Count);
  void SetListCapacity(int32_t Value) { FList.reserve(Value > 0 ? static_cast<size_t>(Value) : 0); }
  TCustomGraphic* GetItemByZOrder(int32_t ZOrder);
  int32_t GetIndexByZOrder(int32_t ZOrder);

  void SortPointer();
  void SortZOrder();
  void SortGraphicType(TGraphicType GraphicType);
  void SortNotRegionAssigned();
  void SortTopLeft();
  void SortLeftTop();
  void SortBottomRight();
  void SortRightBottom();
  void SortHasGroup();
  void SortHasMarkedContent();
  void ResetCurrentSort();
  void ResetListProperties();

  bool IsItemZOrderBetween(int32_t ZOrderOne, int32_t ZOrderTwo);
  bool IsItemRectBetween(const TPdfRect& RectOne, const TPdfRect& RectTwo);

  // Raises std::out_of_range outside 0..count-1.
  TCustomGraphic* GetItem(int32_t Index) const;
  TCustomGraphic* GetList(int32_t Index) const { return FList[static_cast<size_t>(Index)]; }
  int32_t GetCount() const { return static_cast<int32_t>(FList.size()); }

  TItemSort FCurrentSort = TItemSort::isUnsorted;
  TGraphicType FSortedType = TGraphicType::gtNone;
  std::vector<TCustomGraphic*> FList;
  bool FFreeObjects = false;
  int32_t FPageRotation = 0;
  TMergeItemsEvent FOnMergeItems;
  TDiscardedItemEvent FOnDiscardedItem;

 protected:
  // Copies the list settings of Source into this empty list and fills it with clones of the items.
  void CloneItemsFrom(TCustomGraphicList& Source, const std::function<bool(TCustomGraphic*)>& keep);
  // Items for which flag holds come first; among equals the z-order decides.
  template <typename Flag>
  void SortFlagFirst(TItemSort order, const Flag& flag) {
    if (FCurrentSort == order) return;
    // One integer key, taken once per item.
    if (FList.size() > 1)
      SortItemsByIntegerKey(FList, 0, GetCount() - 1, [&flag](TCustomGraphic* item) {
        return (flag(item) ? 0 : int64_t{1} << 32) + item->GetZOrder();
      });
    FCurrentSort = order;
    FSortedType = TGraphicType::gtNone;
  }
  void SortByEdges(TItemSort order, double TPdfRect::*first, bool firstAscending, double TPdfRect::*second,
                   bool secondAscending);
  // As SortZOrder, the z-order read by zOrder: a list of one kind of item reads it without a virtual call.
  template <typename ZOrder>
  void SortZOrderBy(const ZOrder& zOrder) {
    if (FCurrentSort == TItemSort::isZOrder) return;
    if (FList.size() > 1) SortItemsByIntegerKey(FList, 0, GetCount() - 1, zOrder);
    FCurrentSort = TItemSort::isZOrder;
    FSortedType = TGraphicType::gtNone;
  }
  int32_t FindZOrderIndex(int32_t ZOrder);
};

// A list while runs of its items are deleted one after another: the freed slots gather in a gap
// that moves to each place of deletion, so that a deletion costs the distance from the one before
// instead of the rest of the list. The list holds the gap until the view ends.
class TGraphicListGapView {
 public:
  explicit TGraphicListGapView(TCustomGraphicList& AList) : FList(AList) {}
  ~TGraphicListGapView() { Close(); }
  TGraphicListGapView(const TGraphicListGapView&) = delete;
  TGraphicListGapView& operator=(const TGraphicListGapView&) = delete;

  int32_t GetCount() const { return static_cast<int32_t>(FList.FList.size() - FGapLength); }
  TCustomGraphic* GetList(int32_t Index) const {
    const auto i = static_cast<size_t>(Index);
    return FList.FList[i < FGapStart ? i : i + FGapLength];
  }
  void SetList(int32_t Index, TCustomGraphic* Item) {
    const auto i = static_cast<size_t>(Index);
    FList.FList[i < FGapStart ? i : i + FGapLength] = Item;
  }
  // As TCustomGraphicList::DeleteItemRange.
  void DeleteItemRange(int32_t Index, int32_t Count);

 private:
  void MoveGap(size_t AStart);
  void Close();

  TCustomGraphicList& FList;
  size_t FGapStart = 0;
  size_t FGapLength = 0;
};

class TCustomGraphicRegion : public TCustomGraphicList {
 public:
  TCustomGraphicRegion() { FGraphicType = TGraphicType::gtRegion; }
  // Frees the sub-regions whether or not the region owns its other items.
  ~TCustomGraphicRegion() override { ClearRegionContent(); }

  std::unique_ptr<TCustomGraphic> Clone() override;
  using TCustomGraphicList::Assign;
  void Assign(TCustomGraphicRegion& Source);
  void ClearRegionContent();
  // A plain or column region turns the segment groups among its sub-regions into plain regions,
  // which it appends.
  virtual void ReplaceSegmentRegions();

  TRegionType FRegionType = TRegionType::rtNone;
};

class TCustomGraphicRegionList : public TCustomGraphicList {
 public:
  TCustomGraphicRegionList() { FFreeObjects = true; }

  std::unique_ptr<TCustomGraphic> Clone() override;
  void Clear() override;
  using TCustomGraphicList::Assign;
  void Assign(TCustomGraphicRegionList& Source) { TCustomGraphicList::Assign(Source); }
  TCustomGraphicRegion* GetItem(int32_t Index) const;
  TCustomGraphicRegion* GetList(int32_t Index) const;

  // At the end of a page: group regions replace their placeholders in the other regions, then
  // regions lying in another's z-order range and area move into it.
  void ShiftRegionsToParent(int32_t AGroupCount);
  void SortByGroups();
  void GroupRegionsToParent();
  void NestedRegionsToParent();
  void ReplaceSegmentRegions();

  // Group regions that no placeholder claimed, kept until the list is cleared.
  std::vector<std::unique_ptr<TCustomGraphic>> FUnclaimedGroups;
};

}  // namespace vl
