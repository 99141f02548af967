/*
 * Gathers the graphics of a page part set in columns and answers for their bounds, z-orders,
 * copies and text regions. A column region keeps two kinds of content, its inherited item list and
 * the content region of each column item, so its queries walk the list first and then the columns.
 * Bounds and z-orders are computed anew on each call and stored in the region's fields. The free
 * functions at the end search nested regions for text and sort the column records that describe a
 * layout.
 */
#include "graphic/ColumnRegions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "graphic/GroupRegions.h"

namespace vl {

namespace {

// The rectangle is inside out, Left greater than Right, so a union can start from it without
// drawing in the origin. HasTextRect recognises it by just that order.
constexpr TPdfRect kColumnsEmptyRect{2147483647.0, 2147483647.0, -2147483647.0, -2147483647.0};

bool ColumnsCountedType(TGraphicType AType) {
  return AType == TGraphicType::gtText || AType == TGraphicType::gtPath || AType == TGraphicType::gtImage ||
         AType == TGraphicType::gtAnnotation;
}

// Visits in list order and goes down into a region at the place where it stands, so items arrive
// depth first.
void ColumnsVisitType(TCustomGraphicList& AList, TGraphicType AType, const std::function<void(TCustomGraphic&)>& AVisit) {
  for (TCustomGraphic* item : AList.FList) {
    if (item->FGraphicType == AType) AVisit(*item);
    if (item->FGraphicType == TGraphicType::gtRegion)
      ColumnsVisitType(*static_cast<TCustomGraphicList*>(item), AType, AVisit);
  }
}

TPdfRect ColumnsOwnBounds(const std::vector<TCustomGraphic*>& AItems) {
  // An empty list gives the zero rectangle and not the inside-out start value, which GetDimRect
  // relies on with its IsZeroRect test.
  if (AItems.empty()) return {};
  TPdfRect r = kColumnsEmptyRect;
  for (TCustomGraphic* item : AItems) r = UnionPdfRect(r, item->GetDimRect());
  return r;
}

// The quicksort of the column records with the comparison of one key pair.
template <typename Before>
void ColumnsQuickSort(TPageColumns& A, int32_t L, int32_t R, Before before) {
  // L and R are both inclusive, so a range of one record, or an empty one with R below L, ends the
  // recursion.
  if (R <= L) return;
  // The pivot is a copy because the swaps below may move the record it was taken from.
  const TPageColumn pivot = A[static_cast<size_t>((L + R) / 2)];
  int32_t i = L, j = R;
  while (i <= j) {
    while (before(A[static_cast<size_t>(i)], pivot)) ++i;
    while (before(pivot, A[static_cast<size_t>(j)])) --j;
    // Records equal to the pivot stop both scans and are swapped as well, so equal records may
    // change their order. Moving both indexes after a swap guarantees progress even when i equals
    // j.
    if (i <= j) {
      std::swap(A[static_cast<size_t>(i)], A[static_cast<size_t>(j)]);
      ++i;
      --j;
    }
  }
  if (L < j) ColumnsQuickSort(A, L, j, before);
  if (i < R) ColumnsQuickSort(A, i, R, before);
}

}  // namespace

TColumnItem::TColumnItem() : FContent(std::make_unique<TCustomGraphicRegion>()) {}

void TColumnItem::Assign(TColumnItem& ASource) {
  FLeft = ASource.FLeft;
  FRight = ASource.FRight;
  FContent->Assign(*ASource.FContent);
}

std::unique_ptr<TColumnItem> TColumnItem::Clone() const {
  auto copy = std::make_unique<TColumnItem>();
  copy->FLeft = FLeft;
  copy->FRight = FRight;
  std::unique_ptr<TCustomGraphic> content = FContent->Clone();
  // The cast relies on the region's Clone giving a region again. The reset also frees the empty
  // region that the constructor made.
  copy->FContent.reset(static_cast<TCustomGraphicRegion*>(content.release()));
  return copy;
}

int32_t TColumnItem::GetGraphicZOrder(TGraphicType AGraphicType) const {
  if (!ColumnsCountedType(AGraphicType)) return -1;
  // INT32_MAX stands for "nothing found yet" and is turned into -1 at the end.
  int32_t z = INT32_MAX;
  ColumnsVisitType(*FContent, AGraphicType, [&](TCustomGraphic& item) { z = std::min(z, item.GetZOrder()); });
  return z == INT32_MAX ? -1 : z;
}

TPdfRect TColumnItem::GetGraphicRect(TGraphicType AGraphicType) const {
  if (!ColumnsCountedType(AGraphicType)) return {};
  TPdfRect r = kColumnsEmptyRect;
  // A flag records the hit, so the inside-out start value never reaches the caller when nothing
  // matches.
  bool found = false;
  ColumnsVisitType(*FContent, AGraphicType, [&](TCustomGraphic& item) {
    r = UnionPdfRect(r, item.GetDimRect());
    found = true;
  });
  return found ? r : TPdfRect{};
}

void TColumnItem::ReplaceSegmentRegions() {
  TCustomGraphicRegion& content = *FContent;
  content.SortGraphicType(TGraphicType::gtRegion);
  // Runs from the end, so a replacement that changes the list from this index on leaves the lower
  // indexes still to be visited valid.
  for (int32_t index = content.GetCount() - 1; index >= 0; --index)
    if (TPdfSegmentGroupRegion* group = AsSegmentGroup(content.GetList(index)))
      ReplaceSegmentGroupAt(content, index, *group);
  // Sorting by type above disturbed the order by position, which is restored here.
  content.SortTopLeft();
}

TColumnItem* TColumnItems::GetColumn(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) throw std::out_of_range("column index out of bounds");
  return FColList[static_cast<size_t>(Index)].get();
}

