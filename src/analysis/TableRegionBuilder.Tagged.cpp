#include <algorithm>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.SegmentBuilder.Tagged.h"
#include "analysis/NotATable.h"
#include "analysis/TableRegionBuilder.h"
#include "graphic/Graphic.PathList.h"
#include "analysis/Graphic.Segment.h"
#include "graphic/Graphic.PageStructTree.h"

namespace vl {
namespace {

// A producer may tag a row's cells in another order than they stand on the page (cells of hidden or
// moved columns): the grid follows their places, or cells would end before they begin. Cells that
// start at one place (closer than the table's columns tell apart) are one cell: the grid has one
// column for them.
void OrderCellsByPlace(TTableRow& ARow) {
  std::stable_sort(ARow.FCellList.begin(), ARow.FCellList.end(), [](const auto& a, const auto& b) {
    return a->FContent->GetDimRect().Left < b->FContent->GetDimRect().Left;
  });
  std::vector<std::unique_ptr<TTableCell>> cells;
  for (auto& cell : ARow.FCellList) {
    if (!cells.empty() &&
        cell->FContent->GetDimRect().Left - cells.back()->FContent->GetDimRect().Left < kSameTableEdge) {
      for (TCustomGraphic* item : cell->FContent->FList) cells.back()->AddGraphic(item);
      cell->FContent->FList.clear();
      continue;
    }
    cells.push_back(std::move(cell));
  }
  ARow.FCellList = std::move(cells);
  for (size_t j = 0; j < ARow.FCellList.size(); ++j) ARow.FCellList[j]->FCellIndex = static_cast<int32_t>(j);
}

bool IsRowGroup(TStructElementType AType) {
  return AType == TStructElementType::setTableHeaderRowGroup || AType == TStructElementType::setTableBodyRowGroup ||
         AType == TStructElementType::setTableFooterRowGroup;
}

// Whether a row element stands below the element.
bool HoldsRowElement(TCustomPageStructElement* AElement) {
  for (int32_t k = 0; k < AElement->GetCount(); ++k) {
    auto* child = dynamic_cast<TPageStructElement*>(AElement->GetElement(k));
    if (child && (child->GetStructureType() == TStructElementType::setTableRow || HoldsRowElement(child))) return true;
  }
  return false;
}

}  // namespace

void TPdfTableRegionBuilder::BuildTableTagged() {
  FTaggedRect = TPdfRect{2147483647.0, 2147483647.0, -2147483647.0, -2147483647.0};
  FTaggedItems.clear();
  FContentIds.Clear();
  FTable = std::make_unique<TTableElement>();
  TPageStructElement* element = static_cast<TPdfTaggedSegment*>(FSegment)->FStructElement;
  for (int32_t k = 0; k < element->GetCount(); ++k) RecBuildTable(element->GetElement(k));
  if (!FTable->FRowList.empty()) {
    for (auto& row : FTable->FRowList) OrderCellsByPlace(*row);
    SetTableGridPositions();
    FTable->FColumns->Initialize();
    NormalizeTable();
    if (FTable->FColumns->GetCount() > 0 && !IsNotATable(*FTable)) {
      FRegion->Add(FTable.release());
      return;
    }
  }
  // The words of a discarded table go to the text blocks instead of vanishing.
  for (TCustomGraphic* item : FTaggedItems) item->FRegionAssigned = false;
  FTable.reset();
}

void TPdfTableRegionBuilder::RecBuildTable(TCustomPageStructElement* AElement) {
  auto* element = dynamic_cast<TPageStructElement*>(AElement);
  if (!element) return;
  const TStructElementType type = element->GetStructureType();
  // A header, body or footer group is one row only where it holds cells without rows: the rows of a
  // group stay rows, or their cells would crowd one row over columns it does not have.
  if (type == TStructElementType::setTableRow || (IsRowGroup(type) && !HoldsRowElement(element))) {
    auto row = std::make_unique<TTableRow>(FTable.get(), 0);
    if (RecBuildRows(element, *row)) FTable->AddRow(std::move(row));
    return;
  }
  for (int32_t k = 0; k < element->GetCount(); ++k) RecBuildTable(element->GetElement(k));
}

bool TPdfTableRegionBuilder::RecBuildRows(TCustomPageStructElement* AElement, TTableRow& ARow) {
  auto* element = dynamic_cast<TPageStructElement*>(AElement);
  if (!element) return false;
  const TStructElementType type = element->GetStructureType();
  if (type == TStructElementType::setTableHeaderCell || type == TStructElementType::setTableDataCell) {
    auto cell = std::make_unique<TTableCell>(&ARow);
    RecBuildCells(element, *cell);
    if (cell->FContent->GetCount() == 0) return false;
    ARow.AddCell(std::move(cell));
    return true;
  }
  bool any = false;
  for (int32_t k = 0; k < element->GetCount(); ++k) any = RecBuildRows(element->GetElement(k), ARow) || any;
  return any;
}

void TPdfTableRegionBuilder::RecBuildCells(TCustomPageStructElement* AElement, TTableCell& ACell) {
  auto* element = dynamic_cast<TPageStructElement*>(AElement);
  if (!element) return;
  if (element->FMarkedContentID != -1) {
    for (TCustomGraphic* item : ItemsWithContentId(*FSegment, element->FMarkedContentID, FContentIds)) {
      item->FRegionAssigned = true;
      FTaggedItems.push_back(item);
      std::unique_ptr<TCustomGraphic> clone = item->Clone();
      const TPdfRect r = clone->GetDimRect();
      FTaggedRect.Left = std::min(FTaggedRect.Left, r.Left);
      FTaggedRect.Top = std::min(FTaggedRect.Top, r.Top);
      FTaggedRect.Right = std::max(FTaggedRect.Right, r.Right);
      FTaggedRect.Bottom = std::max(FTaggedRect.Bottom, r.Bottom);
      ACell.AddGraphic(clone.release());
    }
  }
  for (int32_t k = 0; k < element->GetCount(); ++k) RecBuildCells(element->GetElement(k), ACell);
}

void TPdfTableRegionBuilder::SetTableGridPositions() {
  if (FTable->FRowList.empty()) return;
  const TPdfRect& u = FTaggedRect;
  float r = static_cast<float>(u.Top);
  TTableRow* previousRow = FTable->FRowList.front().get();
  for (size_t i = 0; i < FTable->FRowList.size(); ++i) {
    TTableRow& row = *FTable->FRowList[i];
    if (row.FCellList.empty()) continue;
    float x = static_cast<float>(u.Left);
    TPdfRect box{2147483647.0, 2147483647.0, -2147483647.0, -2147483647.0};
    TTableCell* previousCell = row.FCellList.front().get();
    for (size_t j = 0; j < row.FCellList.size(); ++j) {
      TTableCell& cell = *row.FCellList[j];
      const TPdfRect c = cell.FContent->GetDimRect();
      box = UnionPdfRect(box, c);
      if (j > 0) {
        x = static_cast<float>(c.Left);
        previousCell->FCellWidth = x - previousCell->FCellLeft;
      }
      cell.FCellLeft = x;
      previousCell = &cell;
    }
    TTableCell& last = *row.FCellList.back();
    last.FCellWidth = static_cast<float>(u.Right) - last.FCellLeft;
    if (i > 0) {
      r = static_cast<float>(box.Top);
      previousRow->FRowHeight = r - previousRow->FRowTop;
    }
    row.FRowTop = r;
    previousRow = &row;
  }
  TTableRow& lastRow = *FTable->FRowList.back();
  lastRow.FRowHeight = static_cast<float>(u.Bottom) - lastRow.FRowTop;
}

}  // namespace vl
