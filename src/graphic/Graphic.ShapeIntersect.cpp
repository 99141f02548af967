#include "Graphic.ShapeIntersect.h"

#include <cstddef>
#include <utility>

#include "Graphic.Path.h"
#include "Graphic.PointInPolygon.h"

namespace vl {

namespace {

constexpr double kShapeBoxSlack = 0.0001;
constexpr double kSamePointTolerance = 0.01;
constexpr double kVertexTolerance = 1e-6;

bool SiSameLine(const TPdfShape& a, const TPdfShape& b) {
  const bool forward = IsSamePoint(a.StartPoint, b.StartPoint, kSamePointTolerance) &&
                       IsSamePoint(a.EndPoint, b.EndPoint, kSamePointTolerance);
  return forward || (IsSamePoint(a.EndPoint, b.StartPoint, kSamePointTolerance) &&
                     IsSamePoint(a.StartPoint, b.EndPoint, kSamePointTolerance));
}

bool SiIdenticalShapes(const TPdfShape& a, const TPdfShape& b) {
  if (a.LineType != b.LineType) return false;
  return a.LineType == TPdfLineType::ltLine ? SiSameLine(a, b) : IsSameBezier(a, b, 1.0);
}

void SiSwapPositions(TPdfInterceptPoints& points) {
  for (TPdfInterceptPoint& p : points) std::swap(p.PosOne, p.PosTwo);
}

bool SiNearAnyEnd(const TPdfPoint& p, const TPdfShape& s, double tolerance) {
  return IsSamePoint(p, s.StartPoint, tolerance) || IsSamePoint(p, s.EndPoint, tolerance);
}

TPdfPoint SiBezierAt(const TPdfShape& s, double t) {
  const double u = 1 - t;
  const double w0 = u * u * u, w1 = 3 * t * u * u, w2 = 3 * t * t * u, w3 = t * t * t;
  return {w0 * s.StartPoint.X + w1 * s.StartCtrlPoint.X + w2 * s.EndCtrlPoint.X + w3 * s.EndPoint.X,
          w0 * s.StartPoint.Y + w1 * s.StartCtrlPoint.Y + w2 * s.EndCtrlPoint.Y + w3 * s.EndPoint.Y};
}

// A point on the line counts as below it (greater y), or left of a vertical line.
bool SiSameSide(const TPdfPoint& p, const TPdfPoint& q, const TPdfLine& line) {
  const TPdfPoint& s = line.StartPoint;
  const double dx = line.EndPoint.X - s.X, dy = line.EndPoint.Y - s.Y;
  if (dx == 0) return (p.X <= s.X) == (q.X <= s.X);
  const double m = dy / dx;
  return (s.Y + (p.X - s.X) * m <= p.Y) == (s.Y + (q.X - s.X) * m <= q.Y);
}

// A vertex between two consecutive shapes of the first list gives the same point at the end of one
// and at the start of the next; such pairs go, in the aligned positions of a scan from the back.
void SiDeleteDoubles(TPdfInterceptPoints& points) {
  for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(points.size()) - 1; i >= 1; i -= 2) {
    const TPdfInterceptPoint& cur = points[static_cast<size_t>(i)];
    const TPdfInterceptPoint& prev = points[static_cast<size_t>(i - 1)];
    if (IsSamePoint(cur.Point, prev.Point, kVertexTolerance) && cur.PosOne.Index == prev.PosOne.Index + 1 &&
        1 - (prev.PosOne.Value - cur.PosOne.Value) < 0.01)
      points.erase(points.begin() + (i - 1), points.begin() + (i + 1));
  }
}

bool SiIsCrossingPair(const TPdfShapes& shapes1, const TPdfShapes& shapes2, const TPdfPoints& poly,
                      const TPdfInterceptPoint& a, const TPdfInterceptPoint& b) {
  TPdfLine line;
  switch (GetBoundIntercept(a, b)) {
    case 1:
      GetLineFromShape(shapes2[static_cast<size_t>(a.PosTwo.Index)], line, a.PosTwo.Value);
      return !SiSameSide(shapes1[static_cast<size_t>(a.PosOne.Index)].StartPoint,
                         shapes1[static_cast<size_t>(b.PosOne.Index)].EndPoint, line);
    case 2:
      GetLineFromShape(shapes1[static_cast<size_t>(a.PosOne.Index)], line, a.PosOne.Value);
      return !SiSameSide(shapes2[static_cast<size_t>(a.PosTwo.Index)].StartPoint,
                         shapes2[static_cast<size_t>(b.PosTwo.Index)].EndPoint, line);
    case 3:
      return PtInPolygonEvenOdd(shapes1[static_cast<size_t>(a.PosOne.Index)].StartPoint, poly) !=
             PtInPolygonEvenOdd(shapes1[static_cast<size_t>(b.PosOne.Index)].EndPoint, poly);
    default:
      return false;
  }
}

}  // namespace

