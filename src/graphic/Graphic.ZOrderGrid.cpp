#include "graphic/Graphic.ZOrderGrid.h"

#include <cmath>
#include <unordered_set>

#include "graphic/Graphic.ClipPath.h"
#include "graphic/Graphic.Objects.h"
#include "graphic/Graphic.TextList.h"
#include "graphic/GroupRegions.h"

namespace vl {

namespace {

// A grid larger than this many cells is not built: the page size comes from the file.
constexpr double GridMaxCells = 1e6;
constexpr int32_t GridProgressItems = 1000;

bool GridLeavesOut(TPdfCustomGroupRegion& Group) {
  return Group.FGroupType == TPdfGroupType::grtSoftmask || Group.FGroupType == TPdfGroupType::grtType3;
}

// Truncates toward zero, then clamps into 0..Count-1.
int32_t GridCellIndex(float Value, int32_t Count) {
  const float cell = Value / static_cast<float>(TGraphicZOrderGrid::CellSize);
  if (!(cell >= 1.0f)) return 0;
  if (cell >= static_cast<float>(Count)) return Count - 1;
  return static_cast<int32_t>(cell);
}

int32_t GridCellCount(double Extent) {
  const double n = std::ceil(Extent / TGraphicZOrderGrid::CellSize);
  return n >= 1 && n <= GridMaxCells ? static_cast<int32_t>(n) : 0;
}

bool GridCornerInside(double X, double Y, const TPdfRect& R) {
  return X >= R.Left - 0.1 && X <= R.Right + 0.1 && Y >= R.Top - 0.1 && Y <= R.Bottom + 0.1;
}

}  // namespace

TGraphicZOrderGrid::TGraphicZOrderGrid(const TPdfRect& APageRect, std::shared_ptr<IPdfProgress> AProgress)
    : FProgress(std::move(AProgress)) {
  FCols = GridCellCount(APageRect.Right - APageRect.Left);
  FRows = GridCellCount(APageRect.Bottom - APageRect.Top);
  if (IsEmpty() || static_cast<double>(FCols) * FRows > GridMaxCells) {
    FCols = FRows = 0;
    return;
  }
  FGrid.resize(static_cast<size_t>(FCols) * static_cast<size_t>(FRows));
}

TGridData* TGraphicZOrderGrid::GetCell(int32_t Col, int32_t Row) {
  if (Col < 0 || Row < 0 || Col >= FCols || Row >= FRows) return nullptr;
  return &FGrid[static_cast<size_t>(FCols) * static_cast<size_t>(Row) + static_cast<size_t>(Col)];
}

TRect TGraphicZOrderGrid::GetCellRectByDimRect(const TPdfRect& R) const {
  return {GridCellIndex(static_cast<float>(R.Left - 0.01), FCols),
          GridCellIndex(static_cast<float>(R.Top - 0.01), FRows),
          GridCellIndex(static_cast<float>(R.Right + 0.01), FCols),
          GridCellIndex(static_cast<float>(R.Bottom + 0.01), FRows)};
}

TPdfRect TGraphicZOrderGrid::GetVisibleRect(TCustomGraphic& Item) {
  TPdfRect r = Item.GetDimRect();
  if (!Item.FObjectClipPath) return r;
  TPdfRect clip;
  if (!Item.FObjectClipPath->IsRect(clip)) clip = Item.FObjectClipPath->GetDimRect();
  return IntersectPdfRect(r, clip);
}

void TGraphicZOrderGrid::InitGrid() {
  for (TGridData& cell : FGrid) cell.MinZorder = cell.MaxZorder = -1;
}

void TGraphicZOrderGrid::CountItem(TCustomGraphic& Item) {
  const TRect c = GetCellRectByDimRect(Item.GetDimRect());
  for (int32_t row = c.Top; row <= c.Bottom; ++row)
    for (int32_t col = c.Left; col <= c.Right; ++col) ++GetCell(col, row)->GraphicItemCount;
}

void TGraphicZOrderGrid::StoreItem(TCustomGraphic& Item) {
  const TRect c = GetCellRectByDimRect(Item.GetDimRect());
  const TPdfRect visible = GetVisibleRect(Item);
  for (int32_t row = c.Top; row <= c.Bottom; ++row)
    for (int32_t col = c.Left; col <= c.Right; ++col) {
      TGridData& cell = *GetCell(col, row);
      const auto at = static_cast<size_t>(cell.GraphicItemIndex);
      if (at >= cell.GraphicItems.size()) {
        cell.GraphicItems.resize(at + 1);
        cell.GraphicItemInGrid.resize(at + 1);
        cell.GraphicItemDimRect.resize(at + 1);
        cell.GraphicItemZOrder.resize(at + 1);
      }
      cell.GraphicItems[at] = &Item;
      cell.GraphicItemInGrid[at] = true;
      cell.GraphicItemDimRect[at] = visible;
      cell.GraphicItemZOrder[at] = Item.GetZOrder();
      ++cell.GraphicItemIndex;
    }
}

void TGraphicZOrderGrid::FillCellCount(TCustomGraphicList& List) {
  if (IsEmpty()) return;
  for (TCustomGraphic* item : List.FList) CountItem(*item);
}

void TGraphicZOrderGrid::FillGroupsCellCount(TPdfGroupList& List) {
  if (IsEmpty()) return;
  for (TCustomGraphic* item : List.FList)
    if (!GridLeavesOut(*static_cast<TPdfCustomGroupRegion*>(item))) CountItem(*item);
}

void TGraphicZOrderGrid::CreateArrays() {
  for (TGridData& cell : FGrid) {
    if (cell.GraphicItemCount <= 0) continue;
    const auto n = static_cast<size_t>(cell.GraphicItemCount);
    cell.GraphicItems.assign(n, nullptr);
    cell.GraphicItemInGrid.assign(n, false);
    cell.GraphicItemDimRect.assign(n, TPdfRect{});
    cell.GraphicItemZOrder.assign(n, 0);
    cell.HasItems = true;
  }
}

void TGraphicZOrderGrid::FillGrid(TCustomGraphicList& List) {
  if (IsEmpty()) return;
  for (TCustomGraphic* item : List.FList) StoreItem(*item);
}

void TGraphicZOrderGrid::FillGroupsToGrid(TPdfGroupList& List) {
  if (IsEmpty()) return;
  for (TCustomGraphic* item : List.FList)
    if (!GridLeavesOut(*static_cast<TPdfCustomGroupRegion*>(item))) StoreItem(*item);
}

void TGraphicZOrderGrid::ComputeCellMinAndMaxZorder(TGridData& Cell) {
  if (Cell.GraphicItemIndex == 0 || !Cell.HasItems) return;
  int32_t minZ = 2147483647, maxZ = -1;
  bool counted = false;
  for (size_t i = 0; i < static_cast<size_t>(Cell.GraphicItemIndex); ++i) {
    if (!Cell.GraphicItemInGrid[i]) continue;
    counted = true;
    minZ = std::min(minZ, Cell.GraphicItems[i]->GetZOrder());
    maxZ = std::max(maxZ, Cell.GraphicItems[i]->GetMaxZOrder());
  }
  if (!counted) {
    Cell.HasItems = false;
    return;
  }
  Cell.MinZorder = minZ;
  Cell.MaxZorder = maxZ;
}

void TGraphicZOrderGrid::ComputeGridMinAndMaxZorder() {
  for (TGridData& cell : FGrid) ComputeCellMinAndMaxZorder(cell);
}

void TGraphicZOrderGrid::FillZOrderArray(TCustomGraphicList& Chars, TCustomGraphicList& Paths,
                                         TPdfGroupList& Groups, TCustomGraphicList& Images) {
  FZOrderArray.clear();
  FZOrderArray.reserve(Chars.FList.size() + Paths.FList.size() + Groups.FList.size() + Images.FList.size());
  for (TCustomGraphicList* list : {&Chars, &Paths, static_cast<TCustomGraphicList*>(&Groups), &Images})
    for (TCustomGraphic* item : list->FList) FZOrderArray.push_back({item, GetCellRectByDimRect(item->GetDimRect())});
}

int32_t TGraphicZOrderGrid::LayerOfEntry(const TZOrderData& Entry,
                                         const std::unordered_map<TCustomGraphic*, int32_t>& Layers) {
  const TPdfRect v = GetVisibleRect(*Entry.GraphicItem);
  const int32_t z = Entry.GraphicItem->GetZOrder();
  int32_t layer = 0;
  for (int32_t row = Entry.CellRect.Top; row <= Entry.CellRect.Bottom; ++row)
    for (int32_t col = Entry.CellRect.Left; col <= Entry.CellRect.Right; ++col) {
      const TGridData* cell = GetCell(col, row);
      if (!cell || !cell->HasItems || cell->MinZorder >= z) continue;
      for (size_t i = 0; i < static_cast<size_t>(cell->GraphicItemIndex); ++i) {
        if (cell->GraphicItemZOrder[i] >= z || !RectsOverlap(cell->GraphicItemDimRect[i], v, 0.1)) continue;
        const auto below = Layers.find(cell->GraphicItems[i]);
        if (below != Layers.end()) layer = std::max(layer, below->second + 1);
      }
    }
  return layer;
}

void TGraphicZOrderGrid::SortZOrderArray() {
  std::vector<TZOrderData*> sorted;
  sorted.reserve(FZOrderArray.size());
  for (TZOrderData& entry : FZOrderArray) sorted.push_back(&entry);
  SortItemsExactOrder(sorted, 0, static_cast<int32_t>(sorted.size()) - 1, [](TZOrderData* a, TZOrderData* b) {
    return CompareInt(a->GraphicItem->GetZOrder(), b->GraphicItem->GetZOrder());
  });
  std::vector<TZOrderData> ordered;
  ordered.reserve(sorted.size());
  for (TZOrderData* entry : sorted) ordered.push_back(*entry);
  FZOrderArray = std::move(ordered);
}

// Peeling the page into layers: an item lies one layer above the highest item drawn before it that
// it overlaps. In drawing order every such item has its layer already, so one pass does.
void TGraphicZOrderGrid::ComputeLayer() {
  if (FZOrderArray.empty()) return;
  SortZOrderArray();
  const bool reports = FZOrderArray.size() > GridProgressItems;
  if (reports) FProgress->RaiseStatusDetailEvent(u"Bereinigen von Objekten... ");
  std::unordered_map<TCustomGraphic*, int32_t> layers;
  layers.reserve(FZOrderArray.size());
  bool stopped = false;
  for (size_t index = 0; index < FZOrderArray.size(); ++index) {
    TZOrderData& entry = FZOrderArray[index];
    entry.Layer = LayerOfEntry(entry, layers);
    layers[entry.GraphicItem] = entry.Layer;
    const size_t assigned = index + 1;
    if (assigned % GridProgressItems != 0 && assigned != FZOrderArray.size()) continue;
    if (FProgress->GetAborted()) return;
    if (!reports) continue;
    const auto percent = static_cast<int32_t>(
        std::nearbyint(100.0 * static_cast<double>(assigned) / static_cast<double>(FZOrderArray.size())));
    if (!FProgress->RaiseProgressDetailEvent(percent)) {
      stopped = true;
      break;
    }
  }
  if (!stopped) FProgress->RaiseStatusDetailEvent(u"");
  FProgress->RaiseProgressDetailEvent(0);
}

void TGraphicZOrderGrid::SetInGridFlag() {
  for (TGridData& cell : FGrid) std::fill(cell.GraphicItemInGrid.begin(), cell.GraphicItemInGrid.end(), true);
}

void TGraphicZOrderGrid::Build(TCustomGraphicList& Chars, TCustomGraphicList& Paths, TPdfGroupList& Groups,
                               TCustomGraphicList& Images) {
  InitGrid();
  FillCellCount(Chars);
  FillCellCount(Paths);
  FillGroupsCellCount(Groups);
  FillCellCount(Images);
  CreateArrays();
  FillGrid(Chars);
  FillGrid(Paths);
  FillGroupsToGrid(Groups);
  FillGrid(Images);
  ComputeGridMinAndMaxZorder();
  FillZOrderArray(Chars, Paths, Groups, Images);
  ComputeLayer();
  SetInGridFlag();
}

bool TGraphicZOrderGrid::IsOverlappingItemBetween(TCustomGraphic* A, TCustomGraphic* B, const TRect& CellRect) {
  TCustomGraphic* lo = A->GetZOrder() <= B->GetZOrder() ? A : B;
  TCustomGraphic* hi = lo == A ? B : A;
  const int32_t zLo = lo->GetZOrder(), zHi = hi->GetZOrder();
  const TPdfRect vLo = GetVisibleRect(*lo), vHi = GetVisibleRect(*hi);
  for (int32_t row = CellRect.Top; row <= CellRect.Bottom; ++row)
    for (int32_t col = CellRect.Left; col <= CellRect.Right; ++col) {
      const TGridData* cell = GetCell(col, row);
      if (!cell) continue;
      for (size_t i = 0; i < static_cast<size_t>(cell->GraphicItemIndex); ++i) {
        const int32_t z = cell->GraphicItemZOrder[i];
        if (z <= zLo || z >= zHi) continue;
        const TPdfRect& vx = cell->GraphicItemDimRect[i];
        if (!RectsOverlap(vx, vLo, -0.1)) continue;
        const TPdfRect i1 = IntersectPdfRect(vLo, vx), i2 = IntersectPdfRect(vHi, vx);
        if (!GridCornerInside(i1.Left, i1.Top, i2) || !GridCornerInside(i1.Right, i1.Top, i2) ||
            !GridCornerInside(i1.Left, i1.Bottom, i2) || !GridCornerInside(i1.Right, i1.Bottom, i2))
          return true;
      }
    }
  return false;
}

void TGraphicZOrderGrid::RefreshZorderArray(TPdfTextList& Chars) {
  std::unordered_set<TCustomGraphic*> removed;
  std::erase_if(FZOrderArray, [&removed](const TZOrderData& entry) {
    if (!entry.IsRemoved || entry.GraphicItem->FGraphicType != TGraphicType::gtText) return false;
    removed.insert(entry.GraphicItem);
    return true;
  });
  for (int32_t i = Chars.GetCount() - 1; i >= 0 && !removed.empty(); --i)
    if (removed.erase(Chars.GetList(i))) Chars.DeleteItem(i);
}

}  // namespace vl
