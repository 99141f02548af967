#pragma once
// A coarse grid of one-inch cells over the page and an array of all items in drawing order,
// peeled into stacking layers: they answer which items lie near a rectangle and whether something
// was drawn between two items. Built for one preprocessing step and freed after it.
// Nothing of the preprocessing reads the layers, so `Build` only sorts the array as the peeling
// does; `ComputeLayer` peels on request, before any text has been removed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphic/Graphic.Elements.h"
#include "platform/PdfProgress.h"

namespace vl {

class TPdfTextList;
class TPdfGroupList;

struct TGridData {
  std::vector<TCustomGraphic*> GraphicItems;
  std::vector<bool> GraphicItemInGrid;
  std::vector<TPdfRect> GraphicItemDimRect;
  std::vector<int32_t> GraphicItemZOrder;
  int32_t GraphicItemIndex = 0;
  int32_t GraphicItemCount = 0;
  int32_t MinZorder = -1;
  int32_t MaxZorder = -1;
  bool HasItems = false;
};

struct TZOrderData {
  TCustomGraphic* GraphicItem = nullptr;
  TRect CellRect;  // columns Left..Right and rows Top..Bottom of the cells the item touches
  int32_t Layer = -1;
  bool IsRemoved = false;
};

class TGraphicZOrderGrid {
 public:
  static constexpr double CellSize = 72.0;

  TGraphicZOrderGrid(const TPdfRect& APageRect, std::shared_ptr<IPdfProgress> AProgress);
  // A page rectangle that gives less than one column or row has no grid.
  bool IsEmpty() const { return FCols <= 0 || FRows <= 0; }

  void InitGrid();
  // The counting and filing steps walk the entries AFirst .. AEnd - 1 of the z-order array.
  void FillCellCount(size_t AFirst, size_t AEnd);
  void FillGroupsCellCount(size_t AFirst, size_t AEnd);
  void CreateArrays();
  void FillGrid(size_t AFirst, size_t AEnd);
  void FillGroupsToGrid(size_t AFirst, size_t AEnd);
  void ComputeGridMinAndMaxZorder();
  void FillZOrderArray(TCustomGraphicList& Chars, TCustomGraphicList& Paths, TPdfGroupList& Groups,
                       TCustomGraphicList& Images);
  // Sorts the array by z-order once; the peeling and the later steps walk it in that order.
  void SortZOrderArray();
  void ComputeLayer();
  void SetInGridFlag();
  // All steps in their order, the peeling left out.
  void Build(TCustomGraphicList& Chars, TCustomGraphicList& Paths, TPdfGroupList& Groups,
             TCustomGraphicList& Images);

  bool IsOverlappingItemBetween(TCustomGraphic* A, TCustomGraphic* B, const TRect& CellRect);
  // Drops the removed texts from the array and deletes them from Chars.
  void RefreshZorderArray(TPdfTextList& Chars);

  TRect GetCellRectByDimRect(const TPdfRect& R) const;
  static TPdfRect GetVisibleRect(TCustomGraphic& Item);
  // Nil outside the grid.
  TGridData* GetCell(int32_t Col, int32_t Row);

  int32_t FCols = 0;
  int32_t FRows = 0;
  std::vector<TGridData> FGrid;
  std::vector<TZOrderData> FZOrderArray;

 private:
  void ComputeCellMinAndMaxZorder(TGridData& Cell);
  void CountItem(const TZOrderData& AEntry);
  void StoreItem(const TZOrderData& AEntry);

  std::shared_ptr<IPdfProgress> FProgress;
  bool FZOrderArraySorted = false;
};

}  // namespace vl
