#pragma once
// The region builder of table segments. An untagged segment gets a grid of row and column lines
// from its paths and the alignment of its texts; the grid is checked against the segment's
// graphics, cut into tables, every graphic is placed into its cell, ruling paths become cell
// borders and fills cell backgrounds. Tables of tagged documents are built from their structure
// elements; for PDF output the table area becomes a table group. Whatever no table takes becomes
// ordinary text blocks.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "analysis/NotATable.h"
#include "analysis/RegionBuilder.h"
#include "analysis/TableLineBuilder.h"
#include "graphic/Graphic.MarkedContent.h"
#include "graphic/Graphic.Path.h"
#include "graphic/TableRegion.h"

namespace vl {

class TCustomPageStructElement;
class TPdfPathList;

// The first line at each virtual position of a set of lines, so that the lines of large tables are
// found again without a walk over all of them. It answers for the lines it was built from (the same
// storage and count) until they change; for any other lines Find walks them.
class TTableLineIndex {
 public:
  void Build(const TTableLines& ALines);
  void Clear();
  // The first line whose VirtualPos equals APos and, when ASize is given, whose VirtualSize equals
  // it too; -1 without one.
  int32_t Find(const TTableLines& ALines, float APos, const float* ASize = nullptr) const;

 private:
  std::vector<std::pair<float, int32_t>> FEntries;  // by position, then by line
  const TTableLine* FData = nullptr;
  size_t FSize = 0;
};

class TPdfTableRegionBuilder : public TPdfNormalRegionBuilder {
 public:
  using TPdfNormalRegionBuilder::TPdfNormalRegionBuilder;
  ~TPdfTableRegionBuilder() override;

  static void CalcVirtualPositions(TTableLines& Lines);
  // The space between the line at Pos and the next one.
  static void GetMinDimensions(const TTableLines& Lines, float& Pos, float& Size,
                               const TTableLineIndex* Index = nullptr);
  // From the near edge of the line at Pos to the far edge of the next one.
  static void GetMaxDimensions(const TTableLines& Lines, float& Pos, float& Size,
                               const TTableLineIndex* Index = nullptr);
  // The near edge of the line after the one at Pos and Size; Pos + Size without such a line.
  static float GetNextLinePos(const TTableLines& Lines, float Pos, float Size, const TTableLineIndex* Index = nullptr);
  float GetNextRowTop(const TTableRow& Row) const {
    return GetNextLinePos(FRowLines, Row.FRowTop, Row.FRowHeight, &FRowIndex);
  }
  static float GetNextCellLeft(const TTableCell& Cell, const TTableLines& Lines) {
    return GetNextLinePos(Lines, Cell.FCellLeft, Cell.FCellWidth);
  }
  bool CalcColumnsInRow(const TTableRow& Row, TTableLines& Lines) const;
  // The column lines of CalcColumnsInRow, kept per row while a table's cells are filled and
  // normalised, when neither the rows nor the column lines change; empty when there are none.
  const TTableLines& ColumnsInRow(const TTableRow& Row) const;
  // As CalcColumnsInRow; lines whose middles lie less than 0.5 apart are merged for the whole segment.
  bool CalcMergedColumnsInRow(const TTableRow& Row, TTableLines& Lines);
  // The rectangle by which an item is placed into the grid.
  TPdfRect GetGraphicDimRect(TCustomGraphic& Item) const;
  // A character counts inside when more than one character width of it lies within R and its base line
  // does.
  static bool TextInRect(TPdfText* Text, const TPdfRect& R);
  // One table from the top of the row lines; AStop is the row line where it ends.
  bool CreateTable(int32_t& AStop);
  void NormalizeTable();
  void NormalizeCellFillsToBackground();

