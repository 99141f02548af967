// Point in polygon, the crossings of two shape lists and the reduction of crossings at vertices.
#include <gtest/gtest.h>

#include "PathTestSupport.h"
#include "graphic/Graphic.PointInPolygon.h"
#include "graphic/Graphic.ShapeIntersect.h"

namespace vl {
namespace {

using test::BezierShape;
using test::LineShape;
using test::Polyline;
using test::RectShapes;

const TPdfPoints kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// By winding, the right and bottom edges belong to the square and the left and top edges do not,
// so a point on an edge shared by two neighbouring squares falls in one of them. The even-odd test
// leaves out the whole outline.
TEST(PointInPolygon, WindingAndEvenOddOnASquare) {
  struct Case {
    TPdfPoint point;
    bool winding, evenOdd;
  };
  const Case cases[] = {
      {{5, 5}, true, true},     // inside
      {{15, 5}, false, false},  // outside
      {{10, 5}, true, false},   // right edge: inside by winding, on the outline for the ray
      {{0, 5}, false, false},   // left edge
      {{5, 0}, false, false},   // top edge
      {{5, 10}, true, false},   // bottom edge
      {{10, 10}, true, false},  // vertex
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.X << "," << c.point.Y);
    EXPECT_EQ(PtInPolygon(c.point, kSquare), c.winding);
    EXPECT_EQ(PtInPolygonEvenOdd(c.point, kSquare), c.evenOdd);
  }
}

TEST(PointInPolygon, WindingNumberTwoAndDegeneratePolygons) {
  TPdfPoints twice = kSquare;
  twice.insert(twice.end(), kSquare.begin(), kSquare.end());
  // Going round twice gives a winding number of 2, which counts as outside: the test asks for an
  // odd number, not for one other than zero.
  EXPECT_FALSE(PtInPolygon({5, 5}, twice));
  EXPECT_FALSE(PtInPolygon({5, 5}, {{0, 0}, {10, 10}}));
  EXPECT_FALSE(PtInPolygon({5, 5}, {}));
  EXPECT_FALSE(PtInPolygonEvenOdd({5, 5}, {}));
  // A reversed outline winds the other way round: still odd.
  const TPdfPoints reversed(kSquare.rbegin(), kSquare.rend());
  EXPECT_TRUE(PtInPolygon({5, 5}, reversed));
}

// Through the runs of the outline: the same answers as the walk over every edge, on vertices and
// horizontal edges too.
TEST(PointInPolygon, RunsAnswerAsEveryEdge) {
  // A staircase of 60 steps up and a straight way back: many horizontal edges and vertices.
  TPdfPoints stairs;
  // Step i adds (i, i) and (i + 1, i), so the outline climbs the diagonal and the inside is the
  // side where y is larger than x. Index 7 is the vertex (4, 3) and index 40 the vertex (20, 20).
  for (int i = 0; i < 60; ++i) {
    stairs.push_back({double(i), double(i)});
    stairs.push_back({double(i + 1), double(i)});
  }
  stairs.push_back({60, 60});
  stairs.push_back({0, 60});
  const TPolygonRuns<TPdfPoint> runs(stairs);
  std::vector<TPdfPoint> points = {stairs[7], stairs[40], {10.5, 10}, {10.5, 11}, {0, 30}, {-1, 30}};
  // The y values hit whole numbers at every second step, so those rows run along vertices and
  // horizontal edges, while x falls between the vertices.
  for (double x = -2.25; x < 62; x += 1.5)
    for (double y = -2.5; y < 62; y += 2.5) points.push_back({x, y});
  for (const TPdfPoint& p : points) {
    EXPECT_EQ(PtInPolygon(p, stairs, runs), PtInPolygon(p, stairs)) << p.X << " " << p.Y;
    EXPECT_EQ(PtInPolygonEvenOdd(p, stairs, runs), PtInPolygonEvenOdd(p, stairs)) << p.X << " " << p.Y;
  }
  // A fixed answer as well, since two walks that both said false everywhere would agree on every
  // point above.
  EXPECT_TRUE(PtInPolygonEvenOdd({5, 30}, stairs, runs));
  EXPECT_FALSE(PtInPolygonEvenOdd(stairs[7], stairs, runs)) << "a vertex counts as outside";
}

TPdfInterceptPoints Intersect(const TPdfShapes& a, const TPdfShapes& b, uint8_t mode) {
  TPdfInterceptPoints points;
  GetShapesIntersections(a, b, mode, points);
  return points;
}

TEST(ShapeIntersections, InteriorCrossingInEveryMode) {
  for (uint8_t mode : {kShapeIntersectInterior, kShapeIntersectAll, kShapeIntersectClipping}) {
    const auto points = Intersect({LineShape(0, 0, 10, 10)}, {LineShape(0, 10, 10, 0)}, mode);
    ASSERT_EQ(points.size(), 1u) << int(mode);
    EXPECT_DOUBLE_EQ(points[0].Point.X, 5);
    EXPECT_DOUBLE_EQ(points[0].Point.Y, 5);
    EXPECT_DOUBLE_EQ(points[0].PosOne.Value, 0.5);
    EXPECT_DOUBLE_EQ(points[0].PosTwo.Value, 0.5);
  }
}

// An end point of either line is enough to keep a crossing out of the interior mode. In the T
// junction (5, 0) is the middle of the first line and the start of the second, hence 0.5 and 0;
// the shared vertex is the end of one and the start of the other, hence 1 and 0.
TEST(ShapeIntersections, EndPointsOnlyOutsideModeZero) {
  struct Case {
    const char* name;
    TPdfShape one, two;
    TPdfPoint point;
    double valueOne, valueTwo;
  };
  const Case cases[] = {
      {"T junction", LineShape(0, 0, 10, 0), LineShape(5, 0, 5, 5), {5, 0}, 0.5, 0},
      {"shared vertex", LineShape(0, 0, 10, 0), LineShape(10, 0, 10, 5), {10, 0}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Intersect({c.one}, {c.two}, kShapeIntersectInterior).empty());
    const auto points = Intersect({c.one}, {c.two}, kShapeIntersectAll);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].Point.X, c.point.X);  // snapped exactly onto the end point
    EXPECT_EQ(points[0].Point.Y, c.point.Y);
    EXPECT_EQ(points[0].PosOne.Value, c.valueOne);
    EXPECT_EQ(points[0].PosTwo.Value, c.valueTwo);
  }
}

