#include "graphic/Graphic.ZOrderGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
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

// What the layer pass reads of the grid, cell by cell: the slots filed by the corner where their
// rectangle, widened by the overlap tolerance, starts, in a raster of boxes, and by z-order within a
// box. A slot that overlaps a rectangle within the tolerance starts at most the cell's widest (highest)
// slot before it, so a few boxes hold all candidates; large and unbounded slots are always read. The
// overlap test itself stays as it is.
class TLayerIndex {
 public:
  explicit TLayerIndex(TGraphicZOrderGrid& AGrid) : FGrid(AGrid) {
    NumberItems(AGrid.FZOrderArray);
    const size_t cells = AGrid.FGrid.size();
    FCells.resize(cells);
    size_t total = 0;
    for (const TGridData& grid : AGrid.FGrid) total += static_cast<size_t>(grid.GraphicItemIndex);
    FFiled.reserve(total);
    FLarge.reserve(total);
    FBoxStart.reserve(cells * (Boxes * Boxes + 1));
    std::vector<TSlot> read, slots;
    std::vector<uint64_t> order;
    std::vector<int32_t> boxOf;
    std::vector<size_t> fill;
    std::vector<uint32_t> place;
    for (size_t c = 0; c < cells; ++c) {
      const TGridData& grid = AGrid.FGrid[c];
      TCell& cell = FCells[c];
      cell.Col = static_cast<int32_t>(c % static_cast<size_t>(AGrid.FCols));
      cell.Row = static_cast<int32_t>(c / static_cast<size_t>(AGrid.FCols));
      cell.LargeBegin = cell.LargeEnd = FLarge.size();
      const auto count = static_cast<size_t>(grid.GraphicItemIndex);
      if (count == 0) continue;
      // By z-order, equal ones in the order of the cell (a stable sort).
      read.clear();
      order.clear();
      for (size_t i = 0; i < count; ++i) {
        read.push_back({grid.GraphicItemDimRect[i], grid.GraphicItemZOrder[i], Number(grid.GraphicItems[i])});
        const auto z = static_cast<uint64_t>(static_cast<int64_t>(grid.GraphicItemZOrder[i]) - INT32_MIN);
        order.push_back(z << 32 | i);
      }
      SortAscendingRuns(order.begin(), order.end(), std::less<uint64_t>());
      slots.clear();
      for (uint64_t key : order) slots.push_back(read[static_cast<size_t>(key & 0xFFFFFFFFu)]);
      boxOf.assign(slots.size(), -1);
      for (size_t k = 0; k < slots.size(); ++k) {
        const TSpan x = SpanOf(slots[k].Rect.Left, slots[k].Rect.Right), y = SpanOf(slots[k].Rect.Top, slots[k].Rect.Bottom);
        if (!x.IsSmall() || !y.IsSmall()) continue;
        cell.MaxWidth = std::max(cell.MaxWidth, x.High - x.Low);
        cell.MaxHeight = std::max(cell.MaxHeight, y.High - y.Low);
        boxOf[k] = Box(Local(y.Low, cell.Row), Local(x.Low, cell.Col));
      }
      // Box b of the cell holds FFiled[FBoxStart[cell.BoxBase + b] .. FBoxStart[cell.BoxBase + b + 1]).
      cell.BoxBase = FBoxStart.size();
      FBoxStart.resize(FBoxStart.size() + Boxes * Boxes + 1, 0);
      size_t* start = FBoxStart.data() + cell.BoxBase;
      start[0] = FFiled.size();
      for (int32_t box : boxOf)
        if (box >= 0) ++start[static_cast<size_t>(box) + 1];
      for (size_t box = 1; box <= Boxes * Boxes; ++box) start[box] += start[box - 1];
      fill.assign(start, start + Boxes * Boxes);
      cell.HasFiled = start[Boxes * Boxes] > start[0];
      // The slots are placed through their indices, so each is written once.
      place.resize(start[Boxes * Boxes] - start[0]);
      for (size_t k = 0; k < slots.size(); ++k) {
        if (boxOf[k] >= 0)
          place[fill[static_cast<size_t>(boxOf[k])]++ - start[0]] = static_cast<uint32_t>(k);
        else
          FLarge.push_back(slots[k]);
      }
      for (uint32_t k : place) FFiled.push_back(slots[k]);
      cell.LargeEnd = FLarge.size();
    }
  }

