/*
 * Places the segment's graphics into the cells of an already built table and turns drawn rules and
 * filled rectangles into cell borders and backgrounds. An item finds its row by its top edge and
 * then its cell by its left edge; a path is tried as a border first and becomes cell content only
 * where that fails. The border tests take no cell or rectangle as arguments: they read the shared
 * FBorderPath, FBorderRect, FBorderForm and FBorderCell, which must be set beforehand and which
 * the walks move from cell to cell. Fills left as content become backgrounds in a later pass over
 * the filled cells.
 */
#include <algorithm>
#include <cmath>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.h"
#include "analysis/TableRegionBuilder.h"
#include "graphic/Graphic.Text.h"

namespace vl {

namespace {

bool TableCellsIsFill(const TPdfPath& Path) {
  return Path.FPathType == TPathType::ptFill || Path.FPathType == TPathType::ptFillStroke;
}

}  // namespace

// Marks an item as assigned as soon as a cell is found for it, so a second pass would skip it.
// Items without a cell stay unmarked in the segment. Most kinds of item enter the cell as a clone,
// and the segment keeps its own object; a group region is handed over itself.
void TPdfTableRegionBuilder::FillCells() {
  FRowColumns.clear();
  // At least 1, so the share reported as progress never divides by zero.
  const int32_t total = std::max(FSegment->GetCount(), 1);
  std::vector<TCustomGraphic*> placedGroups;
  const std::vector<TCustomGraphic*> items = FSegment->FList;
  for (TCustomGraphic* item : items) {
    if (item->FRegionAssigned) continue;
    const TPdfRect r = GetGraphicDimRect(*item);
    int32_t row = -1;
    const int32_t cell = CellOf(*item, r, row);
    if (cell < 0) continue;
    TTableRow& tableRow = *FTable->FRowList[static_cast<size_t>(row)];
    item->FRegionAssigned = true;
    ++FAssignedCount;
    // Progress goes out only at every tenth placed item; a false answer ends the placing, while
    // the groups moved so far are still taken out of the segment below.
    if (FAssignedCount % 10 == 0 &&
        !FProgress->RaiseProgressDetailEvent(static_cast<int32_t>(
            std::nearbyint(100 * std::clamp(static_cast<double>(FAssignedCount) / total, 0.0, 1.0)))))
      break;
    TTableCell& target = *tableRow.FCellList[static_cast<size_t>(cell)];
    if (item->FGraphicType == TGraphicType::gtPath) {
      auto* path = static_cast<TPdfPath*>(item);
      // A path this small is already marked as assigned but goes no further: it gives neither a
      // border nor content.
      if (path->GetDiameter() < 4) continue;
      // The border tests below read these members, so all three must describe the current path
      // before PathIsBorderOrBackground runs; the form is worked out there.
      FBorderPath = path;
      FBorderRect = r;
      FBorderCell = &target;
      if (PathIsBorderOrBackground(path)) continue;
    }
    if (item->FGraphicType == TGraphicType::gtRegion &&
        static_cast<TCustomGraphicRegion*>(item)->FRegionType == TRegionType::rtGroup) {
      // The group object itself moves, without a clone, so it is noted for removal from the
      // segment; otherwise both lists would hold the same object.
      target.AddGraphic(item);
      placedGroups.push_back(item);
    } else {
      target.AddGraphic(item->Clone().release());
    }
  }
  // A group placeholder passes to its cell.
  if (!placedGroups.empty()) {
    // Takes out only the pointers and destroys no group, since the cells now hold them. Doing this
    // after the loop handles the groups in one sweep.
    std::erase_if(FSegment->FList, [&placedGroups](TCustomGraphic* item) {
      return std::find(placedGroups.begin(), placedGroups.end(), item) != placedGroups.end();
    });
    FSegment->ResetListProperties();
  }
}

// Returns the cell index and sets ARow, or returns -1. A text gets a second chance when its row is
// known but no cell takes it: if it still meets the table's width, it goes to the last cell when
// it reaches the right edge, else to the first. In a table from 50 to 500, a text from 480 to 510
// lands in the last cell, while an image there finds none.
int32_t TPdfTableRegionBuilder::CellOf(const TCustomGraphic& AItem, const TPdfRect& ARect, int32_t& ARow) const {
  ARow = QuickFindTableRow(ARect);
  if (ARow < 0) return -1;
  const int32_t cell = QuickFindTableCell(ARow, ARect);
  if (cell >= 0) return cell;
  const TTableRow& row = *FTable->FRowList[static_cast<size_t>(ARow)];
  const TPdfRect table = FTable->GetDimRect();
  if (AItem.FGraphicType != TGraphicType::gtText || row.FCellList.empty() || ARect.Right < table.Left ||
      ARect.Left > table.Right)
    return -1;
  return ARect.Right >= table.Right ? row.GetCellCount() - 1 : 0;
}

// Sorts the texts by row and cell with the same rule as FillCells, but marks and clones nothing:
// the pointers still belong to the segment. Since assigned items are skipped, it finds nothing of
// what FillCells has placed and has to run before it to see those texts.
TTableCellTexts TPdfTableRegionBuilder::CellTexts() {
  TTableCellTexts texts;
  for (const auto& row : FTable->FRowList) texts.emplace_back(row->FCellList.size());
  for (TCustomGraphic* item : FSegment->FList) {
    if (item->FRegionAssigned || item->FGraphicType != TGraphicType::gtText) continue;
    int32_t row = -1;
    const int32_t cell = CellOf(*item, GetGraphicDimRect(*item), row);
    if (cell >= 0) texts[static_cast<size_t>(row)][static_cast<size_t>(cell)].push_back(static_cast<TPdfText*>(item));
  }
  return texts;
}

// Bisects the rows by the item's top edge, using row limits widened by GetMaxDimensions. Row 0 is
// never probed, because the middle index is at least 1; it is simply the result left when the
// search narrows to it. The checks at the end then refuse items that start above the first row or
// end below the last one.
int32_t TPdfTableRegionBuilder::QuickFindTableRow(const TPdfRect& R) const {
  const auto n = static_cast<int32_t>(FTable->FRowList.size());
  if (n == 0) return -1;
  const auto y = static_cast<float>(R.Top);
  int32_t lo = 0, hi = n, result = 0;
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    const TTableRow& row = *FTable->FRowList[static_cast<size_t>(mid)];
    float top = row.FRowTop, height = row.FRowHeight;
    GetMaxDimensions(FRowLines, top, height, &FRowIndex);
    if (y < top) {
      hi = mid;
      continue;
    }
    if (mid == n - 1) {
      result = mid;
      break;
    }
    const float next = GetNextRowTop(row);
    if (y >= next) {
      lo = mid;
      continue;
    }
    // An item that starts in the last fifth of a row and reaches into the next belongs to the
    // next. With a row from 100 to 120 and an item down to 130, a top at 117 leaves 3/20 = 0.15
    // and gives the next row, a top at 115 leaves 0.25 and keeps this one. The index mid + 1
    // exists, as the last row was handled above.
    result = R.Bottom < next || (next - y) / (next - top) > 0.2f ? mid : mid + 1;
    break;
  }
  const TTableRow& found = *FTable->FRowList[static_cast<size_t>(result)];
  float top = found.FRowTop, height = found.FRowHeight;
  GetMaxDimensions(FRowLines, top, height, &FRowIndex);
  if (result == 0 && top > R.Top) return -1;
  if (result == n - 1 && top + height < R.Bottom) return -1;
  return result;
}

