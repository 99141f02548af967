#include "RangeShifts.h"

#include <algorithm>

#include "WbConsts.h"

namespace vl::xls {

namespace {

// A bound after the shift; a deleted bound lands on the first line after the gap, or for an upper
// bound on the last one before it.
int64_t ShiftedBound(int32_t bound, int32_t at, int32_t count, bool upper) {
  if (bound < at) return bound;
  if (count > 0 || bound >= int64_t{at} - count) return int64_t{bound} + count;
  return upper ? at - 1 : at;
}

}  // namespace

TXlsCellRange ShiftedRange(const TXlsCellRange& range, bool rows, int32_t at, int32_t count) {
  TXlsCellRange along = rows ? range : range.Transpose();
  const int64_t top = ShiftedBound(along.Top, at, count, false), bottom = ShiftedBound(along.Bottom, at, count, true);
  if (top > bottom || bottom > (rows ? TWbConsts::Get_Max_Rows() : TWbConsts::Get_Max_Columns()))
    return TXlsCellRange::Null();
  along.Top = static_cast<int32_t>(top);
  along.Bottom = static_cast<int32_t>(bottom);
  return rows ? along : along.Transpose();
}

int32_t DeletedLines(int32_t lo, int32_t hi, int32_t at, int32_t count) {
  return std::max(0, std::min(hi, at - count - 1) - std::max(lo, at) + 1);
}

bool RangeInside(const TXlsCellRange& inner, const TXlsCellRange& outer) {
  return inner.Top >= outer.Top && inner.Bottom <= outer.Bottom && inner.Left >= outer.Left &&
         inner.Right <= outer.Right;
}

bool RangesIntersect(const TXlsCellRange& a, const TXlsCellRange& b) {
  return a.Top <= b.Bottom && b.Top <= a.Bottom && a.Left <= b.Right && b.Left <= a.Right;
}

}  // namespace vl::xls