TEST(ShapeIntersections, ParallelAndIdenticalLines) {
  EXPECT_TRUE(Intersect({LineShape(0, 0, 10, 0)}, {LineShape(0, 1, 10, 1)}, kShapeIntersectAll).empty());
  EXPECT_TRUE(Intersect({LineShape(0, 0, 10, 0)}, {LineShape(5, 0, 15, 0)}, kShapeIntersectAll).empty());
  // Identical lines report both ends even in the interior mode. The second variant is drawn
  // backwards and is 0.005 off at each end, yet it still counts as identical, and both positions
  // follow the direction of the first line, from 0 to 1.
  for (const TPdfShape& second : {LineShape(0, 0, 10, 0), LineShape(10.005, 0, 0, 0.005)}) {
    const auto points = Intersect({LineShape(0, 0, 10, 0)}, {second}, kShapeIntersectInterior);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].Point.X, 0);
    EXPECT_EQ(points[0].PosOne.Value, 0);
    EXPECT_EQ(points[0].PosTwo.Value, 0);
    EXPECT_EQ(points[1].Point.X, 10);
    EXPECT_EQ(points[1].PosOne.Value, 1);
    EXPECT_EQ(points[1].PosTwo.Value, 1);
  }
  // A zero-length line meets nothing.
  EXPECT_TRUE(Intersect({LineShape(5, 0, 5, 0)}, {LineShape(0, 0, 10, 0)}, kShapeIntersectAll).empty());
}