// Works like the row search, but on the left edge alone: an item that runs over into the next cell
// stays in the cell where it starts. The last cell takes whatever starts to the right of it, and
// the final check refuses it again if it ends past that cell's widened right edge.
int32_t TPdfTableRegionBuilder::QuickFindTableCell(int32_t Row, const TPdfRect& R) const {
  const TTableRow& row = *FTable->FRowList[static_cast<size_t>(Row)];
  if (row.FCellList.empty()) return -1;
  const TTableLines& lines = ColumnsInRow(row);
  if (lines.empty()) return -1;
  const auto n = static_cast<int32_t>(row.FCellList.size());
  const auto x = static_cast<float>(R.Left);
  int32_t lo = 0, hi = n, result = 0;
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    const TTableCell& cell = *row.FCellList[static_cast<size_t>(mid)];
    float left = cell.FCellLeft, width = cell.FCellWidth;
    GetMaxDimensions(lines, left, width);
    if (x < left) {
      hi = mid;
      continue;
    }
    if (x >= GetNextCellLeft(cell, lines) && mid != n - 1) {
      lo = mid;
      continue;
    }
    result = mid;
    break;
  }
  const TTableCell& found = *row.FCellList[static_cast<size_t>(result)];
  float left = found.FCellLeft, width = found.FCellWidth;
  GetMaxDimensions(lines, left, width);
  if (result == 0 && left > R.Left) return -1;
  if (result == n - 1 && left + width < R.Right) return -1;
  return result;
}