  // One above the highest layer among the items drawn before the entry's item that share a cell with
  // it and overlap it.
  int32_t LayerOf(const TZOrderData& Entry) const {
    const TPdfRect v = TGraphicZOrderGrid::GetVisibleRect(*Entry.GraphicItem);
    const int32_t z = Entry.GraphicItem->GetZOrder();
    const TSpan x = SpanOf(v.Left, v.Right), y = SpanOf(v.Top, v.Bottom);
    const bool bounded = std::isfinite(x.Low) && std::isfinite(x.High) && std::isfinite(y.Low) && std::isfinite(y.High);
    int32_t layer = 0;
    const auto visit = [&](const TSlot* first, const TSlot* last) {
      for (const TSlot* slot = first; slot != last; ++slot) {
        if (slot->ZOrder >= z) break;
        if (slot->Item < 0 || !RectsOverlap(slot->Rect, v, Tolerance)) continue;
        const int32_t below = FLayers[static_cast<size_t>(slot->Item)];
        if (below >= 0) layer = std::max(layer, below + 1);
      }
    };
    for (int32_t row = Entry.CellRect.Top; row <= Entry.CellRect.Bottom; ++row)
      for (int32_t col = Entry.CellRect.Left; col <= Entry.CellRect.Right; ++col) {
        const TGridData* grid = FGrid.GetCell(col, row);
        if (!grid || !grid->HasItems || grid->MinZorder >= z) continue;
        const TCell& cell = FCells[static_cast<size_t>(grid - FGrid.FGrid.data())];
        visit(FLarge.data() + cell.LargeBegin, FLarge.data() + cell.LargeEnd);
        if (!cell.HasFiled) continue;
        const size_t* start = FBoxStart.data() + cell.BoxBase;
        const int32_t rowLow = bounded ? Local(Reach(y.Low, cell.MaxHeight), row) : 0;
        const int32_t rowHigh = bounded ? Local(y.High, row) : Boxes - 1;
        const int32_t colLow = bounded ? Local(Reach(x.Low, cell.MaxWidth), col) : 0;
        const int32_t colHigh = bounded ? Local(x.High, col) : Boxes - 1;
        for (int32_t r = rowLow; r <= rowHigh; ++r)
          for (int32_t q = colLow; q <= colHigh; ++q) {
            const auto box = static_cast<size_t>(Box(r, q));
            visit(FFiled.data() + start[box], FFiled.data() + start[box + 1]);
          }
      }
    return layer;
  }

  void Assign(TCustomGraphic* AItem, int32_t ALayer) {
    if (const int32_t n = Number(AItem); n >= 0) FLayers[static_cast<size_t>(n)] = ALayer;
  }

 private:
  static constexpr double Tolerance = 0.1;
  static constexpr int32_t Boxes = 12;  // per cell side
  static constexpr double BoxSize = TGraphicZOrderGrid::CellSize / Boxes;
  static constexpr double SmallSize = TGraphicZOrderGrid::CellSize / 3;

  struct TSlot {
    TPdfRect Rect;
    int32_t ZOrder;
    int32_t Item;  // the item's number, -1 for none
  };
  struct TNumbered {
    TCustomGraphic* Item;
    int32_t Number;
  };
  struct TSpan {
    double Low, High;
    bool IsSmall() const { return std::isfinite(Low) && std::isfinite(High) && High - Low <= SmallSize; }
  };
  struct TCell {
    int32_t Col = 0, Row = 0;
    double MaxWidth = 0, MaxHeight = 0;  // of the filed slots, widened
    size_t BoxBase = 0;                  // the cell's box starts in FBoxStart
    bool HasFiled = false;
    size_t LargeBegin = 0, LargeEnd = 0;  // the cell's large slots in FLarge, by z-order
  };

  // Either order of the edges, widened by the tolerance on both sides.
  static TSpan SpanOf(double A, double B) { return {std::min(A, B) - Tolerance, std::max(A, B) + Tolerance}; }
  static int32_t Box(int32_t ARow, int32_t ACol) { return ARow * Boxes + ACol; }
  // The lowest start of a slot at most ASize long that reaches ALow, with room for rounding.
  static double Reach(double ALow, double ASize) {
    return ALow - ASize - 1e-9 * (1 + std::fabs(ALow) + ASize);
  }
  // The box of a coordinate along the cell's row or column, the nearest one outside it.
  static int32_t Local(double AValue, int32_t ACellIndex) {
    const double box = std::floor(AValue / BoxSize) - static_cast<double>(ACellIndex) * Boxes;
    return static_cast<int32_t>(std::clamp(box, 0.0, Boxes - 1.0));
  }

  // The distinct items are numbered in the order of the array. Every slot asks for its item's number,
  // so they sit in an open-addressing table keyed by address.
  void NumberItems(const std::vector<TZOrderData>& AEntries) {
    FNumberBits = 4;
    while ((size_t{1} << FNumberBits) < 2 * AEntries.size()) ++FNumberBits;
    FNumbers.assign(size_t{1} << FNumberBits, {nullptr, -1});
    int32_t count = 0;
    for (const TZOrderData& entry : AEntries) {
      TNumbered& at = NumberSlot(entry.GraphicItem);
      if (!at.Item) at = {entry.GraphicItem, count++};
    }
    FLayers.assign(static_cast<size_t>(count), -1);
  }
  TNumbered& NumberSlot(TCustomGraphic* AItem) {
    const size_t mask = FNumbers.size() - 1;
    auto at = static_cast<size_t>((reinterpret_cast<uintptr_t>(AItem) * 0x9E3779B97F4A7C15ull) >> (64 - FNumberBits));
    while (FNumbers[at].Item && FNumbers[at].Item != AItem) at = (at + 1) & mask;
    return FNumbers[at];
  }
  int32_t Number(TCustomGraphic* AItem) {
    const TNumbered& at = NumberSlot(AItem);
    return at.Item ? at.Number : -1;
  }

