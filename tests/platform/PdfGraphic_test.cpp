/*
 * Checks path geometry: flattening Bezier curves, comparing shapes, recognising rectangles,
 * finding and sorting intersections, and telling a path's turning direction. Small builders make
 * lines and curves, and a separate evaluation of the cubic formula serves as the reference that
 * flattened points and reported curve positions are measured against. Two shared curves, a high
 * arch and a nearly flat one, have shapes simple enough to work out the expected results by hand.
 */
#include "PdfGraphic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vl;

namespace {

// LineType and the control points keep their defaults; the tests rely on that default not being a
// Bezier.
TPdfShape Line(double x1, double y1, double x2, double y2) {
  TPdfShape s;
  s.StartPoint = {x1, y1};
  s.EndPoint = {x2, y2};
  return s;
}

TPdfShape Curve(TPdfPoint p0, TPdfPoint p1, TPdfPoint p2, TPdfPoint p3) {
  TPdfShape s;
  s.LineType = TPdfLineType::ltBezier;
  s.StartPoint = p0;
  s.StartCtrlPoint = p1;
  s.EndCtrlPoint = p2;
  s.EndPoint = p3;
  return s;
}

// Weights the four points with the cubic Bernstein polynomials, which add up to 1. For kArch at t
// = 0.5 the weights are 0.125, 0.375, 0.375 and 0.125, giving X = 37.5 + 12.5 = 50 and Y = 37.5 +
// 37.5 = 75.
TPdfPoint PointAt(const TPdfShape& c, double t) {
  const double u = 1 - t;
  const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
  return {w0 * c.StartPoint.X + w1 * c.StartCtrlPoint.X + w2 * c.EndCtrlPoint.X + w3 * c.EndPoint.X,
          w0 * c.StartPoint.Y + w1 * c.StartCtrlPoint.Y + w2 * c.EndCtrlPoint.Y + w3 * c.EndPoint.Y};
}

// An arch from (0, 0) to (100, 0) rising to y = 75.
const TPdfShape kArch = Curve({0, 0}, {0, 100}, {100, 100}, {100, 0});
// Flatness 0.2: flat for the bound 0.3, split once for 0.2, twice for 0.03.
const TPdfShape kShallow = Curve({0, 0}, {1, 0.1}, {2, 0.1}, {3, 0});

}  // namespace

TEST(BezierToPoints, StraightCurveGivesItsEndPoints) {
  TPdfBezierPoints points;
  // The control points lie on the chord at equal steps, so there is nothing to subdivide.
  BezierToPoints(Curve({0, 0}, {1, 1}, {2, 2}, {3, 3}), points);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].Value, 0);
  EXPECT_EQ(points[1].Value, 1);
  EXPECT_EQ(points[1].Point.X, 3);
}

TEST(BezierToPoints, PointsLieOnTheCurveAtTheirParameters) {
  TPdfBezierPoints points;
  BezierToPoints(kArch, points);
  // Makes sure the arch really was subdivided; with just its two ends the loop below would prove
  // little.
  ASSERT_GT(points.size(), 8u);
  EXPECT_EQ(points.front().Value, 0);
  EXPECT_EQ(points.back().Value, 1);
  for (size_t i = 0; i < points.size(); ++i) {
    if (i > 0) {
      // Strictly rising parameters also rule out a point being emitted twice where two halves
      // meet.
      EXPECT_GT(points[i].Value, points[i - 1].Value);
    }
    const TPdfPoint exact = PointAt(kArch, points[i].Value);
    EXPECT_NEAR(points[i].Point.X, exact.X, 1e-9);
    EXPECT_NEAR(points[i].Point.Y, exact.Y, 1e-9);
  }
}

