#include "Graphic.PointInPolygon.h"

#include <limits>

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

// The crossings of the horizontal ray through a point on both its sides, edge by edge.
struct TPipCrossings {
  TPdfPoint Point;
  int Left = 0, Right = 0;
  bool OnOutline = false;

  void Add(const TPdfPoint& pj, const TPdfPoint& pk) {
    if (OnOutline) return;
    if (Point.X == pk.X && Point.Y == pk.Y) {
      OnOutline = true;
      return;
    }
    // A horizontal edge never crosses the ray, so a point on it is caught here.
    if (pj.Y == Point.Y && pk.Y == Point.Y && (pj.X < Point.X) != (pk.X < Point.X)) {
      OnOutline = true;
      return;
    }
    if ((pj.Y <= Point.Y && Point.Y < pk.Y) || (pk.Y <= Point.Y && Point.Y < pj.Y)) {
      const double x = pj.X + (pk.X - pj.X) / (pk.Y - pj.Y) * (Point.Y - pj.Y);
      if (x == Point.X)
        OnOutline = true;
      else if (x < Point.X)
        ++Left;
      else
        ++Right;
    }
  }

  bool Inside() const { return !OnOutline && Left % 2 == 1 && Right % 2 == 1; }
};

// Only the edges that reach the row of the point can cross its ray or hold it.
TRunBox PipRow(const TPdfPoint& Point) {
  constexpr double far = std::numeric_limits<double>::infinity();
  return {-far, Point.Y, far, Point.Y};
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

bool PtInPolygon(const TPdfPoint& Point, const TPdfPoints& Polygon, const TPolygonRuns<TPdfPoint>& Runs) {
  if (!Runs.GetIndexed()) return PtInPolygon(Point, Polygon);
  if (Polygon.size() < 3) return false;
  int winding = 0;
  Runs.ForEdgesNear(Polygon, PipRow(Point),
                    [&](const TPdfPoint& a, const TPdfPoint& b) { PipProcessEdge(Point, a, b, winding); });
  return winding % 2 != 0;
}

bool PtInPolygonEvenOdd(const TPdfPoint& Point, const TPdfPoints& Polygon) {
  const size_t n = Polygon.size();
  TPipCrossings crossings{Point};
  for (size_t k = 0; k < n && !crossings.OnOutline; ++k) crossings.Add(Polygon[k == 0 ? n - 1 : k - 1], Polygon[k]);
  return crossings.Inside();
}

bool PtInPolygonEvenOdd(const TPdfPoint& Point, const TPdfPoints& Polygon, const TPolygonRuns<TPdfPoint>& Runs) {
  if (!Runs.GetIndexed()) return PtInPolygonEvenOdd(Point, Polygon);
  TPipCrossings crossings{Point};
  Runs.ForEdgesNear(Polygon, PipRow(Point), [&](const TPdfPoint& a, const TPdfPoint& b) { crossings.Add(a, b); });
  return crossings.Inside();
}

}  // namespace vl