// Tests one side of FBorderCell and, on a match, writes the border. A filled rectangle without a
// stroke still returns true but draws no border, since it only colours the cells; one thinner than
// 4 has become a line form by then and does write borders.
bool TPdfTableRegionBuilder::AsCellBorder(TPdfPath* Path, TBorderAnchor Anchor) {
  if (!IsCellBorder(Anchor)) return false;
  if (!(Path->FPathType == TPathType::ptFill && FBorderForm == TVisualForm::vfRect)) SetPathToCellBorder(Path, Anchor);
  return true;
}

// Returns true when the path is used up and must not become cell content. The walks change
// FBorderCell, so it no longer names the starting cell afterwards.
bool TPdfTableRegionBuilder::PathIsBorderOrBackground(TPdfPath* Path) {
  FBorderForm = Path->GetVisualForm();
  if (FBorderForm == TVisualForm::vfRect) {
    // Rectangles thinner than 4 are treated as rules: one 200 wide and 0.5 high is a horizontal
    // line, one small in both directions a point, which is used up without a border.
    const bool narrow = FBorderRect.Right - FBorderRect.Left < 4, flat = FBorderRect.Bottom - FBorderRect.Top < 4;
    if (narrow && flat)
      FBorderForm = TVisualForm::vfPointLine;
    else if (narrow)
      FBorderForm = TVisualForm::vfVertLine;
    else if (flat)
      FBorderForm = TVisualForm::vfHorzLine;
  }
  bool result = false;
  switch (FBorderForm) {
    case TVisualForm::vfHorzLine: {
      TTableRow& row = *FBorderCell->FParentRow;
      // Follows the rule to the right from the cell where it starts and stops at the first cell it
      // does not border. One matching cell is enough for the path to count as a border.
      for (size_t k = static_cast<size_t>(FBorderCell->FCellIndex); k < row.FCellList.size(); ++k) {
        FBorderCell = row.FCellList[k].get();
        if (!AsCellBorder(Path, TBorderAnchor::baTop) && !AsCellBorder(Path, TBorderAnchor::baBottom)) break;
        result = true;
      }
      return result;
    }
    case TVisualForm::vfVertLine:
      for (TTableCell* cell = FBorderCell; cell;) {
        FBorderCell = cell;
        if (!AsCellBorder(Path, TBorderAnchor::baLeft) && !AsCellBorder(Path, TBorderAnchor::baRight)) break;
        result = true;
        // The next row may be divided differently, so its cell is looked up by position and not by
        // index; a null ends the walk.
        cell = GetBorderCellOfRow(cell->GetRowIndex() + 1);
      }
      return result;
    case TVisualForm::vfPointLine:
      return true;
    case TVisualForm::vfRect:
      return RectangleAsCellBorders(Path);
    default:
      return false;
  }
}

