#pragma once
// The region builder of table segments: tables of tagged documents built from their structure
// elements, normalised with their cell fills folded into backgrounds; whatever no table takes
// becomes ordinary text blocks.
#include <cstdint>
#include <memory>

#include "analysis/RegionBuilder.h"
#include "analysis/TableLineBuilder.h"
#include "graphic/TableRegion.h"

namespace vl {

class TCustomPageStructElement;

class TPdfTableRegionBuilder : public TPdfNormalRegionBuilder {
 public:
  using TPdfNormalRegionBuilder::TPdfNormalRegionBuilder;
  ~TPdfTableRegionBuilder() override;

  static void CalcVirtualPositions(TTableLines& Lines);
  // The space between the line at Pos and the next one.
  static void GetMinDimensions(const TTableLines& Lines, float& Pos, float& Size);
  bool CalcColumnsInRow(const TTableRow& Row, TTableLines& Lines) const;
  void NormalizeTable();
  void NormalizeCellFillsToBackground();

  TTableLines FColLines;
  TTableLines FRowLines;
  std::unique_ptr<TTableElement> FTable;
  TPdfRect FBorderRect;
  TTableCell* FBorderCell = nullptr;
  bool FHasBackgroundFill = false;

 protected:
  void DoExecute() override;

 private:
  void BuildTableTagged();
  void RecBuildTable(TCustomPageStructElement* AElement);
  bool RecBuildRows(TCustomPageStructElement* AElement, TTableRow& ARow);
  void RecBuildCells(TCustomPageStructElement* AElement, TTableCell& ACell);
  void SetTableGridPositions();
  bool CellHasBackground(TTableCell& ACell, TColor& AColor);
  bool FillRectIsCellBackground(const TPdfRect& A, TColor C, TTableCell& ACell);
  bool SizeOverCellBorder(TBorderAnchor Anchor);

  TPdfRect FTaggedRect;
  std::vector<TCustomGraphic*> FTaggedItems;  // not owned: the items taken into cells
};

}  // namespace vl
