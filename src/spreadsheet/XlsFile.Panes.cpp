// The cell selection, scroll position, frozen panes and window split of the active sheet.
#include "WbMessages.h"
#include "XlsFile.h"

namespace vl::xls {

namespace {

void CheckRangeIsSet(const TXlsCellRange& range) {
  if (range.IsNull()) TWbMessages::ThrowException(WbErr::feInvalidRange, {UnicodeString()});
}

}  // namespace

void TXlsFile::SelectCells(const std::vector<TXlsCellRange>& ranges) {
  TSheet& sheet = CurrentSheet();
  std::vector<TXlsCellRange> cells = ranges.empty() ? std::vector{TXlsCellRange::Create(1, 1, 1, 1)} : ranges;
  for (TXlsCellRange& range : cells) {
    CheckRangeIsSet(range);
    TWbConsts::CheckRow(range.Top);
    TWbConsts::CheckCol(range.Left);
    TWbConsts::CheckRow(range.Bottom);
    TWbConsts::CheckCol(range.Right);
    range = range.Dec();
  }
  sheet.Window->Selection.Select(sheet.GetActivePaneForSelection(), cells, 0, -1, -1);
}

std::vector<TXlsCellRange> TXlsFile::GetSelectedCells() const {
  const TSheet& sheet = CurrentSheet();
  std::vector<TXlsCellRange> cells = sheet.Window->Selection.GetSelection(sheet.GetActivePaneForSelection());
  if (cells.empty()) return {TXlsCellRange::Create(1, 1, 1, 1)};
  for (TXlsCellRange& range : cells) {
    CheckRangeIsSet(range);
    range = range.Inc();
  }
  return cells;
}

void TXlsFile::ScrollWindow(int32_t pane, int32_t row, int32_t col) {
  CheckRowAndCol(row, col);
  CurrentSheet().ScrollWindow(pane, row - 1, col - 1);
}

TCellAddress TXlsFile::GetWindowScroll(int32_t pane) const {
  const TCellRowAndCol scroll = CurrentSheet().GetWindowScroll(pane);
  return TCellAddress::Create(scroll.Row + 1, scroll.Col + 1);
}

void TXlsFile::FreezePanes(const TCellAddress& cell) {
  TSheet& sheet = CurrentSheet();
  if (cell.IsNull()) {
    sheet.FreezePanes(0, 0);
    return;
  }
  CheckRowAndCol(cell.Row(), cell.Col());
  sheet.FreezePanes(cell.Row() - 1, cell.Col() - 1);
}

TCellAddress TXlsFile::GetFrozenPanes() const {
  const TCellRowAndCol frozen = CurrentSheet().GetFrozenPanes();
  return TCellAddress::Create(frozen.Row + 1, frozen.Col + 1);
}

void TXlsFile::SplitWindow(int32_t x, int32_t y) { CurrentSheet().SplitWindow(x, y); }

TCellRowAndCol TXlsFile::GetSplitWindow() const { return CurrentSheet().GetSplitWindow(); }

}  // namespace vl::xls