TPdfRect TPdfColumnRegion::GetDimRect() {
  TPdfRect r = ColumnsOwnBounds(FList);
  if (FColumnItems.GetCount() > 0) {
    const bool wasZero = IsZeroRect(r);
    // Without own bounds the union must not start from the zero rectangle: a column from 50 to 200
    // would otherwise appear to begin at 0.
    if (wasZero) r = kColumnsEmptyRect;
    bool taken = false;
    for (const auto& column : FColumnItems.FColList) {
      if (column->FContent->GetCount() == 0) continue;
      r = UnionPdfRect(r, column->FContent->GetDimRect());
      taken = true;
    }
    // If no column had content either, the start value goes back to the zero rectangle.
    if (wasZero && !taken) r = {};
  }
  FDimRect = r;
  return r;
}

int32_t TPdfColumnRegion::GetZOrder() {
  // A region without items and columns gives -1. Otherwise the minimum starts high, and a column
  // without content contributes -1: own items at 4 and 7 beside an empty column give -1.
  int32_t z = FList.empty() ? (FColumnItems.GetCount() > 0 ? INT32_MAX : -1) : INT32_MAX;
  for (TCustomGraphic* item : FList) z = std::min(z, item->GetZOrder());
  for (const auto& column : FColumnItems.FColList)
    z = std::min(z, column->FContent->GetCount() > 0 ? column->FContent->GetZOrder() : -1);
  FZOrder = z;
  return z;
}

int32_t TPdfColumnRegion::GetMaxZOrder() {
  int32_t z = -1;
  for (TCustomGraphic* item : FList) z = std::max(z, item->GetMaxZOrder());
  for (const auto& column : FColumnItems.FColList)
    z = std::max(z, column->FContent->GetCount() > 0 ? column->FContent->GetMaxZOrder() : -1);
  FMaxZOrder = z;
  return z;
}

void TPdfColumnRegion::Assign(TPdfColumnRegion& ASource) {
  TCustomGraphicRegion::Assign(ASource);
  FColumnDefs = ASource.FColumnDefs;
  // The stored bounds and z-order belong to the former items and must be dropped.
  ResetZOrderAndDimRect();
}