  TGraphicZOrderGrid& FGrid;
  std::vector<TNumbered> FNumbers;
  int32_t FNumberBits = 4;
  std::vector<int32_t> FLayers;  // by item number, -1 before the item has one
  std::vector<TCell> FCells;
  std::vector<TSlot> FFiled;  // cell by cell, box by box, each by z-order
  std::vector<size_t> FBoxStart;
  std::vector<TSlot> FLarge;
};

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

void TGraphicZOrderGrid::CountItem(const TZOrderData& AEntry) {
  const TRect& c = AEntry.CellRect;
  for (int32_t row = c.Top; row <= c.Bottom; ++row)
    for (int32_t col = c.Left; col <= c.Right; ++col) ++GetCell(col, row)->GraphicItemCount;
}

void TGraphicZOrderGrid::StoreItem(const TZOrderData& AEntry) {
  TCustomGraphic& item = *AEntry.GraphicItem;
  const TRect& c = AEntry.CellRect;
  const TPdfRect visible = GetVisibleRect(item);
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
      cell.GraphicItems[at] = &item;
      cell.GraphicItemInGrid[at] = true;
      cell.GraphicItemDimRect[at] = visible;
      cell.GraphicItemZOrder[at] = item.GetZOrder();
      ++cell.GraphicItemIndex;
    }
}

void TGraphicZOrderGrid::FillCellCount(size_t AFirst, size_t AEnd) {
  if (IsEmpty()) return;
  for (size_t i = AFirst; i < AEnd; ++i) CountItem(FZOrderArray[i]);
}

void TGraphicZOrderGrid::FillGroupsCellCount(size_t AFirst, size_t AEnd) {
  if (IsEmpty()) return;
  for (size_t i = AFirst; i < AEnd; ++i)
    if (!GridLeavesOut(*static_cast<TPdfCustomGroupRegion*>(FZOrderArray[i].GraphicItem))) CountItem(FZOrderArray[i]);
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

void TGraphicZOrderGrid::FillGrid(size_t AFirst, size_t AEnd) {
  if (IsEmpty()) return;
  for (size_t i = AFirst; i < AEnd; ++i) StoreItem(FZOrderArray[i]);
}

void TGraphicZOrderGrid::FillGroupsToGrid(size_t AFirst, size_t AEnd) {
  if (IsEmpty()) return;
  for (size_t i = AFirst; i < AEnd; ++i)
    if (!GridLeavesOut(*static_cast<TPdfCustomGroupRegion*>(FZOrderArray[i].GraphicItem))) StoreItem(FZOrderArray[i]);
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
  FZOrderArraySorted = false;
  FZOrderArray.reserve(Chars.FList.size() + Paths.FList.size() + Groups.FList.size() + Images.FList.size());
  for (TCustomGraphicList* list : {&Chars, &Paths, static_cast<TCustomGraphicList*>(&Groups), &Images})
    for (TCustomGraphic* item : list->FList) FZOrderArray.push_back({item, GetCellRectByDimRect(item->GetDimRect())});
}

void TGraphicZOrderGrid::SortZOrderArray() {
  if (FZOrderArraySorted) return;
  FZOrderArraySorted = true;
  std::vector<TZOrderData*> sorted;
  sorted.reserve(FZOrderArray.size());
  for (TZOrderData& entry : FZOrderArray) sorted.push_back(&entry);
  SortItemsByIntegerKey(sorted, 0, static_cast<int32_t>(sorted.size()) - 1,
                        [](TZOrderData* entry) { return entry->GraphicItem->GetZOrder(); });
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
  TLayerIndex layers(*this);
  bool stopped = false;
  for (size_t index = 0; index < FZOrderArray.size(); ++index) {
    TZOrderData& entry = FZOrderArray[index];
    entry.Layer = layers.LayerOf(entry);
    layers.Assign(entry.GraphicItem, entry.Layer);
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

// The z-order array is filled first, so that every item's cells are computed once; the counting and
// filing steps then walk its entries list by list, in the order of the lists.
void TGraphicZOrderGrid::Build(TCustomGraphicList& Chars, TCustomGraphicList& Paths, TPdfGroupList& Groups,
                               TCustomGraphicList& Images) {
  InitGrid();
  FillZOrderArray(Chars, Paths, Groups, Images);
  // Where the groups and the images begin in the array.
  const size_t groups = Chars.FList.size() + Paths.FList.size(), images = groups + Groups.FList.size();
  const size_t end = FZOrderArray.size();
  FillCellCount(0, groups);
  FillGroupsCellCount(groups, images);
  FillCellCount(images, end);
  CreateArrays();
  FillGrid(0, groups);
  FillGroupsToGrid(groups, images);
  FillGrid(images, end);
  ComputeGridMinAndMaxZorder();
  SortZOrderArray();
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