// Follows a rectangle that may span several cells and rows. Its top must lie on the starting
// cell's top; then each row must match on the left, and on the right at some cell further along,
// until a row's bottom matches. Only that last match gives true. Borders and colours written for
// upper rows stay in place when a lower row does not match.
bool TPdfTableRegionBuilder::RectangleAsCellBorders(TPdfPath* Path) {
  if (!AsCellBorder(Path, TBorderAnchor::baTop)) return false;
  bool result = false;
  for (;;) {
    if (!AsCellBorder(Path, TBorderAnchor::baLeft)) return result;
    TTableRow& row = *FBorderCell->FParentRow;
    const size_t first = static_cast<size_t>(FBorderCell->FCellIndex);
    size_t last = first;
    while (!AsCellBorder(Path, TBorderAnchor::baRight)) {
      if (++last >= row.FCellList.size()) return result;
      FBorderCell = row.FCellList[last].get();
    }
    // The search for the right side moved FBorderCell, so it goes back to the first cell, where
    // the bottom is tested and from which the next row is taken.
    FBorderCell = row.FCellList[first].get();
    result = AsCellBorder(Path, TBorderAnchor::baBottom);
    // Only rows the rectangle covers down to their lower edge get its colour: either its bottom
    // matched here or it reaches below the row.
    if ((result || row.FRowTop + row.FRowHeight < FBorderRect.Bottom) && TableCellsIsFill(*Path))
      for (size_t k = first; k <= last; ++k) row.FCellList[k]->SetBackgroundColor(Path->FFill.FColor.RGB);
    if (result) return true;
    TTableCell* next = GetBorderCellOfRow(row.FRowIndex + 1);
    if (!next) return result;
    FBorderCell = next;
  }
}

bool TPdfTableRegionBuilder::IsCellBorder(TBorderAnchor Anchor) {
  return PosOnCellBorder(Anchor) && SizeOverCellBorder(Anchor);
}

// Checks position only, not length. The top and left bands lie evenly around the cell's own edge:
// with a row top of 100 and a widened top of 99, a rectangle top from 99 to 101.01 matches. The
// bottom and right bands run from the start of the next row or cell to the widened end of this
// one.
bool TPdfTableRegionBuilder::PosOnCellBorder(TBorderAnchor Anchor) {
  const TPdfRect& b = FBorderRect;
  const TTableCell& c = *FBorderCell;
  const TTableRow& row = *c.FParentRow;
  if (Anchor == TBorderAnchor::baTop || Anchor == TBorderAnchor::baBottom) {
    float top = row.FRowTop, height = row.FRowHeight;
    GetMaxDimensions(FRowLines, top, height, &FRowIndex);
    if (Anchor == TBorderAnchor::baTop) return top <= b.Top && b.Top - 0.01 <= row.FRowTop + (row.FRowTop - top);
    return GetNextRowTop(row) <= b.Bottom && b.Bottom <= top + height;
  }
  const TTableLines& lines = ColumnsInRow(row);
  float left = c.FCellLeft, width = c.FCellWidth;
  GetMaxDimensions(lines, left, width);
  if (Anchor == TBorderAnchor::baLeft) return b.Left + 0.01 >= left && b.Left - 0.01 <= c.FCellLeft + (c.FCellLeft - left);
  return b.Right + 0.01 >= GetNextCellLeft(c, lines) && b.Right - 0.01 <= left + width;
}

// Checks length only: B must cover more than 90% of the side, measured on the narrowed cell so
// that line thickness does not count. On a side from 100 to 200, a rule starting at 105 and
// running past 200 covers 0.95 and passes; starting at 110 it covers exactly 0.9 and fails. A side
// without extent never passes.
bool TPdfTableRegionBuilder::SizeOverCellSide(TBorderAnchor Anchor, const TPdfRect& B) {
  const TTableCell& c = *FBorderCell;
  const TTableRow& row = *c.FParentRow;
  if (Anchor == TBorderAnchor::baTop || Anchor == TBorderAnchor::baBottom) {
    const TTableLines& lines = ColumnsInRow(row);
    float left = c.FCellLeft, width = c.FCellWidth;
    GetMinDimensions(lines, left, width);
    return width > 0 && (std::min(B.Right, static_cast<double>(left + width)) - std::max(B.Left, static_cast<double>(left))) /
                                width > 0.9;
  }
  float top = row.FRowTop, height = row.FRowHeight;
  GetMinDimensions(FRowLines, top, height, &FRowIndex);
  if (height == 0) return false;
  return (std::min(B.Bottom, static_cast<double>(top + height)) - std::max(B.Top, static_cast<double>(top))) / height > 0.9;
}

