/*
 * Settles which cells each object of a sheet takes when objects compete for them. A new object is
 * compared with a placed one and loses edge rows or columns step by step, from barely touched
 * edges to whole single-line overlaps; texts that cannot be parted end up in the same cells. The
 * list owns the objects and keeps a second list of plain pointers to those that can conflict,
 * which is rebuilt on the next search after a deletion or a sort.
 */
#include "ExcelObjects.h"

#include <algorithm>
#include <optional>

namespace vl::excel {

namespace {

// Pointers to members let one set of trim functions serve rows and columns alike. Threshold is the
// share of a line below which an object only grazes it.
struct TAxis {
  TExcelRange TExcelRect::*Range;
  int32_t TRect::*First;  // of the origin and of an overlap
  int32_t TRect::*Last;
  float Threshold;
};

constexpr TAxis Rows{&TExcelRect::RowRange, &TRect::Top, &TRect::Bottom, 0.3f};
constexpr TAxis Columns{&TExcelRect::ColRange, &TRect::Left, &TRect::Right, 0.1f};

bool RangesMeet(const TExcelRange& A, const TExcelRange& B) { return A.First <= B.Last && B.First <= A.Last; }

std::optional<TRect> Overlap(const TExcelRect& A, const TExcelRect& B) {
  if (!ExcelRectsOverlap(A, B)) return std::nullopt;
  // The edges are inclusive: Right and Bottom are the last shared column and row, and a one-line
  // overlap has equal first and last values.
  return TRect{std::max(A.ColRange.First, B.ColRange.First), std::max(A.RowRange.First, B.RowRange.First),
               std::min(A.ColRange.Last, B.ColRange.Last), std::min(A.RowRange.Last, B.RowRange.Last)};
}

bool Within(int32_t AValue, const TRect& AOverlap, const TAxis& AAxis) {
  return AValue >= AOverlap.*AAxis.First && AValue <= AOverlap.*AAxis.Last;
}

void DropFirst(TExcelRange& R) {
  // The offset described the line given up, so it is reset together with the move; DropLast does
  // the same.
  ++R.First;
  R.OffsetFirst = 0;
}

void DropLast(TExcelRange& R) {
  --R.Last;
  R.OffsetLast = 0;
}

bool TrimLast(TExcelRect& R, const TRect& AOverlap, const TAxis& AAxis) {
  TExcelRange& r = R.*AAxis.Range;
  // The edge must still be where Origin has it, so these trims take at most one line from each
  // edge. Rows 3..5 with OffsetLast 0.2 become 3..4 when row 5 lies in the overlap; with 0.4 they
  // stay, as 0.4 is not below the row threshold 0.3.
  if (r.First >= r.Last || r.Last != R.Origin.*AAxis.Last || !Within(r.Last, AOverlap, AAxis) || r.Last < 2 ||
      r.OffsetLast >= AAxis.Threshold)
    return false;
  DropLast(r);
  return true;
}

bool TrimFirst(TExcelRect& R, const TRect& AOverlap, const TAxis& AAxis) {
  TExcelRange& r = R.*AAxis.Range;
  // The mirror case: OffsetFirst measures from the start of the line, so a text starting at 0.8 of
  // its first row reaches only 0.2 into it and gives the row up.
  if (r.First >= r.Last || r.First != R.Origin.*AAxis.First || !Within(r.First, AOverlap, AAxis) ||
      r.OffsetFirst <= 1 - AAxis.Threshold)
    return false;
  DropFirst(r);
  return true;
}

// The row or the column step: true when a trim took the overlap away.
bool TrimStep(TExcelRect& R, const TExcelRect& AOther, const TAxis& AAxis) {
  std::optional<TRect> overlap = Overlap(R, AOther);
  if (!overlap) return false;
  bool trimmed = false;
  if (TrimLast(R, *overlap, AAxis)) {
    trimmed = true;
    // The first edge has to be judged by what is left of the overlap after the last edge moved.
    overlap = Overlap(R, AOther);
    if (!overlap) return true;
  }
  if (TrimFirst(R, *overlap, AAxis)) {
    trimmed = true;
    overlap = Overlap(R, AOther);
  }
  // False does not mean R is unchanged: a trim that did not clear the overlap is kept, and the
  // next step goes on from it.
  return trimmed && !overlap;
}

// An overlap of one row (or column) at R's edge drops that row.
bool DropOverlapLine(TExcelRect& R, const TRect& AOverlap, const TAxis& AAxis) {
  TExcelRange& r = R.*AAxis.Range;
  const int32_t line = AOverlap.*AAxis.First;
  // Unlike the trims, this ignores how far R reaches into the line, which is why it is tried last.
  // R keeps at least one line.
  if (line != AOverlap.*AAxis.Last || r.First >= r.Last) return false;
  if (line == r.First && r.First == R.Origin.*AAxis.First) {
    DropFirst(r);
    return true;
  }
  if (line == r.Last && r.Last == R.Origin.*AAxis.Last) {
    DropLast(r);
    return true;
  }
  return false;
}

bool LineStep(TExcelRect& R, const TExcelRect& AOther) {
  std::optional<TRect> overlap = Overlap(R, AOther);
  if (!overlap) return false;
  if (DropOverlapLine(R, *overlap, Rows)) {
    overlap = Overlap(R, AOther);
    if (!overlap) return true;
  }
  return DropOverlapLine(R, *overlap, Columns) && !Overlap(R, AOther);
}

bool SingleReduction(TExcelRect& R, const TExcelRect& AOther) {
  // Only R changes. Each step runs only if the one before it left an overlap.
  return TrimStep(R, AOther, Rows) || TrimStep(R, AOther, Columns) || LineStep(R, AOther);
}

}  // namespace

bool ExcelRectsOverlap(const TExcelRect& A, const TExcelRect& B) {
  return RangesMeet(A.ColRange, B.ColRange) && RangesMeet(A.RowRange, B.RowRange);
}

void ReduceTextRange(TExcelRange& R, float x) {
  if (R.First == R.Last) return;
  // Only rows, with threshold 0.3, pass the test against 0.2; columns, with 0.1, can lose just
  // their first line here.
  if (x > 0.2f && R.Last > 1 && R.OffsetLast < x) {
    const bool threeRows = R.Last - R.First == 2;
    if (R.OffsetFirst <= 1 - x) {
      DropLast(R);
    } else if (1 - R.OffsetFirst > R.OffsetLast) {
      DropLast(R);
      if (threeRows) return;
    }
    if (R.First == R.Last) return;
  }
  if (R.OffsetFirst > 1 - x) DropFirst(R);
}

TExcelGraphic::TExcelGraphic(const TExcelRect& AExcelRect, const TPdfRect& AGraphicRect, TGraphicType AGraphicType,
                             int32_t AZOrder)
    : FExcelRect(AExcelRect), FZOrder(AZOrder), FGraphicType(AGraphicType), FGraphicRect(AGraphicRect) {
  if (IsText()) {
    ReduceTextRange(FExcelRect.ColRange, Columns.Threshold);
    ReduceTextRange(FExcelRect.RowRange, Rows.Threshold);
  }
}

// Both are texts: rows, then columns, each trying first the object that starts earlier, then lines.
void TExcelGraphic::ResolveTextConflict(TExcelRect& AOther) {
  TExcelRect& own = FExcelRect;
  const auto step = [&](const TAxis& AAxis) {  // 0 failed, 1 the first one succeeded, 2 only the second
    const bool ownFirst = (own.*AAxis.Range).First <= (AOther.*AAxis.Range).First;
    TExcelRect& first = ownFirst ? own : AOther;
    TExcelRect& second = ownFirst ? AOther : own;
    if (TrimStep(first, second, AAxis)) return 1;
    return TrimStep(second, first, AAxis) ? 2 : 0;
  };
  // After a 1 the code runs on, but the overlap is gone then and each later step returns without
  // touching either object.
  if (step(Rows) == 2) return;
  if (step(Columns) == 2) return;
  if (!LineStep(own, AOther)) LineStep(AOther, own);
}

bool TExcelGraphic::ResolveConflict(TExcelGraphic& AConflictGraphic) {
  // The trims work on a copy of the placed object's rectangle; "before" keeps it as it was on
  // entry.
  TExcelRect other = AConflictGraphic.FExcelRect;
  if (!ExcelRectsOverlap(FExcelRect, other)) return true;
  const TExcelRect before = other;
  const bool otherIsText = AConflictGraphic.IsText();
  // A placed text that already shares its cells stays put; only this object may give way, and only
  // if it is a text.
  if (AConflictGraphic.FIsSharingCell) {
    if (IsText()) SingleReduction(FExcelRect, other);
  } else if (!IsText()) {
    if (otherIsText) SingleReduction(other, FExcelRect);
  } else if (!otherIsText) {
    SingleReduction(FExcelRect, other);
  } else {
    ResolveTextConflict(other);
  }
  const bool overlaps = ExcelRectsOverlap(FExcelRect, other);
  if (overlaps && IsText() && otherIsText) {
    // Both texts take the placed one's cells as they were on entry, which discards any trims just
    // made to this object. The answer is still false.
    FExcelRect = before;
    AConflictGraphic.FExcelRect = before;
    FIsSharingCell = true;
    AConflictGraphic.FIsSharingCell = true;
  }
  return !overlaps;
}

void TExcelGraphicList::DeleteItem(int32_t AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  FList.erase(FList.begin() + AIndex);
  // The erased object may still be in FConflicting; the flag makes the next search rebuild that
  // list before it reads a pointer.
  FConflictingStale = true;
}

void TExcelGraphicList::DeleteItem(const TExcelGraphic* AObj) {
  const auto found =
      std::find_if(FList.begin(), FList.end(), [AObj](const std::unique_ptr<TExcelGraphic>& item) { return item.get() == AObj; });
  if (found != FList.end()) DeleteItem(static_cast<int32_t>(found - FList.begin()));
}

void TExcelGraphicList::SortZOrder() {
  if (FList.size() < 2) return;
  // The sort is stable, so objects of equal z-order keep the order in which they were added.
  std::stable_sort(FList.begin(), FList.end(),
                   [](const auto& a, const auto& b) { return a->GetZOrder() < b->GetZOrder(); });
  FConflictingStale = true;
}

TExcelGraphic* TExcelGraphicList::GetItemByZOrder(int32_t AZOrder) const {
  // A binary search between two exclusive bounds, valid only on a sorted list. An empty list skips
  // the loop; among objects of equal z-order it returns whichever it meets first.
  int32_t lo = -1, hi = Count();
  while (hi - lo > 1) {
    const int32_t mid = (hi + lo) / 2;
    const int32_t z = FList[static_cast<size_t>(mid)]->GetZOrder();
    if (z < AZOrder)
      lo = mid;
    else if (z == AZOrder)
      return FList[static_cast<size_t>(mid)].get();
    else
      hi = mid;
  }
  return nullptr;
}

bool TExcelGraphicList::MayConflict(const TExcelGraphic& AItem) {
  // Depends only on the type, which is fixed at construction, so the kept list cannot go out of
  // date through a change to an object. The overlap-relevant flag can change and is therefore
  // tested during the search.
  return AItem.GetGraphicType() != TGraphicType::gtPath && AItem.GetGraphicType() != TGraphicType::gtImage;
}

void TExcelGraphicList::Add(std::unique_ptr<TExcelGraphic> AItem) {
  // The pointer is taken before the move empties AItem. It stays valid when FList grows, since
  // only the unique_ptrs move. With a stale list nothing is added, as the rebuild will find the
  // item in FList.
  if (!FConflictingStale && MayConflict(*AItem)) FConflicting.push_back(AItem.get());
  FList.push_back(std::move(AItem));
}

void TExcelGraphicList::CollectConflicting() {
  FConflicting.clear();
  for (const auto& item : FList)
    if (MayConflict(*item)) FConflicting.push_back(item.get());
  FConflictingStale = false;
}

TExcelGraphic* TExcelGraphicList::ConflictWithOverlap(const TExcelRect& ARect, int32_t& AIndex) {
  if (FConflictingStale) CollectConflicting();
  const auto count = static_cast<int32_t>(FConflicting.size());
  for (int32_t i = std::max(AIndex, 0); i < count; ++i) {
    TExcelGraphic* item = FConflicting[static_cast<size_t>(i)];
    if (item->GetIsOverlapRelevant() && ExcelRectsOverlap(item->GetExcelRect(), ARect)) {
      // To look for the next conflict a caller passes this place plus one.
      AIndex = i;
      return item;
    }
  }
  AIndex = count;
  return nullptr;
}

TExcelGraphic* TExcelGraphicList::GetItem(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  return FList[static_cast<size_t>(AIndex)].get();
}

}  // namespace vl::excel
