#pragma once
// Turns the column lines of a region list into column regions: the lines are cut into sections,
// the graphics of each section are placed into columns, and the column regions replace them.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "graphic/PageColumn.h"
#include "graphic/ColumnRegions.h"
#include "graphic/Graphic.Elements.h"

namespace vl {

class TColumnRegionProducer {
 public:
  void Initialize(TCustomGraphicList& SourceList, const TPageColumns& SourceCols, TItemSort ATextSort,
                  double AScaleFactor);
  void Execute();

 private:
  using TGraphics = std::vector<TCustomGraphic*>;  // not owned

  void DeleteColsIfOneColumn(TPageColumns& ALines);
  bool IsColBetweenTexts(const TPageColumn& ALine, bool AUprightOnly = false);
  void CollectDimRectGraphicsRec(TCustomGraphicList& AList, const TPdfRect& ARect);
  bool FillSectionCols();
  bool FillSectionList();
  void ReduceCollectorList(const TPdfRect& S);
  bool ExtentSectionCols();
  int32_t GetCongruentSectionColIndex(int32_t AIndex) const;
  bool ReduceSectionCols();
  void AddSectionBorderCols();
  int32_t CreateColumnsItems();
  TColumnItem* ContentToColumn(double ARight, double ALeft, TGraphics& AFirstItems, int32_t& APlaced);
  int32_t InsertToColumnItems(int32_t APlaced);
  int32_t InsertOverlapLeft();
  int32_t InsertOverlapRight();
  int32_t InsertOverlapLeftRight();
  int32_t RemoveColumnTextsByPosition(int32_t APlaced);
  TPdfColumnRegion* BuildSectionColumnRegion();
  void DeleteContentGraphics();
  void DeleteContentGraphicsRec(TCustomGraphicList& AList, const TPdfRect& S, int32_t& ACount);
  void SplitRegionsAroundColumns();

  double FContentScale = 1;
  TItemSort FTextSort = TItemSort::isUnsorted;
  TCustomGraphicList* FContentList = nullptr;  // not owned
  TPageColumns FContentCols;
  TCustomGraphicList FSectionList;  // does not own its graphics
  TPageColumns FSectionCols;
  std::vector<std::unique_ptr<TColumnItem>> FSectionColumnItems;
  std::vector<std::unique_ptr<TPdfColumnRegion>> FColumnRegionList;
  TCustomGraphicList FCollectorList;  // does not own its graphics
};

}  // namespace vl