// Halving n times gives 2^n + 1 points, so the sizes reveal the bound in use: 3 points mean one
// split (0.2), 2 mean none (0.3 at scale 1), and 5 mean two levels (0.03 at scale 10). A larger
// scale therefore asks for a finer curve.
TEST(BezierToPoints, BoundDependsOnTheVariantAndScale) {
  TPdfBezierPoints withParameters, scaleOne, scaleTen;
  BezierToPoints(kShallow, withParameters);
  BezierToPoints(kShallow, scaleOne, 1);
  BezierToPoints(kShallow, scaleTen, 10);
  EXPECT_EQ(withParameters.size(), 3u);
  EXPECT_EQ(scaleOne.size(), 2u);
  ASSERT_EQ(scaleTen.size(), 5u);
  // The variant with a scale does not fill in parameters: Value stays 0 up to the last point, so
  // it cannot be used to locate points on the curve.
  for (size_t i = 0; i + 1 < scaleTen.size(); ++i) EXPECT_EQ(scaleTen[i].Value, 0);
  EXPECT_EQ(scaleTen.back().Value, 1);
  EXPECT_EQ(scaleTen.back().Point.X, 3);
  EXPECT_NE(scaleTen[3].Point.X, 3);  // the end point only once
}

TEST(BezierToPoints, HostileCoordinatesGiveFewPoints) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Comparisons with NaN are false and products of 1e300 overflow to infinity, so a flatness test
  // alone may never be satisfied. The limit of 1025 is what ten levels of halving give, 1024
  // segments plus one. The end points are finite, which lets the last point be compared exactly.
  for (const TPdfShape& c :
       {Curve({0, 0}, {nan, 1}, {2, 2}, {3, 0}), Curve({0, 0}, {inf, 1}, {2, -inf}, {3, 0}),
        Curve({0, 0}, {1e300, -1e300}, {-1e300, 1e300}, {1, 1})}) {
    TPdfBezierPoints points;
    BezierToPoints(c, points);
    EXPECT_LE(points.size(), 1025u);
    EXPECT_EQ(points.back().Value, 1);
    EXPECT_EQ(points.back().Point.X, c.EndPoint.X);
    BezierToPoints(c, points, 1000);
    EXPECT_LE(points.size(), 1025u);
  }
}

TEST(ShapesToPoints, LinesAddTheirEndsAndCurvesTheirFlattening) {
  TPdfPoints points;
  ShapesToPoints({}, points);
  EXPECT_TRUE(points.empty());

  TPdfBezierPoints arch;
  BezierToPoints(kArch, arch);
  // This is kArch turned by half a circle, (x, y) to (100 - x, -y), so it must flatten to the same
  // number of points.
  const TPdfShape curve = Curve({100, 0}, {100, -100}, {0, -100}, {0, 0});
  ShapesToPoints({Line(0, 0, 100, 0), curve}, points);
  // Two line ends plus the arch's points, less one because the joint at (100, 0) is not added
  // again.
  ASSERT_EQ(points.size(), 2 + arch.size() - 1);
  EXPECT_EQ(points[1].X, 100);
  EXPECT_EQ(points.back().X, 0);
  EXPECT_EQ(points.back().Y, 0);
}

TEST(AreSameShapes, SegmentsMatchInPlaceOrAnywhere) {
  // An L of two joined sides. Drawn backwards it covers the same ground, yet the table accepts
  // reversal for a single line and not for this pair, while a changed order of the sides is
  // accepted.
  const TPdfShapes twoLines{Line(0, 0, 10, 0), Line(10, 0, 10, 10)};
  struct Case {
    const char* name;
    TPdfShapes first, second;
    bool same;
  } cases[] = {
      {"both empty", {}, {}, true},
      {"different counts", twoLines, {Line(0, 0, 10, 0)}, false},
      {"a single line and its reverse", {Line(0, 0, 10, 0)}, {Line(10, 0, 0, 0)}, true},
      {"two lines reversed", twoLines, {Line(10, 10, 10, 0), Line(10, 0, 0, 0)}, false},
      {"the same lines in another order", twoLines, {Line(10, 0, 10, 10), Line(0, 0, 10, 0)}, true},
      {"within tolerance * 0.01", {Line(0, 0, 10, 0)}, {Line(0.009, 0, 10, 0.009)}, true},
      {"beyond tolerance * 0.01", {Line(0, 0, 10, 0)}, {Line(0.02, 0, 10, 0)}, false},
      {"a line is no curve", {Line(0, 0, 3, 3)}, {Curve({0, 0}, {1, 1}, {2, 2}, {3, 3})}, false},
      {"curves compare all four points", {kArch}, {Curve({0, 0}, {0, 100.5}, {100, 100}, {100, 0})}, false},
      {"equal curves", {kArch}, {kArch}, true},
  };
  // With tolerance 1 the coordinates may differ by 0.01, so 0.009 passes and 0.02 does not. The
  // straight curve from (0, 0) to (3, 3) covers the same ground as the line but still differs by
  // type.
  for (const Case& c : cases) EXPECT_EQ(AreSameShapes(c.first, c.second, 1), c.same) << c.name;
}

