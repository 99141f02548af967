#include "analysis/TableRegionBuilder.h"

#include <algorithm>
#include <cmath>

#include "analysis/Graphic.Page.h"
#include "graphic/Graphic.PathList.h"
#include "analysis/Graphic.Segment.h"
#include "graphic/Graphic.TextList.h"

namespace vl {

TPdfTableRegionBuilder::~TPdfTableRegionBuilder() = default;

void TPdfTableRegionBuilder::DoExecute() {
  if (!FSegment || FSegment->GetCount() == 0) return;
  if (FSegment->FBase == TSegmentBase::sbTagged) {
    auto* tagged = static_cast<TPdfTaggedSegment*>(FSegment);
    if (tagged->FStructElement && tagged->FStructElement->GetStructureType() == TStructElementType::setTable &&
        FPage.GetOutputFormat() != TPdfOutputFormat::ofPdf)
      BuildTableTagged();
  }
  if (!Aborted()) TPdfNormalRegionBuilder::DoExecute();
}

void TPdfTableRegionBuilder::CalcVirtualPositions(TTableLines& Lines) {
  for (TTableLine& l : Lines) l.VirtualPos = l.MinPos + (l.MaxPos - l.MinPos) / 2;
  for (size_t i = 0; i < Lines.size(); ++i)
    Lines[i].VirtualSize =
        i + 1 < Lines.size() ? Lines[i + 1].VirtualPos - Lines[i].VirtualPos : Lines[i].MaxPos - Lines[i].MinPos;
}

void TPdfTableRegionBuilder::GetMinDimensions(const TTableLines& Lines, float& Pos, float& Size) {
  for (size_t i = 0; i < Lines.size(); ++i) {
    const TTableLine& l = Lines[i];
    if (l.VirtualPos != Pos) continue;
    Pos = l.MaxPos;
    if (l.VirtualSize != Size) return;
    if (i + 1 < Lines.size()) {
      Size = Lines[i + 1].MinPos - Pos;
    } else {
      Pos = l.MinPos;
      Size = l.MaxPos - l.MinPos;
    }
    return;
  }
}

bool TPdfTableRegionBuilder::CalcColumnsInRow(const TTableRow& Row, TTableLines& Lines) const {
  float top = Row.FRowTop, height = Row.FRowHeight;
  GetMinDimensions(FRowLines, top, height);
  if (height <= 0) return false;
  Lines.clear();
  for (const TTableLine& c : FColLines)
    if ((std::min(c.ValueTo, top + height) - std::max(c.ValueFrom, top)) / height > 0.9f) Lines.push_back(c);
  CalcVirtualPositions(Lines);
  return !Lines.empty();
}

bool TPdfTableRegionBuilder::SizeOverCellBorder(TBorderAnchor Anchor) {
  const TPdfRect& b = FBorderRect;
  const TTableCell& c = *FBorderCell;
  const TTableRow& row = *c.FParentRow;
  if (Anchor == TBorderAnchor::baTop || Anchor == TBorderAnchor::baBottom) {
    TTableLines lines;
    CalcColumnsInRow(row, lines);
    float left = c.FCellLeft, width = c.FCellWidth;
    GetMinDimensions(lines, left, width);
    return width > 0 && (std::min(b.Right, static_cast<double>(left + width)) - std::max(b.Left, static_cast<double>(left))) /
                                width > 0.9;
  }
  float top = row.FRowTop, height = row.FRowHeight;
  GetMinDimensions(FRowLines, top, height);
  if (height == 0) return false;
  return (std::min(b.Bottom, static_cast<double>(top + height)) - std::max(b.Top, static_cast<double>(top))) / height > 0.9;
}

bool TPdfTableRegionBuilder::FillRectIsCellBackground(const TPdfRect& A, TColor C, TTableCell& ACell) {
  if (IsZeroRect(A)) return false;
  if (!FHasBackgroundFill && AreSimilarColors(C, 0xFFFFFF)) return true;
  const double t = 0.5 * FPage.GetScaleX();
  FBorderRect = TPdfRect{A.Left - t, A.Top - t, A.Right + t, A.Bottom + t};
  FBorderCell = &ACell;
  return SizeOverCellBorder(TBorderAnchor::baTop) && SizeOverCellBorder(TBorderAnchor::baLeft) &&
         SizeOverCellBorder(TBorderAnchor::baRight) && SizeOverCellBorder(TBorderAnchor::baBottom);
}

bool TPdfTableRegionBuilder::CellHasBackground(TTableCell& ACell, TColor& AColor) {
  TPdfRect a{};
  TCellContent& content = *ACell.FContent;
  content.SortGraphicType(TGraphicType::gtPath);
  for (TCustomGraphic* item : content.FList) {
    if (item->FGraphicType != TGraphicType::gtPath) return FillRectIsCellBackground(a, AColor, ACell);
    auto* path = static_cast<TPdfPath*>(item);
    const TVisualForm form = path->GetVisualForm();
    if (path->FPathType == TPathType::ptStroke || (form != TVisualForm::vfRect && form != TVisualForm::vfPolyLine) ||
        path->GetDiameter() < 4)
      continue;
    const TColor fill = path->FFill.FColor.RGB;
    if (IsZeroRect(a)) {
      a = path->GetDimRect();
      AColor = fill;
    } else if (fill == AColor) {
      a = UnionPdfRect(a, path->GetDimRect());
    } else {
      if (FillRectIsCellBackground(a, AColor, ACell)) return true;
      a = path->GetDimRect();
      AColor = fill;
    }
  }
  return FillRectIsCellBackground(a, AColor, ACell);
}

void TPdfTableRegionBuilder::NormalizeCellFillsToBackground() {
  for (auto& row : FTable->FRowList)
    for (auto& cell : row->FCellList) {
      TColor colour = 0;
      if (!CellHasBackground(*cell, colour)) continue;
      cell->SetBackgroundColor(colour);
      TCellContent& content = *cell->FContent;
      for (int32_t i = content.GetCount() - 1; i >= 0; --i) {
        TCustomGraphic* item = content.GetList(i);
        if (item->FGraphicType == TGraphicType::gtPath && static_cast<TPdfPath*>(item)->FFill.FColor.RGB == colour &&
            static_cast<TPdfPath*>(item)->FPathType != TPathType::ptStroke)
          content.DeleteItem(i);
      }
    }
}

void TPdfTableRegionBuilder::NormalizeTable() {
  if (Aborted()) return;
  const TPdfOutputFormat format = FPage.GetOutputFormat();
  if (format != TPdfOutputFormat::ofXLS && format != TPdfOutputFormat::ofExcel) FTable->NormalizeBorders();
  FTable->NormalizeGrid();
  NormalizeCellFillsToBackground();
  FTable->ConcatCellTexts(FPage.GetGraphicObjects()->FTextList->FPageRotation, FPage.GetScaleY());
  FTable->SetAlignment();
  FTable->NormalizeMargin();
  for (auto& row : FTable->FRowList)
    for (auto& cell : row->FCellList) cell->FContent->SortZOrder();
}

}  // namespace vl
