/*
 * Finds where two shape lists meet and tells crossings from mere touches at shape ends. The lists
 * are measured first; the boxes of lists, runs and single shapes then rule out pairs before the
 * line and curve tests, in which curves take part as flattened points. Each point carries its
 * position on both lists. In clipping mode, points at shape ends are set apart, sorted along the
 * first list and judged in neighbouring pairs. A measured list caches boxes and polygon, so its
 * shapes must not change after construction.
 */
#include "Graphic.ShapeIntersect.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "Graphic.Path.h"
#include "Graphic.PointInPolygon.h"
#include "Graphic.RectClip.h"
#include "platform/PdfProgress.h"

namespace vl {

namespace {

constexpr double kShapeBoxSlack = 0.0001;
// Identical shapes have their points within 0.01, so their boxes meet with this slack; shapes whose
// boxes do not can give no point.
constexpr double kIdenticalReach = 0.02;
constexpr size_t kShapesPerCancelCheck = 64;
constexpr double kSamePointTolerance = 0.01;
constexpr double kVertexTolerance = 1e-6;

// Direction does not matter: a line from (0,0) to (5,0) equals one from (5,0) to (0,0).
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

// A point on the line counts as below it (greater y), or left of a vertical line.
bool SiSameSide(const TPdfPoint& p, const TPdfPoint& q, const TPdfLine& line) {
  const TPdfPoint& s = line.StartPoint;
  const double dx = line.EndPoint.X - s.X, dy = line.EndPoint.Y - s.Y;
  if (dx == 0) return (p.X <= s.X) == (q.X <= s.X);
  const double m = dy / dx;
  // For a line from (0,0) to (10,10), the point (5,5) gives 5 <= 5 and (5,2) gives 5 <= 2, so the
  // two lie on different sides.
  return (s.Y + (p.X - s.X) * m <= p.Y) == (s.Y + (q.X - s.X) * m <= q.Y);
}

// Tells whether the lists cross at the vertex that a and b share, with GetBoundIntercept choosing
// the test. Cases 1 and 2 compare the far ends of the two shapes of one list against the direction
// of the other list's shape. Case 3 asks whether the first list changes between inside and outside
// of the second's polygon. In each case a must belong to the shape before the vertex and b to the
// one after it, since a supplies the start point and b the end point.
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

// A curve's flattening, made on first use and kept while the curve meets other shapes.
struct TSiFlattening {
  TPdfBezierPoints Points;
  bool Made = false;

  // Only the first call looks at the curve, so one object must serve a single curve. The reference
  // stays good as long as the object does.
  const TPdfBezierPoints& Of(const TPdfShape& curve) {
    if (!Made) BezierToPoints(curve, Points);
    Made = true;
    return Points;
  }
};

bool SiShapeIntersectPoints(const TPdfShape& Shape1, TSiFlattening& Flat1, const TPdfShape& Shape2,
                            TSiFlattening& Flat2, const TPdfRect& Box1, const TPdfRect& Box2, bool IncludeEnds,
                            TPdfInterceptPoints& Points) {
  Points.clear();
  // This comes before the box test because identical lines may lie up to 0.01 apart: horizontal
  // ones at y 0 and y 0.009 have boxes that do not meet within 0.0001.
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
    GetInterceptPointLineBezier({Shape1.StartPoint, Shape1.EndPoint}, Flat2.Of(Shape2), IncludeEnds, Points);
  } else if (line2) {
    GetInterceptPointLineBezier({Shape2.StartPoint, Shape2.EndPoint}, Flat1.Of(Shape1), IncludeEnds, Points);
    // The line was passed first, so its positions stand in PosOne although it is Shape2; the swap
    // restores the order of the arguments.
    SiSwapPositions(Points);
  } else {
    GetInterceptPointBezierBezier(Flat1.Of(Shape1), Flat2.Of(Shape2), IncludeEnds, Points);
  }
  return !Points.empty();
}

bool SiNearEnd(double v) { return std::fabs(v) < 1e-4 || std::fabs(v - 1) < 1e-4; }

// A vertex of the second list on the inside of a shape of the first gives the end of one shape and
// the start of the next at one position. The sort may leave them the other way round, and the vertex
// where the second list closes always comes so; end before start lets the pair be recognised.
void SiOrderVertexPairs(TPdfInterceptPoints& points) {
  // Example: two points at 0.4 of shape 2 in the first list, with second positions 5 at 0 and then
  // 4 at 1, are swapped so that the end of shape 4 precedes the start of shape 5.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    TPdfInterceptPoint &a = points[i], &b = points[i + 1];
    if (a.PosOne.Index == b.PosOne.Index && std::fabs(a.PosOne.Value - b.PosOne.Value) < 1e-4 &&
        !SiNearEnd(a.PosOne.Value) && std::fabs(a.PosTwo.Value) < 1e-4 && std::fabs(b.PosTwo.Value - 1) < 1e-4)
      std::swap(a, b);
  }
}

