#include "Graphic.PointInPolygon.h"

namespace vl {

namespace {

// Adds the edge's crossing of the horizontal line through r to the winding number, when the
// crossing lies right of r.
void PipProcessEdge(const TPdfPoint& r, const TPdfPoint& a, const TPdfPoint& b, int& winding) {
  if ((a.Y < r.Y) == (b.Y < r.Y)) return;
  const int step = b.Y > a.Y ? 1 : -1;
  const bool aRight = a.X >= r.X, bRight = b.X >= r.X;
  if (aRight && bRight) {
    winding += step;
    return;
  }
  if (!aRight && !bRight) return;
  // The sign is taken in single precision.
  const float det = static_cast<float>((a.X - r.X) * (b.Y - r.Y) - (b.X - r.X) * (a.Y - r.Y));
  if ((det > 0) == (b.Y > a.Y)) winding += step;
}

}  // namespace

bool PtInPolygon(const TPdfPoint& Point, const TPdfPoints& Polygon) {
  const size_t n = Polygon.size();
  if (n < 3) return false;
  int winding = 0;
  for (size_t i = 0; i + 1 < n; ++i) PipProcessEdge(Point, Polygon[i], Polygon[i + 1], winding);
  PipProcessEdge(Point, Polygon[n - 1], Polygon[0], winding);
  return winding % 2 != 0;
}

bool PtInPolygonEvenOdd(const TPdfPoint& Point, const TPdfPoints& Polygon) {
  const size_t n = Polygon.size();
  int left = 0, right = 0;
  for (size_t k = 0; k < n; ++k) {
    const TPdfPoint& pj = Polygon[k == 0 ? n - 1 : k - 1];
    const TPdfPoint& pk = Polygon[k];
    if (Point.X == pk.X && Point.Y == pk.Y) return false;
    // A horizontal edge never crosses the ray, so a point on it is caught here.
    if (pj.Y == Point.Y && pk.Y == Point.Y && (pj.X < Point.X) != (pk.X < Point.X)) return false;
    if ((pj.Y <= Point.Y && Point.Y < pk.Y) || (pk.Y <= Point.Y && Point.Y < pj.Y)) {
      const double x = pj.X + (pk.X - pj.X) / (pk.Y - pj.Y) * (Point.Y - pj.Y);
      if (x == Point.X) return false;
      if (x < Point.X)
        ++left;
      else
        ++right;
    }
  }
  return left % 2 == 1 && right % 2 == 1;
}

}  // namespace vl