  // Placing graphics into cells, borders and backgrounds (TableRegionBuilder.Cells.cpp).
  void FillCells();
  // The cell of the row that the item falls into, ARow set; a text beside its row's cells goes into
  // the first or the last. -1 where none.
  int32_t CellOf(const TCustomGraphic& AItem, const TPdfRect& ARect, int32_t& ARow) const;
  // The texts that the cells would hold.
  TTableCellTexts CellTexts();
  int32_t QuickFindTableRow(const TPdfRect& R) const;
  int32_t QuickFindTableCell(int32_t Row, const TPdfRect& R) const;
  bool PathIsBorderOrBackground(TPdfPath* Path);
  bool IsCellBorder(TBorderAnchor Anchor);
  bool SizeOverCellBorder(TBorderAnchor Anchor);

  TTableLines FColLines;
  TTableLines FRowLines;
  TTableLineIndex FRowIndex;  // of FRowLines while their tables are built
  mutable std::unordered_map<const TTableRow*, TTableLines> FRowColumns;  // of ColumnsInRow
  std::unique_ptr<TTableElement> FTable;
  TPdfPath* FBorderPath = nullptr;  // the candidate border; none while fills are tested
  TVisualForm FBorderForm = TVisualForm::vfUnknown;  // the form the candidate is treated as
  TPdfRect FBorderRect;
  TTableCell* FBorderCell = nullptr;
  bool FHasBackgroundFill = false;
  int32_t FAssignedCount = 0;
  // The segment's texts rebuilt from the page's characters, and copies of its paths; owned.
  std::unique_ptr<TPdfTextList> FTableTexts;
  std::unique_ptr<TPdfPathList> FSegmentPaths;

 protected:
  void DoExecute() override;

 private:
  // The grid of an untagged segment.
  bool CanBuildTableGrid();
  bool ExtractBackgroundGraphics(const TPdfRect& ARect);
  void CloneSegmentPaths();
  bool CalcTableLines(TCustomGraphicList* AList, bool APaths);
  bool RebuildSegmentTexts();
  void MergeTextsEvent(TCustomGraphic* ACurrent, TCustomGraphic* ANext, bool& CanMerge) const;
  void ReassignFontStyles();
  bool CheckTableGridAgainstGraphics();
  bool GraphicsToGrid(TCustomGraphicList& AList, TGraphicType AType, const TPdfRect& AGrid, int32_t& AOutside);
  bool GridCrossingAccepted(TCustomGraphic& AItem, const TPdfRect& R) const;
  TPdfRect GridRect() const;

  // Tables of the grid.
  void BuildTableRegion();
  void ReplaceTextAndPaths();
  bool TableHasBackground();
  void BuildTableGroup(bool ATagged);

  // Borders (TableRegionBuilder.Cells.cpp).
  bool AsCellBorder(TPdfPath* Path, TBorderAnchor Anchor);
  bool PosOnCellBorder(TBorderAnchor Anchor);
  bool SizeOverCellSide(TBorderAnchor Anchor, const TPdfRect& B);
  void SetPathToCellBorder(TPdfPath* Path, TBorderAnchor Anchor);
  void SetBorderToRowCells(TTableRow& ARow, size_t AFrom, TBorderAnchor Anchor, const TCellBorder& ABorder);
  TTableCell* GetBorderCellOfRow(int32_t ARowIndex);
  bool RectangleAsCellBorders(TPdfPath* Path);
  bool CellHasBackground(TTableCell& ACell, TColor& AColor);
  bool FillRectIsCellBackground(const TPdfRect& A, TColor C, TTableCell& ACell);

  // Tagged tables (TableRegionBuilder.Tagged.cpp).
  void BuildTableTagged();
  void RecBuildTable(TCustomPageStructElement* AElement);
  bool RecBuildRows(TCustomPageStructElement* AElement, TTableRow& ARow);
  void RecBuildCells(TCustomPageStructElement* AElement, TTableCell& ACell);
  void SetTableGridPositions();

  TPdfRect FTaggedRect;
  std::vector<TCustomGraphic*> FTaggedItems;  // not owned: the items taken into cells
  TContentIdMemo FContentIds;
};

}  // namespace vl
