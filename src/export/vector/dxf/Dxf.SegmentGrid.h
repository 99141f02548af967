// Segments filed by the cells of a grid over a polygon's box, so that a line meets only the segments
// near it: a fill's triangulation asks of every pair of its vertices what it crosses.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphic/Graphic.Path.h"

namespace vl {

class TSegmentGrid {
 public:
  // About one cell per segment over the box of APoints; one cell for all when a coordinate is not
  // finite or the box is a point, which makes every segment near every line.
  TSegmentGrid(const TPdfPoints& APoints, size_t ASegments);

  // A point is filed as a segment of length zero.
  void Add(int32_t AId, const TPdfPoint& A, const TPdfPoint& B);

  // Whether ATest holds for one of the segments filed in a cell that A->B may touch, each tested once.
  template <class TTest>
  bool AnyNear(const TPdfPoint& A, const TPdfPoint& B, TTest&& ATest) {
    NextQuery();
    bool found = false;
    ForEachCell(A, B, [&](size_t ACell) {
      for (const int32_t id : FCells[ACell])
        if (FirstVisit(id) && ATest(id)) return found = true;
      return false;
    });
    return found;
  }

  // Every segment filed in the row of cells that holds height AY, each once.
  template <class TVisit>
  void ForEachInRow(double AY, TVisit&& AVisit) {
    NextQuery();
    const size_t row = RowOf(AY);
    for (size_t column = 0; column < FColumns; ++column)
      for (const int32_t id : FCells[row * FColumns + column])
        if (FirstVisit(id)) AVisit(id);
  }

 private:
  size_t RowOf(double AY) const;
  size_t ColumnOf(double AX) const;
  // The cells of the rows A->B spans, in each the columns it spans there, widened by the margin that
  // covers the rounding of the tests; stops once AVisit returns true.
  template <class TVisit>
  void ForEachCell(const TPdfPoint& A, const TPdfPoint& B, TVisit&& AVisit) const;
  void NextQuery();
  bool FirstVisit(int32_t AId);
  static double XAt(const TPdfPoint& A, const TPdfPoint& B, double AY);

  double FLeft = 0, FTop = 0, FCellWidth = 1, FCellHeight = 1, FMargin = 0;
  size_t FColumns = 1, FRows = 1;
  std::vector<std::vector<int32_t>> FCells;
  std::vector<uint32_t> FVisited;  // the query that last visited each segment
  uint32_t FQuery = 0;
};

template <class TVisit>
void TSegmentGrid::ForEachCell(const TPdfPoint& A, const TPdfPoint& B, TVisit&& AVisit) const {
  const double low = std::min(A.Y, B.Y), high = std::max(A.Y, B.Y);
  const size_t lastRow = RowOf(high + FMargin);
  for (size_t row = RowOf(low - FMargin); row <= lastRow; ++row) {
    double left = std::min(A.X, B.X), right = std::max(A.X, B.X);
    if (high > low) {
      const double top = FTop + static_cast<double>(row) * FCellHeight - FMargin;
      const double x0 = XAt(A, B, std::max(low, top)), x1 = XAt(A, B, std::min(high, top + FCellHeight + 2 * FMargin));
      left = std::min(x0, x1);
      right = std::max(x0, x1);
    }
    const size_t lastColumn = ColumnOf(right + FMargin);
    for (size_t column = ColumnOf(left - FMargin); column <= lastColumn; ++column)
      if (AVisit(row * FColumns + column)) return;
  }
}

}  // namespace vl
