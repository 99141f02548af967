#pragma once
// Things of a sheet that stand on a cell rectangle and follow its cells when space is inserted or
// deleted and when a block of cells moves: tables and hyperlinks. Ranges are 0-based.
#include <cstdint>
#include <utility>
#include <vector>

#include "CellAddress.h"

namespace vl::xls {

// The range after `count` rows (columns when `rows` is false) were inserted at `at`, or deleted from
// `at` on when the count is negative; null when all its lines were deleted or it would leave the sheet.
TXlsCellRange ShiftedRange(const TXlsCellRange& range, bool rows, int32_t at, int32_t count);
// How many of the lines lo..hi lie in the lines deleted from `at` on (count < 0).
int32_t DeletedLines(int32_t lo, int32_t hi, int32_t at, int32_t count);
bool RangeInside(const TXlsCellRange& inner, const TXlsCellRange& outer);
bool RangesIntersect(const TXlsCellRange& a, const TXlsCellRange& b);

// Each item whose range reaches the shifted lines and lies wholly across the span first..last of the
// other direction is handed to `follow`; those it answers false for are taken out and returned.
template <class T, class RangeOf, class Follow>
std::vector<T> ShiftWithCells(std::vector<T>& items, RangeOf range_of, bool rows, int32_t at, int32_t count,
                              int32_t first, int32_t last, Follow follow) {
  std::vector<T> gone;
  for (size_t i = items.size(); count != 0 && i-- > 0;) {
    const TXlsCellRange range = range_of(items[i]);
    const TXlsCellRange along = rows ? range : range.Transpose();
    if (along.Bottom < at || along.Left < first || along.Right > last || follow(items[i])) continue;
    gone.push_back(std::move(items[i]));
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return gone;
}

// The items wholly inside the block move with it to (new_row, new_col); those the moved block lands
// on are taken out and returned.
template <class T, class RangeOf>
std::vector<T> MoveWithBlock(std::vector<T>& items, RangeOf range_of, const TXlsCellRange& block, int32_t new_row,
                             int32_t new_col) {
  std::vector<bool> moved(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    TXlsCellRange& range = range_of(items[i]);
    if ((moved[i] = RangeInside(range, block)))
      range = range.Offset(range.Top + new_row - block.Top, range.Left + new_col - block.Left);
  }
  const TXlsCellRange destination = block.Offset(new_row, new_col);
  std::vector<T> gone;
  for (size_t i = items.size(); i-- > 0;)
    if (!moved[i] && RangesIntersect(range_of(items[i]), destination)) {
      gone.push_back(std::move(items[i]));
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    }
  return gone;
}

}  // namespace vl::xls