bool RectsOverlapWithSlack(const TPdfRect& A, const TPdfRect& B, double Slack) {
  const bool horizontal = (B.Left >= A.Left - Slack && B.Left <= A.Right + Slack) ||
                          (A.Left >= B.Left - Slack && A.Left <= B.Right + Slack);
  const bool vertical =
      (B.Top >= A.Top - Slack && B.Top <= A.Bottom + Slack) || (A.Top >= B.Top - Slack && A.Top <= B.Bottom + Slack);
  return horizontal && vertical;
}

void GetShapesIntersections(const TPdfShapes& Shapes1, const TPdfShapes& Shapes2, uint8_t Mode,
                            TPdfInterceptPoints& Points) {
  Points.clear();
  if (Shapes1.empty() || Shapes2.empty()) return;
  if (!RectsOverlapWithSlack(GetShapesBounds(Shapes1), GetShapesBounds(Shapes2), kShapeBoxSlack)) return;
  std::vector<TPdfRect> boxes2;
  boxes2.reserve(Shapes2.size());
  for (const TPdfShape& s : Shapes2) boxes2.push_back(GetShapeBounds(s));
  const bool includeEnds = Mode != kShapeIntersectInterior;
  TPdfInterceptPoints atEnds, found;
  for (size_t i = 0; i < Shapes1.size(); ++i) {
    const TPdfRect box1 = GetShapeBounds(Shapes1[i]);
    for (size_t j = 0; j < Shapes2.size(); ++j) {
      if (!ExistsShapeIntersectPoint(Shapes1[i], Shapes2[j], box1, boxes2[j], includeEnds, found)) continue;
      for (TPdfInterceptPoint& p : found) {
        p.PosOne.Index = static_cast<int32_t>(i);
        p.PosTwo.Index = static_cast<int32_t>(j);
        const bool atEnd = Mode == kShapeIntersectClipping && PointAtShapeBounds(p.Point, Shapes1[i], Shapes2[j]);
        (atEnd ? atEnds : Points).push_back(p);
      }
    }
  }
  if (atEnds.empty()) return;
  CheckBoundIntercepts(Shapes1, Shapes2, atEnds);
  Points.insert(Points.end(), atEnds.begin(), atEnds.end());
}

bool ExistsShapeIntersectPoint(const TPdfShape& Shape1, const TPdfShape& Shape2, const TPdfRect& Box1,
                               const TPdfRect& Box2, bool IncludeEnds, TPdfInterceptPoints& Points) {
  Points.clear();
  if (SiIdenticalShapes(Shape1, Shape2)) {
    TPdfInterceptPoint start, end;
    start.Point = Shape1.StartPoint;
    end.Point = Shape1.EndPoint;
    end.PosOne.Value = end.PosTwo.Value = 1;
    Points = {start, end};
    return true;
  }
  if (!RectsOverlapWithSlack(Box1, Box2, kShapeBoxSlack)) return false;
  const bool line1 = Shape1.LineType == TPdfLineType::ltLine, line2 = Shape2.LineType == TPdfLineType::ltLine;
  if (line1 && line2) {
    TPdfInterceptPoint hit;
    if (IntersectSegments(Shape1.StartPoint, Shape1.EndPoint, Shape2.StartPoint, Shape2.EndPoint, IncludeEnds, hit))
      Points.push_back(hit);
  } else if (line1) {
    GetInterceptPointLineBezier({Shape1.StartPoint, Shape1.EndPoint}, Shape2, IncludeEnds, Points);
  } else if (line2) {
    GetInterceptPointLineBezier({Shape2.StartPoint, Shape2.EndPoint}, Shape1, IncludeEnds, Points);
    SiSwapPositions(Points);
  } else {
    GetInterceptPointBezierBezier(Shape1, Shape2, IncludeEnds, Points);
  }
  return !Points.empty();
}

bool PointAtShapeBounds(const TPdfPoint& Point, const TPdfShape& Shape1, const TPdfShape& Shape2) {
  if (SiNearAnyEnd(Point, Shape1, kVertexTolerance) || SiNearAnyEnd(Point, Shape2, kVertexTolerance)) return true;
  return SiNearAnyEnd(Point, Shape1, kSamePointTolerance) && SiNearAnyEnd(Point, Shape2, kSamePointTolerance);
}

void CheckBoundIntercepts(const TPdfShapes& Shapes1, const TPdfShapes& Shapes2, TPdfInterceptPoints& Points) {
  if (Points.empty()) return;
  SortInterceptPoints(Points);
  SiDeleteDoubles(Points);
  if (Points.empty()) return;
  TPdfPoints poly;
  ShapesToPoints(Shapes2, poly);
  size_t i = 0;
  while (i + 1 < Points.size()) {
    if (SiIsCrossingPair(Shapes1, Shapes2, poly, Points[i], Points[i + 1]))
      ++i;
    else
      Points.erase(Points.begin() + static_cast<std::ptrdiff_t>(i));
  }
  Points.pop_back();
}

void GetLineFromShape(const TPdfShape& Shape, TPdfLine& Line, double T) {
  if (Shape.LineType == TPdfLineType::ltLine)
    Line = {Shape.StartPoint, Shape.EndPoint};
  else
    Line = {SiBezierAt(Shape, T - 0.1), SiBezierAt(Shape, T + 0.1)};
}

}  // namespace vl