// The extra tolerance is only for vertical rules tested on left or right sides. With a first row
// from 100 to 108, a rule from 101 to 108 covers 0.875 and fails at first, then passes once its
// top is taken as 100. In a table of one row only the top is extended.
bool TPdfTableRegionBuilder::SizeOverCellBorder(TBorderAnchor Anchor) {
  if (SizeOverCellSide(Anchor, FBorderRect)) return true;
  const bool sideways = Anchor == TBorderAnchor::baLeft || Anchor == TBorderAnchor::baRight;
  if (!sideways || !FBorderPath || FBorderForm != TVisualForm::vfVertLine) return false;
  // A rule in the first or last row may stop 1 short of the table's outer line.
  const int32_t rowIndex = FBorderCell->GetRowIndex();
  TPdfRect b = FBorderRect;
  if (rowIndex == 0)
    b.Top -= 1;
  else if (rowIndex == static_cast<int32_t>(FTable->FRowList.size()) - 1)
    b.Bottom += 1;
  else
    return false;
  return SizeOverCellSide(Anchor, b);
}

// Copies a border to the cells from AFrom on whose side the current rectangle covers. Position is
// not tested again, as the caller has already matched the row's edge. FBorderCell is swapped
// because the size test reads it, and restored because the callers' walks go on from it.
void TPdfTableRegionBuilder::SetBorderToRowCells(TTableRow& ARow, size_t AFrom, TBorderAnchor Anchor,
                                                 const TCellBorder& ABorder) {
  TTableCell* saved = FBorderCell;
  for (size_t k = AFrom; k < ARow.FCellList.size(); ++k) {
    FBorderCell = ARow.FCellList[k].get();
    if (SizeOverCellBorder(Anchor)) FBorderCell->GetCellBorder(Anchor).Assign(ABorder);
  }
  FBorderCell = saved;
}

void TPdfTableRegionBuilder::SetPathToCellBorder(TPdfPath* Path, TBorderAnchor Anchor) {
  TTableCell& cell = *FBorderCell;
  TTableRow& row = *cell.FParentRow;
  const int32_t rowIndex = row.FRowIndex, cellIndex = cell.FCellIndex;
  const auto rowCount = static_cast<int32_t>(FTable->FRowList.size());
  bool outer = false;
  switch (Anchor) {
    case TBorderAnchor::baLeft: outer = cellIndex == 0; break;
    case TBorderAnchor::baTop: outer = rowIndex == 0; break;
    case TBorderAnchor::baRight: outer = cellIndex == row.GetCellCount() - 1; break;
    case TBorderAnchor::baBottom: outer = rowIndex == rowCount - 1; break;
  }
  TCellBorder border(Anchor);
  // A rule filled as a thin rectangle is as wide as the rectangle is thin; a line width is a stroke's.
  const double width = Path->FPathType == TPathType::ptFill
                           ? std::min(FBorderRect.Right - FBorderRect.Left, FBorderRect.Bottom - FBorderRect.Top)
                           : Path->FOutline.LineWidth;
  border.FWidth = static_cast<float>(outer ? width : width / 2);
  border.FColor = Path->FPathType == TPathType::ptFill ? Path->FFill.FColor.RGB : Path->FOutline.Color.RGB;
  border.FStyle = TTableBorderStyle::tbsSingle;
  cell.GetCellBorder(Anchor).Assign(border);
  if (Anchor == TBorderAnchor::baTop || Anchor == TBorderAnchor::baBottom)
    SetBorderToRowCells(row, static_cast<size_t>(cellIndex) + 1, Anchor, border);
  // An outer side has no neighbour. Returning here keeps the index steps of one below inside the
  // lists.
  if (outer) return;
  switch (Anchor) {
    case TBorderAnchor::baTop:
      // The neighbouring row may have other cell widths, so its cells are tested from the first
      // one on; a left or right neighbour shares the row's height and needs no test.
      SetBorderToRowCells(*FTable->FRowList[static_cast<size_t>(rowIndex) - 1], 0, TBorderAnchor::baBottom, border);
      break;
    case TBorderAnchor::baBottom:
      SetBorderToRowCells(*FTable->FRowList[static_cast<size_t>(rowIndex) + 1], 0, TBorderAnchor::baTop, border);
      break;
    case TBorderAnchor::baLeft:
      row.FCellList[static_cast<size_t>(cellIndex) - 1]->GetCellBorder(TBorderAnchor::baRight).Assign(border);
      break;
    case TBorderAnchor::baRight:
      row.FCellList[static_cast<size_t>(cellIndex) + 1]->GetCellBorder(TBorderAnchor::baLeft).Assign(border);
      break;
  }
}