TEST(ShapesIsRect, FourAlternatingSidesJoinedEndToStart) {
  TPdfShapes rect;
  PdfRectToShapes({10, 20, 30, 50}, rect);
  ASSERT_EQ(rect.size(), 4u);
  // The second side runs along the right edge x = 30 to y = 50, so the first one is horizontal.
  EXPECT_EQ(rect[1].StartPoint.X, 30);
  EXPECT_EQ(rect[1].EndPoint.Y, 50);

  // A fifth shape disqualifies the path even though it has no length and ends where the rectangle
  // began.
  TPdfShapes withClosingLine = rect;
  withClosingLine.push_back(Line(10, 20, 10, 20));
  TPdfShapes open = rect;
  // The last side now stops one unit short of the start corner, ten times the tolerance used
  // below.
  open[3].EndPoint.Y = 21;
  TPdfShapes curved = rect;
  curved[2].LineType = TPdfLineType::ltBezier;
  struct Case {
    const char* name;
    TPdfShapes shapes;
    bool isRect;
  } cases[] = {
      {"a rectangle", rect, true},
      {"starting with a vertical side",
       {Line(0, 0, 0, 5), Line(0, 5, 8, 5), Line(8, 5, 8, 0), Line(8, 0, 0, 0)},
       true},
      {"nearly square corners",
       {Line(0, 0, 8, 0.05), Line(8, 0.05, 8, 5), Line(8, 5, 0, 5), Line(0, 5, 0, 0)},
       true},
      {"a zero-length closing line", withClosingLine, false},
      {"a gap", open, false},
      {"a curve", curved, false},
      {"a slanted first side",
       {Line(0, 0, 8, 1), Line(8, 1, 8, 5), Line(8, 5, 0, 5), Line(0, 5, 0, 0)},
       false},
      {"two horizontal sides in a row",
       {Line(0, 0, 8, 0), Line(8, 0, 16, 0), Line(16, 0, 0, 5), Line(0, 5, 0, 0)},
       false},
  };
  // Tolerance 0.1 lets a side drift by 0.05 from the axis, but not by 1.
  for (const Case& c : cases) EXPECT_EQ(ShapesIsRect(c.shapes, 0.1), c.isRect) << c.name;
}

TEST(GetMinimumBounds, IntersectsRectangles) {
  // The larger of each left and top and the smaller of each right and bottom: max(0, 5) = 5,
  // max(0, -5) = 0, min(10, 20) = 10, min(10, 8) = 8.
  const TBounds r = GetMinimumBounds(TBounds(0, 0, 10, 10), TBounds(5, -5, 20, 8));
  EXPECT_EQ(r.Left, 5);
  EXPECT_EQ(r.Top, 0);
  EXPECT_EQ(r.Right, 10);
  EXPECT_EQ(r.Bottom, 8);
}

