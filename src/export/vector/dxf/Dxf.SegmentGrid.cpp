/*
 * Sizes a grid to the box of a polygon's points, turns coordinates into row and column numbers
 * kept inside it, and stamps segments so that one filed in several cells is reported once per
 * query. Add files ids into the cells; each lookup first calls NextQuery, then passes every id it
 * meets through FirstVisit.
 */
#include "Dxf.SegmentGrid.h"

#include <cmath>
#include <limits>

namespace vl {

namespace {

constexpr size_t kMaxSide = 64;

}  // namespace

TSegmentGrid::TSegmentGrid(const TPdfPoints& APoints, size_t ASegments) {
  double left = std::numeric_limits<double>::infinity(), top = left, right = -left, bottom = -left;
  bool finite = !APoints.empty();
  for (const TPdfPoint& p : APoints) {
    finite = finite && std::isfinite(p.X) && std::isfinite(p.Y);
    left = std::min(left, p.X);
    right = std::max(right, p.X);
    top = std::min(top, p.Y);
    bottom = std::max(bottom, p.Y);
  }
  const double width = right - left, height = bottom - top;
  if (finite && (width > 0 || height > 0)) {
    // 100 segments give 10 by 10 cells; 10000 would give 100 a side and are held at 64. Zero
    // segments still give one.
    const size_t side = std::clamp<size_t>(static_cast<size_t>(std::sqrt(static_cast<double>(ASegments))), 1, kMaxSide);
    FColumns = width > 0 ? side : 1;
    FRows = height > 0 ? side : 1;
    FLeft = left;
    FTop = top;
    FCellWidth = width > 0 ? width / static_cast<double>(FColumns) : 1;
    FCellHeight = height > 0 ? height / static_cast<double>(FRows) : 1;
    FMargin = 1e-6 * std::max(width, height);
  }
  FCells.resize(FColumns * FRows);
}

void TSegmentGrid::Add(int32_t AId, const TPdfPoint& A, const TPdfPoint& B) {
  if (static_cast<size_t>(AId) >= FVisited.size()) FVisited.resize(static_cast<size_t>(AId) + 1, 0);
  ForEachCell(A, B, [&](size_t ACell) {
    FCells[ACell].push_back(AId);
    return false;
  });
}

size_t TSegmentGrid::RowOf(double AY) const {
  if (FRows == 1) return 0;
  const double row = std::floor((AY - FTop) / FCellHeight);
  // The negated test sends NaN to row 0 too, not just values above the grid, so the cast below
  // never sees it.
  if (!(row > 0)) return 0;
  return row >= static_cast<double>(FRows) ? FRows - 1 : static_cast<size_t>(row);
}

size_t TSegmentGrid::ColumnOf(double AX) const {
  if (FColumns == 1) return 0;
  const double column = std::floor((AX - FLeft) / FCellWidth);
  if (!(column > 0)) return 0;
  return column >= static_cast<double>(FColumns) ? FColumns - 1 : static_cast<size_t>(column);
}

double TSegmentGrid::XAt(const TPdfPoint& A, const TPdfPoint& B, double AY) {
  return A.X + (B.X - A.X) * std::clamp((AY - A.Y) / (B.Y - A.Y), 0.0, 1.0);
}

void TSegmentGrid::NextQuery() {
  // Stamp 0 means never visited, so when the counter wraps, old stamps are wiped and counting
  // restarts at 1.
  if (++FQuery != 0) return;
  std::fill(FVisited.begin(), FVisited.end(), 0);
  FQuery = 1;
}

bool TSegmentGrid::FirstVisit(int32_t AId) {
  uint32_t& visited = FVisited[static_cast<size_t>(AId)];
  if (visited == FQuery) return false;
  visited = FQuery;
  return true;
}

}  // namespace vl