std::unique_ptr<TCustomGraphic> TPdfColumnRegion::Clone() {
  auto copy = std::make_unique<TPdfColumnRegion>();
  // Calls the Assign of the base below the region class, because the region's own Assign would
  // share the item pointers that are cloned one by one here.
  copy->TCustomGraphic::Assign(*this);
  copy->FColumnDefs = FColumnDefs;
  copy->FPageRotation = FPageRotation;
  // The cloned items have no other holder, so the copy is marked as owning them.
  copy->FFreeObjects = true;
  for (TCustomGraphic* item : FList) copy->Add(item->Clone().release());
  for (const auto& column : FColumnItems.FColList) copy->FColumnItems.FColList.push_back(column->Clone());
  return copy;
}

void TPdfColumnRegion::ReplaceSegmentRegions() {
  TCustomGraphicRegion::ReplaceSegmentRegions();
  for (const auto& column : FColumnItems.FColList) column->ReplaceSegmentRegions();
}

std::unique_ptr<TCustomGraphicRegion> TPdfColumnRegion::AsCustomRegion() {
  auto flat = std::make_unique<TCustomGraphicRegion>();
  flat->SetPageRotation(FPageRotation);
  for (TCustomGraphic* item : FList) flat->Add(item);
  for (const auto& column : FColumnItems.FColList) {
    std::vector<TCustomGraphic*>& items = column->FContent->FList;
    // Items go over by pointer and are not cloned. With columns [a, b] and [c, d] the order is b,
    // a, d, c.
    for (auto it = items.rbegin(); it != items.rend(); ++it) flat->Add(*it);
    items.clear();
    column->FContent->ResetListProperties();
  }
  // Only the pointers are dropped, since the items now stand in the flat region. Clearing the list
  // directly is why ResetListProperties has to follow.
  FList.clear();
  ResetListProperties();
  return flat;
}

std::vector<TCustomGraphic*> CollectTextRegions(TCustomGraphicList& AList) {
  std::vector<TCustomGraphic*> texts;
  for (TCustomGraphic* item : AList.FList) {
    if (item->FGraphicType != TGraphicType::gtRegion) continue;
    auto* region = static_cast<TCustomGraphicRegion*>(item);
    // A text line or block is taken whole and not searched further, so the lines inside a block
    // are not reported a second time.
    if (region->FRegionType == TRegionType::rtTextLine || region->FRegionType == TRegionType::rtTextBlock) {
      texts.push_back(item);
    } else {
      std::vector<TCustomGraphic*> nested = CollectTextRegions(*region);
      texts.insert(texts.end(), nested.begin(), nested.end());
      // The columns of a nested column region hold its text, not its own list.
      if (auto* columns = dynamic_cast<TPdfColumnRegion*>(region))
        for (const auto& column : columns->FColumnItems.FColList) {
          nested = CollectTextRegions(*column->FContent);
          texts.insert(texts.end(), nested.begin(), nested.end());
        }
    }
  }
  return texts;
}

TPdfRect GetMaxRectTextRec(TCustomGraphicList& AList) {
  TPdfRect r = kColumnsEmptyRect;
  for (TCustomGraphic* item : CollectTextRegions(AList)) r = UnionPdfRect(r, item->GetDimRect());
  return r;
}

bool HasTextRect(const TPdfRect& ARect) { return ARect.Left <= ARect.Right; }

void QuickSortColumnsTop(TPageColumns& AColumns, int32_t L, int32_t R) {
  ColumnsQuickSort(AColumns, L, R, [](const TPageColumn& X, const TPageColumn& P) {
    // Tops of 100.000 and 100.005 count as equal and Pos decides, while 100.00 comes before 100.02
    // whatever their Pos.
    return P.Top - X.Top > 0.01 || (std::fabs(X.Top - P.Top) < 0.01 && X.Pos < P.Pos);
  });
}

void QuickSortColumnsPos(TPageColumns& AColumns, int32_t L, int32_t R) {
  ColumnsQuickSort(AColumns, L, R, [](const TPageColumn& X, const TPageColumn& P) {
    return P.Pos - X.Pos > 0.01 || (std::fabs(X.Pos - P.Pos) < 0.01 && X.Top < P.Top);
  });
}

}  // namespace vl