// A vertex between two consecutive shapes of the first list gives the same point at the end of one
// and at the start of the next; such pairs go, in the aligned positions of a scan from the back,
// unless the first list crosses the second there.
void SiDeleteDoubles(const TPdfShapes& shapes1, const TPdfShapes& shapes2, const TPdfPoints& poly,
                     TPdfInterceptPoints& points) {
  // Erasing from the back leaves the lower entries in place, and the step of two holds whether or
  // not a pair went. With five points, the pairs at 3 and 4 and at 1 and 2 are examined and point
  // 0 is not. Values of 1 on the earlier shape and 0 on the next give 1 - (1 - 0) = 0, which is
  // below 0.01.
  for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(points.size()) - 1; i >= 1; i -= 2) {
    const TPdfInterceptPoint& cur = points[static_cast<size_t>(i)];
    const TPdfInterceptPoint& prev = points[static_cast<size_t>(i - 1)];
    if (IsSamePoint(cur.Point, prev.Point, kVertexTolerance) && cur.PosOne.Index == prev.PosOne.Index + 1 &&
        1 - (prev.PosOne.Value - cur.PosOne.Value) < 0.01 && !SiIsCrossingPair(shapes1, shapes2, poly, prev, cur))
      points.erase(points.begin() + (i - 1), points.begin() + (i + 1));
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

// d is zero for parallel segments, na and nb for segments on one line; the comparison is exact,
// without tolerance. Touching is enough: (0,0) to (4,0) overlaps (4,0) to (6,0), but not (5,0) to
// (6,0).
bool SegmentsOverlapCollinear(const TPdfPoint& P1, const TPdfPoint& P2, const TPdfPoint& Q1, const TPdfPoint& Q2) {
  const double d = (Q2.Y - Q1.Y) * (P2.X - P1.X) - (Q2.X - Q1.X) * (P2.Y - P1.Y);
  const double na = (Q2.X - Q1.X) * (P1.Y - Q1.Y) - (Q2.Y - Q1.Y) * (P1.X - Q1.X);
  const double nb = (P2.X - P1.X) * (P1.Y - Q1.Y) - (P2.Y - P1.Y) * (P1.X - Q1.X);
  if (d != 0 || na != 0 || nb != 0) return false;
  return std::max(P1.X, P2.X) >= std::min(Q1.X, Q2.X) && std::min(P1.X, P2.X) <= std::max(Q1.X, Q2.X) &&
         std::max(P1.Y, P2.Y) >= std::min(Q1.Y, Q2.Y) && std::min(P1.Y, P2.Y) <= std::max(Q1.Y, Q2.Y);
}

TMeasuredShapes::TMeasuredShapes(TPdfShapes AShapes) : Shapes(std::move(AShapes)) {
  ShapeBoxes.reserve(Shapes.size());
  for (const TPdfShape& s : Shapes) ShapeBoxes.push_back(GetShapeBounds(s));
  // Runs are built only for lists of more than kShapesPerRun shapes. With 70 shapes there are
  // three: 0 to 31, 32 to 63 and 64 to 69.
  for (size_t first = 0; ShapeBoxes.size() > kShapesPerRun && first < ShapeBoxes.size(); first += kShapesPerRun) {
    TPdfRect run = ShapeBoxes[first];
    for (size_t i = first + 1; i < std::min(first + kShapesPerRun, ShapeBoxes.size()); ++i)
      run = UnionPdfRect(run, ShapeBoxes[i]);
    RunBoxes.push_back(run);
  }
  Box = GetShapesBounds(Shapes);
  IsRect = IsRectIgnoringPoints(Shapes);
}

// Fills the cache although the method is const, so threads sharing one list must not make the
// first call at the same time. FOutline is set only after both parts are built, so an exception
// leaves it empty.
const TMeasuredShapes::TOutline& TMeasuredShapes::Outline() const {
  if (!FOutline) {
    TOutline outline;
    ShapesToPoints(Shapes, outline.Polygon);
    outline.Runs = TPolygonRuns<TPdfPoint>(outline.Polygon);
    FOutline = std::move(outline);
  }
  return *FOutline;
}

const TPdfPoints& TMeasuredShapes::GetPolygon() const { return Outline().Polygon; }

const TPolygonRuns<TPdfPoint>& TMeasuredShapes::GetPolygonRuns() const { return Outline().Runs; }

void GetShapesIntersections(const TPdfShapes& Shapes1, const TPdfShapes& Shapes2, uint8_t Mode,
                            TPdfInterceptPoints& Points) {
  Points.clear();
  if (Shapes1.empty() || Shapes2.empty()) return;
  // Both lists are copied and measured for this one call.
  GetShapesIntersections(TMeasuredShapes(Shapes1), TMeasuredShapes(Shapes2), Mode, Points);
}

void GetShapesIntersections(const TMeasuredShapes& Shapes1, const TMeasuredShapes& Shapes2, uint8_t Mode,
                            TPdfInterceptPoints& Points, IPdfProgress* Progress) {
  Points.clear();
  const TPdfShapes &one = Shapes1.Shapes, &two = Shapes2.Shapes;
  if (one.empty() || two.empty()) return;
  if (!RectsOverlapWithSlack(Shapes1.Box, Shapes2.Box, kShapeBoxSlack)) return;
  // Shapes of the second list away from the whole first list meet none of its shapes.
  std::vector<size_t> near;
  const auto addNear = [&](size_t first, size_t last) {
    for (size_t j = first; j < last; ++j)
      if (RectsOverlapWithSlack(Shapes1.Box, Shapes2.ShapeBoxes[j], kIdenticalReach)) near.push_back(j);
  };
  // A short list has no run boxes, so its shapes are tested one by one. Either way near holds
  // rising indices into the second list.
  if (Shapes2.RunBoxes.empty()) addNear(0, two.size());
  for (size_t run = 0; run < Shapes2.RunBoxes.size(); ++run) {
    const size_t first = run * TMeasuredShapes::kShapesPerRun;
    if (RectsOverlapWithSlack(Shapes1.Box, Shapes2.RunBoxes[run], kIdenticalReach))
      addNear(first, std::min(first + TMeasuredShapes::kShapesPerRun, two.size()));
  }
  const bool includeEnds = Mode != kShapeIntersectInterior;
  TPdfInterceptPoints atEnds, found;
  // A curve is flattened once for all the shapes it meets here.
  std::vector<TSiFlattening> flat2(near.size());
  for (size_t i = 0; i < one.size(); ++i) {
    // Checked at shapes 0, 64, 128 and so on. An abort drops the points found so far, so the
    // caller gets an empty result.
    if (i % kShapesPerCancelCheck == 0 && Progress && Progress->GetAborted()) {
      Points.clear();
      return;
    }
    const TPdfRect& box1 = Shapes1.ShapeBoxes[i];
    TSiFlattening flat1;
    // flat2 runs parallel to near and is therefore indexed by n, not by the shape index j. Its
    // entries last through the outer loop, while flat1 is made anew for each shape of the first
    // list.
    for (size_t n = 0; n < near.size(); ++n) {
      const size_t j = near[n];
      const TPdfRect& box2 = Shapes2.ShapeBoxes[j];
      if (!RectsOverlapWithSlack(box1, box2, kIdenticalReach) ||
          !SiShapeIntersectPoints(one[i], flat1, two[j], flat2[n], box1, box2, includeEnds, found))
        continue;
      for (TPdfInterceptPoint& p : found) {
        // The pair test knows no list positions, so the indices are filled in here.
        p.PosOne.Index = static_cast<int32_t>(i);
        p.PosTwo.Index = static_cast<int32_t>(j);
        const bool atEnd = Mode == kShapeIntersectClipping && PointAtShapeBounds(p.Point, one[i], two[j]);
        (atEnd ? atEnds : Points).push_back(p);
      }
    }
  }
  // Returning here also spares making the second list's polygon, which only the reduction needs.
  if (atEnds.empty()) return;
  CheckBoundIntercepts(one, two, Shapes2.GetPolygon(), atEnds);
  // The reduced points follow the others, so Points as a whole is not sorted along the first list.
  Points.insert(Points.end(), atEnds.begin(), atEnds.end());
}

bool ExistsShapeIntersectPoint(const TPdfShape& Shape1, const TPdfShape& Shape2, const TPdfRect& Box1,
                               const TPdfRect& Box2, bool IncludeEnds, TPdfInterceptPoints& Points) {
  // The flattenings last for this call only, so a curve tested against several shapes is flattened
  // each time.
  TSiFlattening one, two;
  return SiShapeIntersectPoints(Shape1, one, Shape2, two, Box1, Box2, IncludeEnds, Points);
}

// Within 1e-6, an end of either shape is enough; up to 0.01, both shapes must have an end nearby.
// A point 0.005 from an end of one shape and far from those of the other is no end point.
bool PointAtShapeBounds(const TPdfPoint& Point, const TPdfShape& Shape1, const TPdfShape& Shape2) {
  if (SiNearAnyEnd(Point, Shape1, kVertexTolerance) || SiNearAnyEnd(Point, Shape2, kVertexTolerance)) return true;
  return SiNearAnyEnd(Point, Shape1, kSamePointTolerance) && SiNearAnyEnd(Point, Shape2, kSamePointTolerance);
}

void CheckBoundIntercepts(const TPdfShapes& Shapes1, const TPdfShapes& Shapes2, TPdfInterceptPoints& Points) {
  if (Points.empty()) return;
  TPdfPoints poly;
  ShapesToPoints(Shapes2, poly);
  CheckBoundIntercepts(Shapes1, Shapes2, poly, Points);
}

// The order of steps matters: sorting brings the points of one vertex together, the ordering puts
// end before start, and only then can doubles and crossings be judged from neighbours.
void CheckBoundIntercepts(const TPdfShapes& Shapes1, const TPdfShapes& Shapes2, const TPdfPoints& poly,
                          TPdfInterceptPoints& Points) {
  if (Points.empty()) return;
  SortInterceptPoints(Points);
  SiOrderVertexPairs(Points);
  SiDeleteDoubles(Shapes1, Shapes2, poly, Points);
  if (Points.empty()) return;
  size_t i = 0;
  // A crossing pair keeps its first point, and its second then heads the next pair. With A and B
  // crossing and C and D not, A stays, then B and C are erased as no crossing starts with them.
  while (i + 1 < Points.size()) {
    if (SiIsCrossingPair(Shapes1, Shapes2, poly, Points[i], Points[i + 1]))
      ++i;
    else
      Points.erase(Points.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // The last point has no successor to be judged with, so it goes; a lone point therefore leaves
  // nothing. The list cannot be empty here, because the loop erases only while two points remain
  // to compare.
  Points.pop_back();
}

// Weights the four control points by the cubic Bernstein polynomials: at T = 0.5 they are 0.125,
// 0.375, 0.375 and 0.125.
TPdfPoint GetBezierPoint(const TPdfShape& Shape, double T) {
  const double u = 1 - T;
  const double w0 = u * u * u, w1 = 3 * T * u * u, w2 = 3 * T * T * u, w3 = T * T * T;
  return {w0 * Shape.StartPoint.X + w1 * Shape.StartCtrlPoint.X + w2 * Shape.EndCtrlPoint.X + w3 * Shape.EndPoint.X,
          w0 * Shape.StartPoint.Y + w1 * Shape.StartCtrlPoint.Y + w2 * Shape.EndCtrlPoint.Y + w3 * Shape.EndPoint.Y};
}

// T has no effect for a line. For a curve at T = 0, the chord runs from -0.1 to 0.1, so the
// direction at an end comes from the curve extended past it.
void GetLineFromShape(const TPdfShape& Shape, TPdfLine& Line, double T) {
  if (Shape.LineType == TPdfLineType::ltLine)
    Line = {Shape.StartPoint, Shape.EndPoint};
  else
    Line = {GetBezierPoint(Shape, T - 0.1), GetBezierPoint(Shape, T + 0.1)};
}

}  // namespace vl