TEST(GetInterceptPointLineBezier, CrossingsCarryTheirPositions) {
  TPdfInterceptPoints points;
  GetInterceptPointLineBezier({{-10, 50}, {110, 50}}, kArch, false, points);
  ASSERT_EQ(points.size(), 2u);
  for (const TPdfInterceptPoint& p : points) {
    EXPECT_NEAR(p.Point.Y, 50, 1e-9);
    // The line is 120 long and starts at x = -10, so its position converts directly to x. The
    // curve position is held to 0.2 only, which leaves room for a crossing found on the flattened
    // curve.
    EXPECT_NEAR(p.Point.X, -10 + 120 * p.PosOne.Value, 1e-9);
    const TPdfPoint onCurve = PointAt(kArch, p.PosTwo.Value);
    EXPECT_NEAR(onCurve.X, p.Point.X, 0.2);
    EXPECT_NEAR(onCurve.Y, p.Point.Y, 0.2);
    EXPECT_EQ(p.PosOne.Index, 0);
    EXPECT_EQ(p.PosTwo.Index, 0);
  }
  // The arch's height is 300 * t * (1 - t), which equals 50 at t of about 0.21 and 0.79. The
  // crossing nearer the start of the line comes first.
  EXPECT_LT(points[0].PosTwo.Value, 0.5);
  EXPECT_GT(points[1].PosTwo.Value, 0.5);

  // Reusing the filled list shows that earlier results are dropped rather than added to.
  GetInterceptPointLineBezier({{-10, 80}, {110, 80}}, kArch, true, points);
  EXPECT_TRUE(points.empty());  // above the arch
}

TEST(GetInterceptPointLineBezier, TouchingTheCurveStartCountsOnlyWithEnds) {
  // Passes through the arch's start (0, 0) at its own midpoint, hence the expected 0.5, and meets
  // the arch nowhere else.
  const TPdfLine line{{-10, 10}, {10, -10}};
  TPdfInterceptPoints points;
  GetInterceptPointLineBezier(line, kArch, false, points);
  EXPECT_TRUE(points.empty());
  GetInterceptPointLineBezier(line, kArch, true, points);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].Point.X, 0);
  EXPECT_EQ(points[0].Point.Y, 0);
  EXPECT_EQ(points[0].PosTwo.Value, 0);
  EXPECT_NEAR(points[0].PosOne.Value, 0.5, 1e-12);
}

TEST(GetInterceptPointBezierBezier, BothPositionsAreCurveParameters) {
  // Starts and ends outside the arch and passes (50, 40) halfway, well below the top at 75, so it
  // cuts each leg once.
  const TPdfShape across = Curve({-10, 40}, {30, 60}, {70, 20}, {110, 40});
  TPdfInterceptPoints points;
  GetInterceptPointBezierBezier(kArch, across, false, points);
  ASSERT_EQ(points.size(), 2u);
  for (const TPdfInterceptPoint& p : points) {
    const TPdfPoint one = PointAt(kArch, p.PosOne.Value), two = PointAt(across, p.PosTwo.Value);
    EXPECT_NEAR(one.X, p.Point.X, 0.2);
    EXPECT_NEAR(one.Y, p.Point.Y, 0.2);
    EXPECT_NEAR(two.X, p.Point.X, 0.2);
    EXPECT_NEAR(two.Y, p.Point.Y, 0.2);
  }
}

namespace {

// The tests set x to different values to recognise entries after sorting; equal x and y mark the
// same place on the path.
TPdfInterceptPoint Entry(double x, double y, int32_t index, double value, double valueTwo = 0.5) {
  TPdfInterceptPoint p;
  p.Point = {x, y};
  p.PosOne = {index, value};
  p.PosTwo = {0, valueTwo};
  return p;
}

}  // namespace

TEST(SortInterceptPoints, OrdersAlongTheFirstPath) {
  // Sorted by segment index first and by the value within the segment second: (0, 0.2), (0, 0.7),
  // (1, 0.1), (2, 0.5).
  TPdfInterceptPoints points{Entry(1, 0, 2, 0.5), Entry(2, 0, 0, 0.7), Entry(3, 0, 0, 0.2),
                             Entry(4, 0, 1, 0.1)};
  SortInterceptPoints(points);
  const double expectedX[] = {3, 2, 4, 1};
  for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(points[i].Point.X, expectedX[i]) << i;

  TPdfInterceptPoints close{Entry(1, 0, 0, 0.30005), Entry(2, 0, 0, 0.3)};
  SortInterceptPoints(close);
  EXPECT_EQ(close[0].Point.X, 1);  // within 1e-4: left as they are
}

