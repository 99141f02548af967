/*
 * Does geometry on paths of lines and Bezier curves: flattening to polylines, intersections,
 * comparison within a tolerance, and direction. A curve is halved into nearly straight pieces
 * whose end points carry their curve parameter; an intersection found on a piece is mapped back to
 * the curve through those parameters. Hits can then be sorted along the first path and checked for
 * lying on a joint between shapes. Functions that fill a caller's container replace what it held,
 * and no state is kept between calls.
 */
#include "PdfGraphic.h"

#include <algorithm>
#include <cmath>

namespace vl {

namespace {

// Flattening stops subdividing at this depth: a piece there counts as flat. It bounds the work
// and the points (at most 2^10 + 1 per curve) for curves with huge coordinates from a file.
constexpr int kMaxFlattenDepth = 10;
// The Flatness limit when no scale is given, in the units of the coordinates.
constexpr double kParameterFlatness = 0.2;

struct TCurvePiece {
  TPdfPoint P0, P1, P2, P3;
};

TPdfPoint Mid(const TPdfPoint& a, const TPdfPoint& b) { return {(a.X + b.X) / 2, (a.Y + b.Y) / 2}; }

// Adds up how far each inner control point is from the middle of its neighbours, doubled, on both
// axes; evenly spaced points on a line give 0. The curve (0,0) (0,4) (4,4) (4,0) gives 4 + 4 + 4 +
// 4 = 16 and is split; each of its halves gives 3.
double Flatness(const TCurvePiece& c) {
  return std::fabs(c.P0.X + c.P2.X - 2 * c.P1.X) + std::fabs(c.P1.X + c.P3.X - 2 * c.P2.X) +
         std::fabs(c.P0.Y + c.P2.Y - 2 * c.P1.Y) + std::fabs(c.P1.Y + c.P3.Y - 2 * c.P2.Y);
}

bool IsFinitePoint(const TPdfPoint& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

bool IsFiniteCurve(const TPdfShape& c) {
  return IsFinitePoint(c.StartPoint) && IsFinitePoint(c.StartCtrlPoint) && IsFinitePoint(c.EndCtrlPoint) &&
         IsFinitePoint(c.EndPoint);
}

// Halves the piece (de Casteljau) until it is flatter than the bound; appends the end point of
// every flat piece with its curve parameter, in curve order.
void Subdivide(const TCurvePiece& c, double from, double to, double bound, int depth, TPdfBezierPoints& out) {
  if (depth == kMaxFlattenDepth || Flatness(c) < bound) {
    out.push_back({c.P3, static_cast<float>(to)});
    return;
  }
  const TPdfPoint m01 = Mid(c.P0, c.P1), m12 = Mid(c.P1, c.P2), m23 = Mid(c.P2, c.P3);
  const TPdfPoint m012 = Mid(m01, m12), m123 = Mid(m12, m23);
  const TPdfPoint m = Mid(m012, m123);
  // The parameter range is halved with the piece, so values are multiples of 1/1024 at the finest,
  // which a float holds exactly. The first half must run before the second to keep the points in
  // curve order.
  const double half = (to - from) / 2;
  Subdivide({c.P0, m01, m012, m}, from, from + half, bound, depth + 1, out);
  Subdivide({m, m123, m23, c.P3}, to - half, to, bound, depth + 1, out);
}

// Gives at least two points, the first with parameter 0 and the last with 1, so callers can walk
// the segments from index 1.
void Flatten(const TPdfShape& curve, double bound, TPdfBezierPoints& points) {
  points.clear();
  points.push_back({curve.StartPoint, 0});
  // An infinite or NaN coordinate would keep Flatness from falling below the bound and force
  // splitting to full depth, so such a curve becomes one straight segment.
  if (!IsFiniteCurve(curve)) {
    points.push_back({curve.EndPoint, 1});
    return;
  }
  Subdivide({curve.StartPoint, curve.StartCtrlPoint, curve.EndCtrlPoint, curve.EndPoint}, 0, 1, bound, 0,
            points);
}

bool SameLine(const TPdfShape& a, const TPdfShape& b, double tolerance, bool allowReverse) {
  // The tolerance counts hundredths of a coordinate unit here: 5 allows 0.05 on each axis.
  // IsSamePoint takes plain units.
  const double t = tolerance * 0.01;
  if (IsSamePoint(a.StartPoint, b.StartPoint, t) && IsSamePoint(a.EndPoint, b.EndPoint, t)) return true;
  return allowReverse && IsSamePoint(a.EndPoint, b.StartPoint, t) && IsSamePoint(a.StartPoint, b.EndPoint, t);
}

bool SameShape(const TPdfShape& a, const TPdfShape& b, double tolerance, bool allowReverse) {
  if (a.LineType != b.LineType) return false;
  // Reversal is accepted for lines only; two curves must run the same way to match.
  return a.LineType == TPdfLineType::ltBezier ? IsSameBezier(a, b, tolerance)
                                              : SameLine(a, b, tolerance, allowReverse);
}

bool ShapeInShapes(const TPdfShape& shape, const TPdfShapes& shapes, double tolerance, bool allowReverse) {
  return std::any_of(shapes.begin(), shapes.end(),
                     [&](const TPdfShape& s) { return SameShape(shape, s, tolerance, allowReverse); });
}

double ExtentX(const TPdfShape& s) { return std::fabs(s.EndPoint.X - s.StartPoint.X); }
double ExtentY(const TPdfShape& s) { return std::fabs(s.EndPoint.Y - s.StartPoint.Y); }

constexpr double kLow = 1e-15;
constexpr double kHigh = 0.999999999999999;       // 1 - 1e-15
constexpr double kBeyondOne = 1.000000000000001;  // 1 + 1e-15

// These tests sort a segment parameter into inside, at the start or at the end. The comparisons
// are strict and positive, so NaN fails each of them.
bool InRange(double v) { return v > -kLow && v < kBeyondOne; }
bool IsInner(double v) { return v > kLow && v < kHigh; }
bool NearZero(double v) { return v > -kLow && v < kLow; }
bool NearOne(double v) { return v > kHigh && v < kBeyondOne; }

}  // namespace

// Solves p1 + ua(p2 - p1) = q1 + ub(q2 - q1) for the two parameters. For p from (0,0) to (4,0) and
// q from (1,-1) to (1,3), d is 16, ua and ub are both 4 / 16 = 0.25, and the point is (1,0).
bool IntersectSegments(const TPdfPoint& p1, const TPdfPoint& p2, const TPdfPoint& q1, const TPdfPoint& q2,
                       bool includeEnds, TPdfInterceptPoint& hit) {
  const double d = (q2.Y - q1.Y) * (p2.X - p1.X) - (q2.X - q1.X) * (p2.Y - p1.Y);
  // A segment of zero length gives 0 too. Collinear segments report no hit even where they
  // overlap.
  if (d == 0) return false;  // parallel or collinear
  const double ua = ((q2.X - q1.X) * (p1.Y - q1.Y) - (q2.Y - q1.Y) * (p1.X - q1.X)) / d;
  const double ub = ((p2.X - p1.X) * (p1.Y - q1.Y) - (p2.Y - p1.Y) * (p1.X - q1.X)) / d;
  if (!InRange(ua) || !InRange(ub)) return false;  // also rejects NaN
  // From here on hit is overwritten, even if the result turns out false for a touch at an end.
  hit = {};
  hit.Point = {p1.X + ua * (p2.X - p1.X), p1.Y + ua * (p2.Y - p1.Y)};
  hit.PosOne.Value = ua;
  hit.PosTwo.Value = ub;
  if (IsInner(ua) && IsInner(ub)) return true;
  // Near an end the hit takes the exact end point and exactly 0 or 1, so rounding is gone and
  // later code can compare with 0.0 and 1.0 directly. Where both segments end, the point of q is
  // kept.
  if (NearZero(ua)) {
    hit.Point = p1;
    hit.PosOne.Value = 0;
  } else if (NearOne(ua)) {
    hit.Point = p2;
    hit.PosOne.Value = 1;
  }
  if (NearZero(ub)) {
    hit.Point = q1;
    hit.PosTwo.Value = 0;
  } else if (NearOne(ub)) {
    hit.Point = q2;
    hit.PosTwo.Value = 1;
  }
  // At least one parameter is at an end here, so this is a touch and counts only when the caller
  // wants ends.
  return includeEnds;
}

namespace {

// The box of a segment, widened far beyond the parameter tolerance of IntersectSegments: segments
// whose boxes do not meet cannot cross.
struct TSegmentBox {
  double Left, Top, Right, Bottom;
};

constexpr double kSegmentBoxSlack = 1e-7;

TSegmentBox BoxOf(const TPdfPoint& a, const TPdfPoint& b) {
  return {std::min(a.X, b.X) - kSegmentBoxSlack, std::min(a.Y, b.Y) - kSegmentBoxSlack,
          std::max(a.X, b.X) + kSegmentBoxSlack, std::max(a.Y, b.Y) + kSegmentBoxSlack};
}

TSegmentBox Joined(const TSegmentBox& a, const TSegmentBox& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

// Boxes holding a coordinate that is not a number meet everything: the segment test decides.
bool Meet(const TSegmentBox& a, const TSegmentBox& b) {
  // Written as a negated rejection because comparisons with NaN are false; testing for overlap
  // directly would drop those boxes.
  return !(a.Right < b.Left || b.Right < a.Left || a.Bottom < b.Top || b.Bottom < a.Top);
}

// A parameter on flattened segment k mapped to the curve parameter.
double CurveParameter(const TPdfBezierPoints& points, size_t k, double onSegment) {
  // With values 0.25 and 0.5 at the segment's ends, 0.4 along it gives 0.25 + 0.4 * 0.25 = 0.35. k
  // must be at least 1.
  const double from = points[k - 1].Value, to = points[k].Value;
  return from + onSegment * (to - from);
}

// Orders by shape index, then by position on the shape; positions within 1e-4 count as equal. Such
// equality does not carry over from pair to pair, so this is no valid ordering for std::sort.
bool IsEntryBefore(const TPdfInterceptPoint& entry, const TPdfInterceptPoint& current) {
  if (entry.PosOne.Index != current.PosOne.Index) return entry.PosOne.Index < current.PosOne.Index;
  return current.PosOne.Value - entry.PosOne.Value > 1e-4;
}

// On a closed path the intersection at its end is the one at its start.
void MoveClosingEntryToFront(TPdfInterceptPoints& points) {
  const TPdfInterceptPoint& first = points.front();
  const TPdfInterceptPoint& last = points.back();
  if (IsSamePoint(first.Point, last.Point, 1e-6) && first.PosOne.Index == 0 && first.PosOne.Value == 0.0 &&
      last.PosOne.Index == static_cast<int64_t>(points.size()) - 1 && last.PosOne.Value == 1.0) {
    // Rotating through reverse iterators brings the last entry to the front and keeps the order of
    // the rest: 1 2 3 becomes 3 1 2.
    std::rotate(points.rbegin(), points.rbegin() + 1, points.rend());
  }
}

bool NearValue(double v, double target) { return std::fabs(v - target) < 1e-4; }
bool NearEnd(double v) { return NearValue(v, 0) || NearValue(v, 1); }

}  // namespace

// Takes the inner edge on every side, which is the overlap of the two. Boxes that do not overlap
// yield a left edge beyond the right one or a top beyond the bottom.
TBounds GetMinimumBounds(const TBounds& a, const TBounds& b) {
  return TBounds(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom));
}

void PdfRectToShapes(const TPdfRect& rect, TPdfShapes& shapes) {
  const TPdfPoint leftTop{rect.Left, rect.Top}, rightTop{rect.Right, rect.Top};
  const TPdfPoint rightBottom{rect.Right, rect.Bottom}, leftBottom{rect.Left, rect.Bottom};
  auto line = [](TPdfPoint from, TPdfPoint to) {
    TPdfShape s;
    s.StartPoint = from;
    s.EndPoint = to;
    return s;
  };
  // Each line starts where the one before it ends and the fourth returns to the first corner, the
  // chaining that ShapesIsRect checks.
  shapes = {line(leftTop, rightTop), line(rightTop, rightBottom), line(rightBottom, leftBottom),
            line(leftBottom, leftTop)};
}

void BezierToPoints(const TPdfShape& curve, TPdfBezierPoints& points) {
  Flatten(curve, kParameterFlatness, points);
}

void BezierToPoints(const TPdfShape& curve, TPdfBezierPoints& points, float scale) {
  // A larger scale asks for finer pieces: 3 lowers the bound to 0.1.
  Flatten(curve, 0.3 / scale, points);
  // Inner points lose their curve parameter and only the ends keep 0 and 1, so these points do not
  // suit the intersection functions, which interpolate between the values.
  for (size_t i = 1; i + 1 < points.size(); ++i) points[i].Value = 0;
}

// Only the first shape's start point is used. Each later shape is taken to begin where the
// previous one ended, so a gap in the path turns into a straight connection.
void ShapesToPoints(const TPdfShapes& shapes, TPdfPoints& points) {
  points.clear();
  if (shapes.empty()) return;
  points.reserve(shapes.size() + 1);
  points.push_back(shapes.front().StartPoint);
  TPdfBezierPoints flattened;
  for (const TPdfShape& shape : shapes) {
    if (shape.LineType == TPdfLineType::ltLine) {
      points.push_back(shape.EndPoint);
      continue;
    }
    BezierToPoints(shape, flattened);
    // Index 0 is the curve's start, already present as the end of the shape before.
    for (size_t i = 1; i < flattened.size(); ++i) points.push_back(flattened[i].Point);
  }
}

// Compares each axis on its own, with the limit included; a NaN coordinate matches nothing.
bool IsSamePoint(const TPdfPoint& a, const TPdfPoint& b, double tolerance) {
  return std::fabs(a.X - b.X) <= tolerance && std::fabs(a.Y - b.Y) <= tolerance;
}

bool IsSameBezier(const TPdfShape& a, const TPdfShape& b, double tolerance) {
  const double t = tolerance * 0.01;
  return IsSamePoint(a.StartPoint, b.StartPoint, t) && IsSamePoint(a.StartCtrlPoint, b.StartCtrlPoint, t) &&
         IsSamePoint(a.EndCtrlPoint, b.EndCtrlPoint, t) && IsSamePoint(a.EndPoint, b.EndPoint, t);
}

// Tries the shape at the same position first and then searches all of second, so paths drawn in
// another order or from another starting shape still match. Two empty lists are the same.
bool AreSameShapes(const TPdfShapes& first, const TPdfShapes& second, double tolerance) {
  if (first.size() != second.size()) return false;
  // A single line also matches its reverse.
  const bool allowReverse = first.size() == 1 && first[0].LineType == TPdfLineType::ltLine;
  for (size_t i = 0; i < first.size(); ++i) {
    if (!SameShape(first[i], second[i], tolerance, allowReverse) &&
        !ShapeInShapes(first[i], second, tolerance, allowReverse))
      return false;
  }
  return true;
}

bool ShapesIsRect(const TPdfShapes& shapes, double tolerance) {
  if (shapes.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    if (shapes[i].LineType != TPdfLineType::ltLine) return false;
    // The remainder links the fourth side back to the first, so the outline must be closed.
    if (!IsSamePoint(shapes[i].EndPoint, shapes[(i + 1) % 4].StartPoint, tolerance)) return false;
  }
  bool vertical;
  // The first side decides the orientation, and the loop below expects the others to alternate
  // from it. A first side that is short on both axes counts as vertical.
  if (ExtentX(shapes[0]) < tolerance)
    vertical = true;
  else if (ExtentY(shapes[0]) < tolerance)
    vertical = false;
  else
    return false;
  for (size_t i = 1; i < 4; ++i) {
    vertical = !vertical;
    if ((vertical ? ExtentX(shapes[i]) : ExtentY(shapes[i])) > tolerance) return false;
  }
  return true;
}

void SortInterceptPoints(TPdfInterceptPoints& points) {
  if (points.size() < 2) return;
  // An exchange sort. Restarting the scan after an exchange would find nothing new before the
  // exchanged position, so one scan per position gives the same order.
  for (size_t a = 0; a + 1 < points.size(); ++a) {
    for (size_t i = a + 1; i < points.size(); ++i) {
      if (IsEntryBefore(points[i], points[a])) std::swap(points[i], points[a]);
    }
  }
  // Needs the sorted order, since it compares the earliest entry with the latest.
  MoveClosingEntryToFront(points);
}

int GetBoundIntercept(const TPdfInterceptPoint& i1, const TPdfInterceptPoint& i2) {
  if (NearValue(i1.PosOne.Value, 1) && NearValue(i2.PosOne.Value, 0))
    return NearEnd(i1.PosTwo.Value) && NearEnd(i2.PosTwo.Value) ? 3 : 1;
  if (NearValue(i1.PosTwo.Value, 1) && NearValue(i2.PosTwo.Value, 0))
    return NearEnd(i1.PosOne.Value) && NearEnd(i2.PosOne.Value) ? 3 : 2;
  return 0;
}

// Flattens the curve on each call; a caller testing one curve many times can flatten once and use
// the overload for points.
void GetInterceptPointLineBezier(const TPdfLine& line, const TPdfShape& curve, bool includeEnds,
                                 TPdfInterceptPoints& points) {
  TPdfBezierPoints flattened;
  BezierToPoints(curve, flattened);
  GetInterceptPointLineBezier(line, flattened, includeEnds, points);
}

void GetInterceptPointBezierBezier(const TPdfShape& curveOne, const TPdfShape& curveTwo, bool includeEnds,
                                   TPdfInterceptPoints& points) {
  TPdfBezierPoints one, two;
  BezierToPoints(curveOne, one);
  BezierToPoints(curveTwo, two);
  GetInterceptPointBezierBezier(one, two, includeEnds, points);
}

void GetInterceptPointLineBezier(const TPdfLine& line, const TPdfBezierPoints& flattened, bool includeEnds,
                                 TPdfInterceptPoints& points) {
  points.clear();
  const TSegmentBox box = BoxOf(line.StartPoint, line.EndPoint);
  TPdfInterceptPoint hit;
  for (size_t k = 1; k < flattened.size(); ++k) {
    // The cheap box test spares most of the exact ones. includeEnds applies to each segment of the
    // polyline, not just to the ends of the curve.
    if (!Meet(box, BoxOf(flattened[k - 1].Point, flattened[k].Point)) ||
        !IntersectSegments(line.StartPoint, line.EndPoint, flattened[k - 1].Point, flattened[k].Point, includeEnds,
                           hit))
      continue;
    // PosOne stays a position on the line, while PosTwo changes from a position on the segment to
    // one on the curve.
    hit.PosTwo.Value = CurveParameter(flattened, k, hit.PosTwo.Value);
    points.push_back(hit);
  }
}

void GetInterceptPointBezierBezier(const TPdfBezierPoints& one, const TPdfBezierPoints& two, bool includeEnds,
                                   TPdfInterceptPoints& points) {
  points.clear();
  if (one.empty() || two.empty()) return;
  // Segments of one away from the whole of two meet none of its segments.
  TSegmentBox whole = BoxOf(two.front().Point, two.front().Point);
  for (const TPdfBezierPoint& p : two) whole = Joined(whole, BoxOf(p.Point, p.Point));
  TPdfInterceptPoint hit;
  for (size_t k = 1; k < one.size(); ++k) {
    const TSegmentBox segment = BoxOf(one[k - 1].Point, one[k].Point);
    if (!Meet(segment, whole)) continue;
    for (size_t m = 1; m < two.size(); ++m) {
      if (!Meet(segment, BoxOf(two[m - 1].Point, two[m].Point)) ||
          !IntersectSegments(one[k - 1].Point, one[k].Point, two[m - 1].Point, two[m].Point, includeEnds, hit))
        continue;
      hit.PosOne.Value = CurveParameter(one, k, hit.PosOne.Value);
      hit.PosTwo.Value = CurveParameter(two, m, hit.PosTwo.Value);
      // Hits follow the segments of one, then those of two, so several hits on the same segment of
      // one may be out of parameter order.
      points.push_back(hit);
    }
  }
}

// Uses the sign of the shoelace sum. The points (0,0) (1,0) (1,1) give 1 and count as clockwise,
// which holds where Y grows downward. Fewer than three distinct points, or a sum of zero, also
// count as clockwise.
bool IsClockwise(const TPdfPoints& points) {
  size_t count = points.size();
  // A repeated closing point is left out, because starting prev at the last point closes the
  // polygon anyway.
  if (count > 1 && IsSamePoint(points.back(), points.front(), 1e-6)) --count;
  if (count < 3) return true;
  float sum = 0;  // accumulated in single precision
  const TPdfPoint* prev = &points[count - 1];
  for (size_t i = 0; i < count; ++i) {
    const TPdfPoint& cur = points[i];
    sum = static_cast<float>(sum + (prev->X * cur.Y - cur.X * prev->Y));
    prev = &cur;
  }
  return sum >= 0;
}

// Judges curves by their control points instead of flattening them, so a curve adds three points
// to the polygon and a line one.
TPathDirection GetPathDirection(const TPdfShapes& shapes) {
  if (shapes.empty()) return TPathDirection::pdUnknown;
  TPdfPoints polygon;
  polygon.reserve(3 * shapes.size() + 1);
  polygon.push_back(shapes.front().StartPoint);
  for (const TPdfShape& shape : shapes) {
    if (shape.LineType == TPdfLineType::ltBezier) {
      polygon.push_back(shape.StartCtrlPoint);
      polygon.push_back(shape.EndCtrlPoint);
    }
    polygon.push_back(shape.EndPoint);
  }
  return IsClockwise(polygon) ? TPathDirection::pdClockwise : TPathDirection::pdCounterClockwise;
}

}  // namespace vl