// Finds the cell of a row in which the current rectangle's left edge lies, or null for a row index
// outside the table, which ends the callers' walks at the last row.
TTableCell* TPdfTableRegionBuilder::GetBorderCellOfRow(int32_t ARowIndex) {
  if (ARowIndex < 0 || ARowIndex >= static_cast<int32_t>(FTable->FRowList.size())) return nullptr;
  TTableRow& row = *FTable->FRowList[static_cast<size_t>(ARowIndex)];
  if (row.FCellList.empty()) return nullptr;
  const TTableLines& lines = ColumnsInRow(row);
  if (lines.empty()) return nullptr;
  for (auto& cell : row.FCellList)
    if (GetNextCellLeft(*cell, lines) > FBorderRect.Left) return cell.get();
  TTableCell& last = *row.FCellList.back();
  // A rule on the table's right outer line lies past the start of every cell's successor. It still
  // belongs to the last cell, provided that cell is exactly the last column and the rule starts
  // before the outer line's far edge.
  if (lines.size() >= 2 && last.FCellLeft == lines[lines.size() - 2].VirtualPos &&
      last.FCellWidth == lines[lines.size() - 2].VirtualSize && FBorderRect.Left < lines.back().MaxPos)
    return &last;
  return nullptr;
}

// Without a coloured table background, a nearly white fill counts as cell background whatever its
// size. Otherwise the rectangle, grown by half a scaled unit, must cover the cell's sides.
// Clearing the path and form turns off the extra tolerance for vertical rules. It overwrites the
// shared border state, so it must not be called in the middle of a border walk.
bool TPdfTableRegionBuilder::FillRectIsCellBackground(const TPdfRect& A, TColor C, TTableCell& ACell) {
  if (IsZeroRect(A)) return false;
  if (!FHasBackgroundFill && AreSimilarColors(C, 0xFFFFFF)) return true;
  const double t = 0.5 * FPage.GetScaleX();
  FBorderPath = nullptr;
  FBorderForm = TVisualForm::vfUnknown;
  FBorderRect = TPdfRect{A.Left - t, A.Top - t, A.Right + t, A.Bottom + t};
  FBorderCell = &ACell;
  return SizeOverCellBorder(TBorderAnchor::baTop) && SizeOverCellBorder(TBorderAnchor::baLeft) &&
         SizeOverCellBorder(TBorderAnchor::baRight) && SizeOverCellBorder(TBorderAnchor::baBottom);
}

// Joins successive fills of one colour into a rectangle and tests it when the colour changes or
// the paths end, so two halves from 100 to 150 and 150 to 200 count as one fill from 100 to 200.
// The first colour that passes wins. AColor is also written on failure and means something only
// when the result is true.
bool TPdfTableRegionBuilder::CellHasBackground(TTableCell& ACell, TColor& AColor) {
  TPdfRect a{};
  TCellContent& content = *ACell.FContent;
  content.SortGraphicType(TGraphicType::gtPath);
  for (TCustomGraphic* item : content.FList) {
    // Sorting put the paths first, so the first other item ends the search.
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

// Runs on cells that already have their content. Once a colour is the background, the cell's
// unstroked and fill-stroke paths of that colour are removed, the small ones included, so the fill
// is not kept twice.
void TPdfTableRegionBuilder::NormalizeCellFillsToBackground() {
  for (auto& row : FTable->FRowList)
    for (auto& cell : row->FCellList) {
      TColor colour = 0;
      if (!CellHasBackground(*cell, colour)) continue;
      cell->SetBackgroundColor(colour);
      TCellContent& content = *cell->FContent;
      // Goes backwards, because a deletion shifts the items behind it.
      for (int32_t i = content.GetCount() - 1; i >= 0; --i) {
        TCustomGraphic* item = content.GetList(i);
        if (item->FGraphicType == TGraphicType::gtPath && static_cast<TPdfPath*>(item)->FFill.FColor.RGB == colour &&
            static_cast<TPdfPath*>(item)->FPathType != TPathType::ptStroke)
          content.DeleteItem(i);
      }
    }
}

}  // namespace vl