// The boxes are passed in and taken as given: both calls use the same two lines, which cross at
// (5, 5), and just the gap between the boxes decides. A gap of 0.0002 rules the pair out, one of
// 0.00005 does not.
TEST(ShapeIntersections, BoxesGateTheArithmetic) {
  TPdfInterceptPoints points;
  const TPdfShape a = LineShape(0, 0, 10, 10), b = LineShape(0, 10, 10, 0);
  EXPECT_FALSE(ExistsShapeIntersectPoint(a, b, {0, 0, 10, 10}, {10.0002, 0, 20, 10}, true, points));
  EXPECT_TRUE(ExistsShapeIntersectPoint(a, b, {0, 0, 10, 10}, {10.00005, 0, 20, 10}, true, points));
  EXPECT_TRUE(Intersect({LineShape(0, 0, 10, 0)}, {LineShape(0, 5, 10, 5), LineShape(10, 5, 10, 20)},
                        kShapeIntersectAll)
                  .empty());
  // Lines 0.005 apart are identical although their boxes do not meet, once the lists' boxes do.
  const auto twins =
      Intersect({LineShape(0, 0, 10, 0), LineShape(10, 0, 10, 5)}, {LineShape(0, 0.005, 10, 0.005)}, kShapeIntersectAll);
  ASSERT_GE(twins.size(), 2u);
  EXPECT_TRUE(IsSamePoint(twins[0].Point, {0, 0}, 0) && IsSamePoint(twins[1].Point, {10, 0}, 0));
  EXPECT_EQ(twins[1].PosOne.Value, 1);
}

TEST(ShapeIntersections, PositionOneFollowsTheFirstListWhateverItsType) {
  // The height of the arch is 30t(1 - t), which is 5 at about t = 0.211 and 0.789. The line is 20
  // long and starts at x = -5, so its position at x is (x + 5) / 20.
  const TPdfShape arch = BezierShape({0, 0}, {0, 10}, {10, 10}, {10, 0});
  const TPdfShape line = LineShape(-5, 5, 15, 5);
  const auto curveFirst = Intersect({arch}, {line}, kShapeIntersectAll);
  const auto lineFirst = Intersect({line}, {arch}, kShapeIntersectAll);
  ASSERT_EQ(curveFirst.size(), 2u);
  ASSERT_EQ(lineFirst.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(curveFirst[i].Point.Y, 5, 1e-9);
    EXPECT_NEAR(curveFirst[i].PosTwo.Value, (curveFirst[i].Point.X + 5) / 20, 1e-9);
    EXPECT_DOUBLE_EQ(curveFirst[i].PosOne.Value, lineFirst[i].PosTwo.Value);
    EXPECT_DOUBLE_EQ(curveFirst[i].PosTwo.Value, lineFirst[i].PosOne.Value);
  }
  // The arch is symmetric: its parameters at y = 5 add up to 1.
  EXPECT_NEAR(curveFirst[0].PosOne.Value + curveFirst[1].PosOne.Value, 1, 0.02);
  // Two curves crossing.
  const TPdfShape valley = BezierShape({0, 8}, {0, -2}, {10, -2}, {10, 8});
  // The arch rises to 7.5 in the middle and the valley sinks to 0.5 there, so the curves cross
  // once on each flank.
  EXPECT_EQ(Intersect({arch}, {valley}, kShapeIntersectInterior).size(), 2u);
}

TEST(ShapeIntersections, PointAtShapeBounds) {
  const TPdfShape a = LineShape(0, 0, 10, 0), b = LineShape(5, -5, 5, 5);
  // One end is enough when the point is practically on it; the next point is 0.0000005 away from
  // the end of b.
  EXPECT_TRUE(PointAtShapeBounds({10, 0}, a, b));
  EXPECT_TRUE(PointAtShapeBounds({5, 5.0000005}, a, b));
  EXPECT_FALSE(PointAtShapeBounds({5, 0}, a, b));
  // Within 0.01 it needs an end of both shapes.
  EXPECT_FALSE(PointAtShapeBounds({10.005, 0}, a, b));
  EXPECT_TRUE(PointAtShapeBounds({10.005, 0}, a, LineShape(10, 0, 10, 5)));
}

