#pragma once
// The objects placed on the current sheet before they are written: a page item with its rectangle in
// cells, and the list of them by z-order. A new object that overlaps a placed text or table is trimmed
// by the rows or columns it only grazes; two texts that still overlap share the same cells.
#include <cstdint>
#include <memory>
#include <vector>

#include "Adapter.Spreadsheet.h"
#include "platform/ExportTypes.h"

namespace vl::excel {

bool ExcelRectsOverlap(const TExcelRect& A, const TExcelRect& B);

// Drops a text's first or last row or column where it reaches less than AThreshold into it.
void ReduceTextRange(TExcelRange& ARange, float AThreshold);

class TExcelGraphic {
 public:
  TExcelGraphic(const TExcelRect& AExcelRect, const TPdfRect& AGraphicRect, TGraphicType AGraphicType, int32_t AZOrder);

  // Trims this new object against a placed one; true when no overlap remains.
  bool ResolveConflict(TExcelGraphic& AConflictGraphic);

  const TExcelRect& GetExcelRect() const { return FExcelRect; }
  int32_t GetZOrder() const { return FZOrder; }
  TGraphicType GetGraphicType() const { return FGraphicType; }
  const TPdfRect& GetGraphicRect() const { return FGraphicRect; }
  bool GetIsOverlapRelevant() const { return FIsOverlapRelevant; }
  void SetIsOverlapRelevant(bool Value) { FIsOverlapRelevant = Value; }
  bool GetIsSharingCell() const { return FIsSharingCell; }

 private:
  bool IsText() const { return FGraphicType == TGraphicType::gtText; }
  void ResolveTextConflict(TExcelRect& AOther);

  TExcelRect FExcelRect;
  int32_t FZOrder = 0;
  TGraphicType FGraphicType = TGraphicType::gtNone;
  TPdfRect FGraphicRect;
  bool FIsOverlapRelevant = true;
  bool FIsSharingCell = false;
};

class TExcelGraphicList {
 public:
  void Clear() {
    FList.clear();
    FConflicting.clear();
  }
  void Add(std::unique_ptr<TExcelGraphic> AItem);
  void DeleteItem(int32_t AIndex);
  void DeleteItem(const TExcelGraphic* AObj);
  // Ascending z-order; GetItemByZOrder needs it after every addition.
  void SortZOrder();
  TExcelGraphic* GetItemByZOrder(int32_t AZOrder) const;
  // The first overlap-relevant object, neither path nor image, from AIndex on (counted among those
  // objects, in list order) whose cells meet ARect; AIndex becomes its place, or their count when there
  // is none. They are kept apart, so that a page of many shapes is not scanned again for every shape.
  TExcelGraphic* ConflictWithOverlap(const TExcelRect& ARect, int32_t& AIndex);
  TExcelGraphic* GetItem(int32_t AIndex) const;
  int32_t Count() const { return static_cast<int32_t>(FList.size()); }

 private:
  static bool MayConflict(const TExcelGraphic& AItem);
  void CollectConflicting();

  std::vector<std::unique_ptr<TExcelGraphic>> FList;
  std::vector<TExcelGraphic*> FConflicting;  // neither paths nor images, in list order
  bool FConflictingStale = false;
};

}  // namespace vl::excel