TEST(SortInterceptPoints, TheEndOfAClosedPathComesFirst) {
  // The entries at index 2, value 1 and index 0, value 0 share the point (5, 5), so the path's end
  // is its start and moves to the front. In the second list the points differ by 1 in y and plain
  // order holds.
  TPdfInterceptPoints points{Entry(5, 5, 2, 1.0), Entry(5, 5, 0, 0.0), Entry(7, 1, 1, 0.5)};
  SortInterceptPoints(points);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].PosOne.Index, 2);
  EXPECT_EQ(points[1].PosOne.Index, 0);
  EXPECT_EQ(points[2].PosOne.Index, 1);

  TPdfInterceptPoints notClosed{Entry(5, 5, 0, 0.0), Entry(7, 1, 1, 0.5), Entry(5, 6, 2, 1.0)};
  SortInterceptPoints(notClosed);
  EXPECT_EQ(notClosed[0].PosOne.Index, 0);
}

TEST(GetBoundIntercept, ClassifiesSegmentBoundaries) {
  struct Case {
    double oneA, twoA, oneB, twoB;
    int result;
  } cases[] = {
      {1, 0.5, 0, 0.5, 1},        // first path boundary
      {1, 1, 0.00005, 0, 3},      // boundaries of both
      {0.5, 0.99995, 0.3, 0, 2},  // second path boundary
      {0, 1, 1, 0, 3},            // second path boundary, first values at ends
      {0.5, 0.5, 0.5, 0.5, 0},   {0.9998, 0.5, 0, 0.5, 0},
  };
  // The result adds 1 for a boundary on the first path and 2 for one on the second. In these cases
  // a boundary is one value near 1 and the other near 0, whichever comes first. Being off by
  // 0.00005 still counts, being off by 0.0002 does not.
  for (const Case& c : cases) {
    TPdfInterceptPoint a, b;
    a.PosOne.Value = c.oneA, a.PosTwo.Value = c.twoA;
    b.PosOne.Value = c.oneB, b.PosTwo.Value = c.twoB;
    EXPECT_EQ(GetBoundIntercept(a, b), c.result) << c.oneA << " " << c.twoA << " " << c.oneB << " " << c.twoB;
  }
}

TEST(GetPathDirection, TurningDirectionOfThePolygon) {
  // The cross products x1 * y2 - x2 * y1 add up to +200 here, which counts as clockwise because y
  // is taken to grow downwards.
  const TPdfShapes square{Line(0, 0, 10, 0), Line(10, 0, 10, 10), Line(10, 10, 0, 10), Line(0, 10, 0, 0)};
  const TPdfShapes reversed{Line(0, 0, 0, 10), Line(0, 10, 10, 10), Line(10, 10, 10, 0), Line(10, 0, 0, 0)};
  EXPECT_EQ(GetPathDirection(square), TPathDirection::pdClockwise);
  EXPECT_EQ(GetPathDirection(reversed), TPathDirection::pdCounterClockwise);
  EXPECT_EQ(GetPathDirection({}), TPathDirection::pdUnknown);
  // A path without area is reported as clockwise; pdUnknown is the answer for an empty path. The
  // there-and-back polygon at the end follows the same rule.
  EXPECT_EQ(GetPathDirection({Line(0, 0, 5, 5)}), TPathDirection::pdClockwise);
  // Control points count as corners.
  EXPECT_EQ(GetPathDirection({Curve({0, 0}, {0, 10}, {10, 10}, {10, 0}), Line(10, 0, 0, 0)}),
            TPathDirection::pdCounterClockwise);

  const TPdfPoints triangle{{0, 0}, {0, 10}, {10, 0}};
  TPdfPoints repeated = triangle;
  // A closing point that misses the first by 1e-7 must not change the direction.
  repeated.push_back({0, 0.0000001});
  EXPECT_FALSE(IsClockwise(triangle));
  EXPECT_EQ(IsClockwise(repeated), IsClockwise(triangle));
  EXPECT_TRUE(IsClockwise({{0, 0}, {5, 5}, {0, 0}}));
}