// Mode 2 against a square clip 0..10: crossings at vertices of either path count once, touches not.
TEST(ShapeIntersections, ClippingModeReducesVertexPoints) {
  const TPdfShapes square = RectShapes(0, 0, 10, 10);
  struct Case {
    const char* name;
    TPdfShapes path, clip;
    size_t count;
  };
  // Both lines meeting at a vertex report it, so a path passing through yields a pair that must
  // become one point. A path that turns back must yield none, or entering and leaving would no
  // longer alternate. Where the clip's vertex is crossed the count is 2, because the line also
  // cuts an edge: at y = 5 it enters the triangle at x = 5 and leaves through the tip at x = 10.
  const Case cases[] = {
      {"drawn vertex on a clip edge, crossing", {LineShape(2, -5, 5, 0), LineShape(5, 0, 8, 5)}, square, 1},
      {"drawn vertex on a clip edge, touching", {LineShape(2, -5, 5, 0), LineShape(5, 0, 8, -5)}, square, 0},
      {"drawn line through the clip's closing vertex",
       {LineShape(20, 0, 0, 0)}, Polyline({{18, 0}, {10, 8}, {2, 0}, {10, -8}}, true), 2},
      {"clip vertex on a drawn line, crossing",
       {LineShape(0, 5, 20, 5)}, {LineShape(5, 0, 10, 5), LineShape(10, 5, 5, 10), LineShape(5, 10, 5, 0)}, 2},
      {"clip vertex on a drawn line, touching",
       {LineShape(0, 5, 20, 5)}, {LineShape(5, 0, 10, 5), LineShape(10, 5, 15, 0), LineShape(15, 0, 5, 0)}, 0},
      {"clip vertex on a vertical drawn line, crossing",
       {LineShape(10, 0, 10, 20)}, {LineShape(5, 5, 10, 10), LineShape(10, 10, 15, 5), LineShape(15, 5, 5, 5)}, 2},
      {"clip vertex on a vertical drawn line, touching",
       {LineShape(10, 0, 10, 20)}, {LineShape(5, 5, 10, 10), LineShape(10, 10, 5, 15), LineShape(5, 15, 5, 5)}, 0},
      {"shared vertex, entering", {LineShape(-5, -5, 0, 0), LineShape(0, 0, 5, 5)}, square, 1},
      {"shared vertex, touching", {LineShape(-5, -5, 0, 0), LineShape(0, 0, -5, 5)}, square, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Intersect(c.path, c.clip, kShapeIntersectClipping).size(), c.count);
  }
  // Index 7 is the row of the shared vertex that is entered, so adding or moving rows above it
  // changes what is tested here.
  const auto entering = Intersect(cases[7].path, square, kShapeIntersectClipping);
  ASSERT_EQ(entering.size(), 1u);
  EXPECT_EQ(entering[0].Point.X, 0);
  EXPECT_EQ(entering[0].PosOne.Index, 0);
  EXPECT_EQ(entering[0].PosOne.Value, 1);
}

TEST(BoundIntercepts, LonePointsAndEmptyLists) {
  const TPdfShapes square = RectShapes(0, 0, 10, 10);
  TPdfInterceptPoints points;
  CheckBoundIntercepts(square, square, points);
  EXPECT_TRUE(points.empty());
  TPdfInterceptPoint lone;
  lone.Point = {5, 0};
  lone.PosOne.Value = 0.5;
  points = {lone};
  // The list of points is both input and output. The drawn line stops on the edge of the square
  // and no second line carries it across, so its single point is removed.
  CheckBoundIntercepts({LineShape(5, -5, 5, 0)}, square, points);
  EXPECT_TRUE(points.empty());
}

// A straight line is returned with its own ends whatever the parameter. For a curve the result is
// a short piece around the parameter, whose ends give the direction there.
TEST(BoundIntercepts, DirectionOfAShape) {
  TPdfLine line;
  GetLineFromShape(LineShape(1, 2, 3, 4), line, 0.7);
  EXPECT_EQ(line.StartPoint.X, 1);
  EXPECT_EQ(line.EndPoint.Y, 4);
  GetLineFromShape(BezierShape({0, 0}, {0, 0}, {10, 0}, {10, 0}), line, 0.5);
  EXPECT_NEAR(line.StartPoint.Y, 0, 1e-12);
  EXPECT_LT(line.StartPoint.X, 5);
  EXPECT_GT(line.EndPoint.X, 5);
  // Parameters beyond 0..1 extrapolate the curve.
  GetLineFromShape(BezierShape({0, 0}, {10.0 / 3, 0}, {20.0 / 3, 0}, {10, 0}), line, 0);
  // With the arms at the thirds x is 10t, so -1 is the curve at t = -0.1, one tenth before the
  // requested parameter.
  EXPECT_NEAR(line.StartPoint.X, -1, 1e-12);
}

}  // namespace
}  // namespace vl
