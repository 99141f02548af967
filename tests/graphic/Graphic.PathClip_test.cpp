// Clipping of drawn paths: path intersections, stroke and fill clipping, the rectangle fast path,
// lines on clip edges and the whole clipping of a path against the clip in force.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "PathTestSupport.h"
#include "graphic/Graphic.FillClip.h"
#include "graphic/Graphic.PathClip.h"
#include "graphic/Graphic.PathIntersect.h"
#include "graphic/Graphic.PointInPolygon.h"
#include "graphic/Graphic.RectClip.h"
#include "graphic/Graphic.ShapeIntersect.h"
#include "graphic/Graphic.StrokeClip.h"
#include "platform/PdfProgress.h"

namespace vl {
namespace {

using test::BezierShape;
using test::EllipseShapes;
using test::LineShape;
using test::Polyline;
using test::RectShapes;

// Signed area of an outline of lines (shoelace over the start points).
double Area(const TPdfShapes& shapes) {
  // The lines (0,0) to (10,0) to (10,10) to (0,10) and back add 0 + 100 + 100 + 0, which halves to
  // 100. The opposite direction gives -100, so callers take the absolute value. A curve would
  // count as its chord.
  double sum = 0;
  for (const TPdfShape& s : shapes) sum += s.StartPoint.X * s.EndPoint.Y - s.EndPoint.X * s.StartPoint.Y;
  return sum / 2;
}

// The modulo pairs the last shape's end with the first shape's start, so a gap at the closing
// point fails like one in the middle. The ASSERT for an empty outline leaves this helper only; the
// calling test runs on.
void ExpectContinuousAndClosed(const TPdfShapes& shapes) {
  ASSERT_FALSE(shapes.empty());
  for (size_t i = 0; i < shapes.size(); ++i) {
    const TPdfPoint& end = shapes[i].EndPoint;
    const TPdfPoint& next = shapes[(i + 1) % shapes.size()].StartPoint;
    EXPECT_TRUE(IsSamePoint(end, next, 1e-9)) << "jump after shape " << i;
  }
}

// Looks at start points only. That is enough for a closed outline, where each end is the next
// start, but it would miss the last point of an open one.
bool HasPoint(const TPdfShapes& shapes, TPdfPoint p) {
  for (const TPdfShape& s : shapes)
    if (IsSamePoint(s.StartPoint, p, 1e-9)) return true;
  return false;
}

// Wraps one path, marked open, and one closed clip outline in the nested lists that ClipPath
// takes. A closed flag in a result was therefore set by the clipping and not passed in.
TPdfShapesList Clip(const TPdfShapes& path, const TPdfShapes& clip, TPathType type, double halfLineWidth = 0) {
  TPdfShapesList result;
  ClipPath({{path, false}}, {{{clip, true}}}, type, halfLineWidth, result);
  return result;
}

// A non-rectangular clip: a triangle with its top edge on y = 0.
const TPdfShapes kTriangle = Polyline({{0, 0}, {20, 0}, {10, 20}}, true);

TEST(PathIntersections, InsideFlagOfThePiece) {
  const TPdfShapes square = RectShapes(0, 0, 10, 10);
  const TPdfShapes lShape = Polyline({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, true);
  struct Case {
    const char* name;
    TPdfShapes path, clip;
    size_t points;
    bool inside;
  };
  // The flag describes where the path starts, not where it ends: from (5,5) out to (15,5) it is
  // true with one crossing. A start lying on the edge (5,0) and running inwards counts as inside
  // and adds no crossing of its own. A line running along the L's inner edge x = 4 has no
  // crossings and counts as outside.
  const Case cases[] = {
      {"crossing from outside", {LineShape(-5, 5, 15, 5)}, square, 2, false},
      {"starting inside, crossing once", {LineShape(5, 5, 15, 5)}, square, 1, true},
      {"starting on a horizontal edge, running in", Polyline({{5, 0}, {5, 5}, {15, 5}}), square, 1, true},
      {"wholly inside", {LineShape(2, 2, 8, 8)}, square, 0, true},
      {"in the notch of an L", {LineShape(6, 6, 9, 9)}, lShape, 0, false},
      {"centre on the outline", {LineShape(4, 4, 4, 10)}, lShape, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPdfInterceptPoints points;
    // Starts as the opposite of the expected value, so a call that never writes the flag can't
    // pass by luck.
    bool inside = !c.inside;
    GetPathIntersections(c.path, c.clip, points, inside);
    EXPECT_EQ(points.size(), c.points);
    EXPECT_EQ(inside, c.inside);
  }
  TPdfInterceptPoints points;
  // An empty path has no start to judge, so the caller's value is expected to come back unchanged.
  bool untouched = true;
  GetPathIntersections({}, square, points, untouched);
  EXPECT_TRUE(untouched);
}

TEST(ShapePart, LinesAndCurvesBetweenParameters) {
  const TPdfShape line = LineShape(0, 0, 10, 20);
  // The parameters may run backwards, which turns the part round: 0.75 gives the start (7.5, 15)
  // and 0.25 the end (2.5, 5).
  const TPdfShape part = GetShapePart(line, 0.75, 0.25);
  EXPECT_DOUBLE_EQ(part.StartPoint.X, 7.5);
  EXPECT_DOUBLE_EQ(part.EndPoint.Y, 5);
  const TPdfShape curve = BezierShape({0, 0}, {3, 9}, {8, -4}, {12, 6});
  for (auto [t1, t2] : {std::pair{0.2, 0.7}, std::pair{0.7, 0.2}, std::pair{0.0, 0.4}}) {
    const TPdfShape sub = GetShapePart(curve, t1, t2);
    EXPECT_EQ(sub.LineType, TPdfLineType::ltBezier);
    for (double s : {0.0, 0.3, 0.5, 1.0}) {
      // Position s on the part corresponds to t1 + (t2 - t1) * s on the whole curve, for falling
      // parameters too: from 0.7 to 0.2, s = 0.3 lands on 0.55. Comparing inner positions as well
      // as ends catches wrong control points.
      const TPdfPoint expected = GetBezierPoint(curve, t1 + (t2 - t1) * s), got = GetBezierPoint(sub, s);
      EXPECT_NEAR(got.X, expected.X, 1e-9) << t1 << " " << t2 << " " << s;
      EXPECT_NEAR(got.Y, expected.Y, 1e-9);
    }
  }
  // Equal parameters shrink the curve to a single point, so even its last control point must meet
  // its start.
  const TPdfShape point = GetShapePart(curve, 0.5, 0.5);
  EXPECT_TRUE(IsSamePoint(point.StartPoint, point.EndCtrlPoint, 0));
}

TEST(StrokeClipping, StretchesInsideTheClip) {
  const TPdfShapes square = RectShapes(0, 0, 10, 10);
  const auto through = Clip({LineShape(-5, 5, 15, 5)}, square, TPathType::ptStroke);
  ASSERT_EQ(through.size(), 1u);
  ASSERT_EQ(through[0].Shapes.size(), 1u);
  EXPECT_FALSE(through[0].IsClosed);
  EXPECT_DOUBLE_EQ(through[0].Shapes[0].StartPoint.X, 0);
  EXPECT_DOUBLE_EQ(through[0].Shapes[0].EndPoint.X, 10);

  // The path leaves the square at (10, 2) and comes back at (10, 8). Both inner parts go into one
  // sub-path with a jump between them, so the shapes of a clipped stroke need not be continuous.
  const auto reentering = Clip(Polyline({{2, 2}, {15, 2}, {15, 8}, {2, 8}}), square, TPathType::ptStroke);
  ASSERT_EQ(reentering.size(), 1u);
  ASSERT_EQ(reentering[0].Shapes.size(), 2u);
  EXPECT_DOUBLE_EQ(reentering[0].Shapes[0].EndPoint.X, 10);
  EXPECT_DOUBLE_EQ(reentering[0].Shapes[1].StartPoint.X, 10);
  EXPECT_DOUBLE_EQ(reentering[0].Shapes[1].StartPoint.Y, 8);

  // The crossing lies 0.05 before the end of the first shape: that sliver goes.
  const auto sliver = Clip(Polyline({{15, 5}, {9.95, 5}, {9.95, 20}}), square, TPathType::ptStroke);
  ASSERT_EQ(sliver.size(), 1u);
  ASSERT_EQ(sliver[0].Shapes.size(), 1u);
  // What remains is the vertical line, from its own start at y = 5 to the crossing at y = 10.
  EXPECT_DOUBLE_EQ(sliver[0].Shapes[0].StartPoint.Y, 5);
  EXPECT_NEAR(sliver[0].Shapes[0].EndPoint.Y, 10, 1e-9);

  // At y = 5 the triangle spans x from 2.5 to 17.5, so a line starting at x = 20 is outside
  // although it touches the triangle's bounding box.
  EXPECT_TRUE(Clip({LineShape(20, 5, 30, 5)}, kTriangle, TPathType::ptStroke).empty());
  const auto whole = Clip(Polyline({{8, 2}, {12, 2}, {10, 5}}), kTriangle, TPathType::ptStroke);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_EQ(whole[0].Shapes.size(), 2u);
}

TEST(StrokeClipping, CurvePartsStartAndEndAtTheCrossings) {
  // The arch dips to y = -2.5 and rises to y = 5, well within the clip's height. Its x runs from 5
  // to 16, so the right edge x = 10 is the one it crosses.
  const TPdfShape arch = BezierShape({5, 5}, {8, -5}, {14, -5}, {16, 5});
  const auto result = Clip({arch}, RectShapes(0, -10, 10, 10), TPathType::ptStroke);
  ASSERT_EQ(result.size(), 1u);
  ASSERT_EQ(result[0].Shapes.size(), 1u);
  const TPdfShape& part = result[0].Shapes[0];
  EXPECT_EQ(part.LineType, TPdfLineType::ltBezier);
  EXPECT_DOUBLE_EQ(part.StartPoint.X, 5);
  EXPECT_NEAR(part.EndPoint.X, 10, 0.05);  // the crossing of the flattened curve
  // The part follows the drawn curve: its middle lies on it.
  TPdfInterceptPoints points;
  bool inside = false;
  GetPathIntersections({arch}, RectShapes(0, -10, 10, 10), points, inside);
  ASSERT_EQ(points.size(), 1u);
  // The part covers the arch from parameter 0 to the crossing, so its own middle is the arch at
  // half the crossing's parameter.
  const TPdfPoint mid = GetBezierPoint(part, 0.5), onCurve = GetBezierPoint(arch, points[0].PosOne.Value / 2);
  EXPECT_NEAR(mid.X, onCurve.X, 1e-9);
  EXPECT_NEAR(mid.Y, onCurve.Y, 1e-9);
  // The end is the point of the true curve at the crossing's parameter. It therefore matches here
  // to double precision, while x = 10, found on the flattened curve, is met only within 0.05.
  EXPECT_DOUBLE_EQ(part.EndPoint.X, GetBezierPoint(arch, points[0].PosOne.Value).X);
}

TEST(FillClipping, TwoCrossingsGiveOneOutline) {
  for (bool reversedClip : {false, true}) {
    SCOPED_TRACE(reversedClip ? "clip drawn the other way" : "same orientation");
    TPdfShapes clip = kTriangle;
    if (reversedClip) clip = Polyline({{0, 0}, {10, 20}, {20, 0}}, true);
    // The rectangle's sides x = 5 and x = 15 cross the triangle's top edge at y = 0. Down to y = 5
    // the triangle is at least 15 wide (2.5 to 17.5), so the overlap is the full 10 by 5 strip,
    // area 50.
    const auto result = Clip(RectShapes(5, -5, 15, 5), clip, TPathType::ptFill);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_TRUE(result[0].IsClosed);
    ExpectContinuousAndClosed(result[0].Shapes);
    EXPECT_NEAR(std::fabs(Area(result[0].Shapes)), 50, 1e-9);
    EXPECT_TRUE(HasPoint(result[0].Shapes, {5, 0}));
    EXPECT_TRUE(HasPoint(result[0].Shapes, {15, 0}));
  }
}

TEST(FillClipping, UShapeGivesTwoOutlines) {
  // The legs of the U span x from 0 to 10 and from 20 to 30, and the bar joining them starts at y
  // = 20. A clip ending at y = 10 cuts the bar off and leaves two separate squares of 10 by 10.
  const TPdfShapes u = Polyline({{0, 0}, {0, 30}, {30, 30}, {30, 0}, {20, 0}, {20, 20}, {10, 20}, {10, 0}}, true);
  const auto result = Clip(u, RectShapes(-5, -5, 35, 10), TPathType::ptFill);
  ASSERT_EQ(result.size(), 2u);
  for (const TPdfShapesSubPath& outline : result) {
    ExpectContinuousAndClosed(outline.Shapes);
    EXPECT_NEAR(std::fabs(Area(outline.Shapes)), 100, 1e-9);
  }
  // The order of the outlines is checked too: the leg in which the path starts comes first.
  EXPECT_TRUE(HasPoint(result[0].Shapes, {0, 0}));
  EXPECT_TRUE(HasPoint(result[1].Shapes, {30, 10}));
}

TEST(FillClipping, CurvedClipAndOneCrossing) {
  // The rectangle's edge on y = 0 runs through the centre of the circle and meets it at x = 2 and
  // x = 18. The outline has to join that straight stretch to arcs of the clip without a gap.
  const auto result = Clip(RectShapes(0, -20, 20, 0), EllipseShapes(10, 0, 8, 8), TPathType::ptFill);
  ASSERT_EQ(result.size(), 1u);
  ExpectContinuousAndClosed(result[0].Shapes);
  const TPdfShapes path = Polyline({{0, 0}, {5, 0}, {5, 5}}, true);
  // A single crossing can't bound a stretch that both enters and leaves the clip. The inside flag
  // then decides alone: the whole path when it starts inside, nothing when it starts outside.
  TPdfInterceptPoint one;
  one.Point = {2, 2};
  for (bool inside : {true, false}) {
    TPdfShapesList out;
    ClipPathFill(path, kTriangle, {one}, inside, out);
    ASSERT_EQ(out.size(), inside ? 1u : 0u);
    if (inside) EXPECT_EQ(out[0].Shapes.size(), path.size());
  }
}

TEST(FillClipping, WalksEndWhenCrossingsLieOnlyAtThePieceStart) {
  // Two crossings at the piece's very start, the piece starting inside: no walk can use them.
  TPdfInterceptPoint a, b;
  a.Point = b.Point = {0, 0};
  // Sets the two crossings apart on the clip, while on the path both keep the same position.
  b.PosTwo.Index = 1;
  TPdfShapesList out;
  ClipPathFill(RectShapes(0, 0, 5, 5), kTriangle, {a, b}, true, out);
  // The main point is that the call returns at all. Whether it gives no outline or one is left
  // open.
  EXPECT_LE(out.size(), 1u);
}

TEST(RectangleFastPath, RectanglesAgainstRectangles) {
  const TPdfShapes clip = RectShapes(0, 0, 10, 10);
  TPdfShapes shapes;
  struct Case {
    const char* name;
    TPdfShapes path;
    bool unchanged;
    TPdfRect bounds;
  };
  // An overhang of 0.01 is let through uncut, so the right side stays at 10.01, while 0.02 is cut
  // back to 10. The last case inserts a zero-length line at (12, 2) after the first side: the path
  // must still be seen as a rectangle and cut from 12 to 10.
  const Case cases[] = {
      {"inside", RectShapes(2, 2, 8, 8), true, {2, 2, 8, 8}},
      {"overhanging by 0.01", RectShapes(2, 2, 10.01, 8), true, {2, 2, 10.01, 8}},
      {"overhanging by 0.02", RectShapes(2, 2, 10.02, 8), false, {2, 2, 10, 8}},
      {"repeated corner", [] { auto s = RectShapes(2, 2, 12, 8); s.insert(s.begin() + 1, LineShape(12, 2, 12, 2)); return s; }(),
       false, {2, 2, 10, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ClipShapesRect(c.path, clip, TPathType::ptFill, shapes));
    if (c.unchanged) EXPECT_EQ(shapes.size(), c.path.size());
    EXPECT_TRUE(IsRectIgnoringPoints(shapes));
    const TPdfRect box = GetShapesBounds(shapes);
    EXPECT_NEAR(box.Left, c.bounds.Left, 1e-12);
    EXPECT_NEAR(box.Right, c.bounds.Right, 1e-12);
    EXPECT_EQ(GetPathDirection(shapes), GetPathDirection(c.path));
  }
  // The return value says that the fast path settled the case, not that something is visible. A
  // rectangle wholly outside therefore gives true with an empty result.
  EXPECT_TRUE(ClipShapesRect(RectShapes(20, 20, 30, 30), clip, TPathType::ptFill, shapes));
  EXPECT_TRUE(shapes.empty());
  // Containing the clip, drawn the other way round: the clip's four lines in the path's direction.
  TPdfShapes around = RectShapes(-5, -5, 15, 15);
  // Turning a path round takes both steps: A to B, B to C becomes C to B, B to A. Reversing the
  // list without swapping the ends would leave jumps between the shapes.
  std::reverse(around.begin(), around.end());
  for (TPdfShape& s : around) std::swap(s.StartPoint, s.EndPoint);
  ASSERT_TRUE(ClipShapesRect(around, clip, TPathType::ptFill, shapes));
  ASSERT_EQ(shapes.size(), 4u);
  EXPECT_EQ(GetPathDirection(shapes), GetPathDirection(around));
  EXPECT_NE(GetPathDirection(shapes), GetPathDirection(clip));
}

TEST(RectangleFastPath, CurvedClipsAndCurvedPaths) {
  TPdfShapes shapes;
  const TPdfShapes rounded = EllipseShapes(10, 10, 10, 10);
  // The circle touches the rectangle's sides from within, so filling the rectangle shows exactly
  // the clip, and its four curves come back. A stroke paints the rectangle's outline and not its
  // area, so the same pair is refused below.
  EXPECT_TRUE(ClipShapesRect(RectShapes(0, 0, 20, 20), rounded, TPathType::ptFill, shapes));
  EXPECT_EQ(shapes.size(), 4u);
  EXPECT_EQ(shapes[0].LineType, TPdfLineType::ltBezier);
  EXPECT_FALSE(ClipShapesRect(RectShapes(0, 0, 20, 20), rounded, TPathType::ptStroke, shapes));
  EXPECT_TRUE(ClipShapesRect(EllipseShapes(10, 10, 5, 5), RectShapes(0, 0, 20, 20), TPathType::ptFill, shapes));
  EXPECT_EQ(shapes.size(), 4u);
  // A horizontal radius of 15 reaches from x = -5 to 25, beyond the rectangle. Curves that need
  // cutting are not settled here, whereas the ellipse inside the rectangle passed whole.
  EXPECT_FALSE(ClipShapesRect(EllipseShapes(10, 10, 15, 5), RectShapes(0, 0, 20, 20), TPathType::ptFill, shapes));
  EXPECT_FALSE(ClipShapesRect({}, RectShapes(0, 0, 20, 20), TPathType::ptFill, shapes));
}

TEST(CoincidentPaths, LinesOnClipEdges) {
  const TPdfShapes square = RectShapes(0, 0, 10, 10);
  struct Case {
    const char* name;
    TPdfShape line;
    TPdfShapes clip;
    double halfLineWidth;
    bool coincident;
    TPdfShape expected;
  };
  // The long side passes through the origin at right angles to the line tested against it. Sharing
  // that one point must not count as lying on the edge.
  const TPdfShapes diagonal = Polyline({{-10, 10}, {10, -10}, {10, 10}}, true);
  const Case cases[] = {
      {"on the top edge, longer", LineShape(-5, 0, 15, 0), square, 0, true, LineShape(0, 0, 10, 0)},
      {"backwards on the top edge", LineShape(15, 0, -5, 0), square, 0, true, LineShape(10, 0, 0, 0)},
      {"0.4 above, edge past one end", LineShape(5, -0.4, 15, -0.4), square, 0.5, true, LineShape(5, -0.4, 10, -0.4)},
      {"0.4 above, edge between the ends", LineShape(-5, -0.4, 15, -0.4), square, 0.5, false, {}},
      {"0.4 above without width", LineShape(5, -0.4, 15, -0.4), square, 0, false, {}},
      {"vertical beside a vertical edge", LineShape(10.3, 2, 10.3, 8), square, 5, false, {}},
      {"continuing an edge beyond its end", LineShape(0, 12, 0, 20), square, 0, false, {}},
      {"crossing an edge at the origin", LineShape(-5, -5, 5, 5), diagonal, 0, false, {}},
      {"slightly tilted", LineShape(5, -0.4, 15, -0.41), square, 0.5, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPdfShapes path{c.line};
    EXPECT_EQ(CoincidentPath(path, c.clip, c.halfLineWidth), c.coincident);
    // Without a match the line must come back untouched, so the expectation falls back to the
    // input.
    const TPdfShape& expected = c.coincident ? c.expected : c.line;
    EXPECT_NEAR(path[0].StartPoint.X, expected.StartPoint.X, 1e-12);
    EXPECT_NEAR(path[0].StartPoint.Y, expected.StartPoint.Y, 1e-12);
    EXPECT_NEAR(path[0].EndPoint.X, expected.EndPoint.X, 1e-12);
  }
  // The control points all lie on y = 0, so this curve draws a straight line right over the rule.
  // It still doesn't count as an edge, because it is a curve.
  TPdfShapes curveClip{BezierShape({-5, 0}, {0, 0}, {10, 0}, {15, 0})};
  TPdfShapes rule{LineShape(0, 0, 10, 0)};
  EXPECT_FALSE(CoincidentPath(rule, curveClip, 1));
}

// A cancelled export ends the clipping of a path at once: nothing of it is kept, no crossing is sought.
TEST(PathClipping, ACancelledClippingGivesNothing) {
  TPdfProgressObject progress;
  progress.SetAbortFlag();
  const TMeasuredShapesList clip = MeasureShapesList({{EllipseShapes(50, 50, 40, 30), true}});
  // Uncancelled, each line would cross the ellipse twice, at x = 10 and 90 and at y = 20 and 80.
  // An empty result can thus come only from the abort flag.
  const TPdfShapesList path{{Polyline({{0, 50}, {100, 50}}), false}, {Polyline({{50, 0}, {50, 100}}), false}};
  TPdfShapesList result;
  // The measured clip holds a pointer to clip, which has to outlive the calls that use it.
  ClipPath(path, TMeasuredClip{&clip}, TPathType::ptStroke, 0, result, &progress);
  EXPECT_TRUE(result.empty());
  TPdfInterceptPoints points;
  GetShapesIntersections(TMeasuredShapes(path[0].Shapes), clip[0], kShapeIntersectClipping, points, &progress);
  EXPECT_TRUE(points.empty());
  // Not cancelled, the same clipping keeps both lines' inner parts.
  ClipPath(path, TMeasuredClip{&clip}, TPathType::ptStroke, 0, result);
  EXPECT_EQ(result.size(), 2u);
}

TEST(PathClipping, TrivialCasesAndClosing) {
  const TPdfShapesList path{{Polyline({{0, 0}, {5, 0}}), true}, {{}, true}};
  // Holds a leftover line, so the size check below also proves that the result is replaced and not
  // appended to.
  TPdfShapesList result{{{LineShape(1, 1, 2, 2)}, false}};
  // An array without clip lists means no restriction: both sub-paths pass with their flags, the
  // empty one included.
  ClipPath(path, TPdfShapesListArray{}, TPathType::ptStroke, 0, result);
  ASSERT_EQ(result.size(), 2u);
  EXPECT_TRUE(result[0].IsClosed);
  EXPECT_TRUE(result[1].Shapes.empty());
  // No sub-path of a clip list: nothing is visible.
  ClipPath(path, TPdfShapesListArray{{}}, TPathType::ptStroke, 0, result);
  EXPECT_TRUE(result.empty());

  // The open path ends short of its start by the gap. At 0.02 a fill adds a closing line, so three
  // lines become four and the flag turns true. A gap of 0.01 is taken as shut, and both the three
  // lines and the false flag stay.
  for (auto [gap, shapes] : {std::pair{0.02, 4u}, std::pair{0.01, 3u}}) {
    const auto clipped = Clip(Polyline({{0, 0}, {8, 0}, {4, 6}, {gap, 0}}), RectShapes(-10, -10, 20, 20), TPathType::ptFill);
    ASSERT_EQ(clipped.size(), 1u) << gap;
    EXPECT_EQ(clipped[0].Shapes.size(), shapes) << gap;
    EXPECT_EQ(clipped[0].IsClosed, shapes == 4u) << gap;
  }
}

TEST(PathClipping, AreasAroundTheClip) {
  // The triangle encloses the circle without touching it. Its fill therefore covers the whole clip
  // and gives the circle's own outline, while its stroke never enters the clip and gives nothing.
  const TPdfShapes big = Polyline({{-100, -100}, {100, -100}, {0, 100}}, true);
  const TPdfShapes circle = EllipseShapes(0, 0, 5, 5);
  const auto filled = Clip(big, circle, TPathType::ptFill);
  ASSERT_EQ(filled.size(), 1u);
  EXPECT_EQ(filled[0].Shapes.size(), circle.size());
  EXPECT_TRUE(filled[0].IsClosed);
  EXPECT_TRUE(Clip(big, circle, TPathType::ptStroke).empty());
  // A filled single line is clipped as a stroke.
  const auto line = Clip({LineShape(-5, 5, 25, 5)}, kTriangle, TPathType::ptFill);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0].Shapes.size(), 1u);
  // The same outline as the clip passes whole.
  const auto same = Clip(kTriangle, kTriangle, TPathType::ptFill);
  ASSERT_EQ(same.size(), 1u);
  EXPECT_EQ(same[0].Shapes.size(), 3u);
}

TEST(PathClipping, EveryClipListRestricts) {
  // The levels of nesting mean different things: lists in the array restrict one after the other,
  // while sub-paths within one list are regions that each let the path show.
  const TPdfShapesListArray clips{{{RectShapes(0, 0, 10, 10), true}}, {{kTriangle, true}}};
  TPdfShapesList result;
  // Inside the first, wholly outside the second.
  ClipPath({{Polyline({{1, 8}, {3, 8}, {3, 9}}), false}}, clips, TPathType::ptStroke, 0, result);
  // At y = 8 the triangle starts at x = 4, and the path goes no further than x = 3.
  EXPECT_TRUE(result.empty());
  // A rule on the top edge of both survives.
  ClipPath({{{LineShape(-5, 0, 30, 0)}, false}}, clips, TPathType::ptStroke, 0, result);
  ASSERT_EQ(result.size(), 1u);
  // The square trims the rule to 0 to 10 and the triangle alone would allow 0 to 20, so the
  // narrower stretch remains.
  EXPECT_DOUBLE_EQ(result[0].Shapes[0].StartPoint.X, 0);
  EXPECT_DOUBLE_EQ(result[0].Shapes[0].EndPoint.X, 10);
  // Two regions of one operator: visible parts in both.
  const TPdfShapesListArray twoRegions{{{RectShapes(0, 0, 10, 10), true}, {RectShapes(20, 0, 30, 10), true}}};
  ClipPath({{{LineShape(-5, 5, 35, 5)}, false}}, twoRegions, TPathType::ptStroke, 0, result);
  EXPECT_EQ(result.size(), 2u);
}

// Vertices at sorted angles on a circle: a convex polygon.
TPdfShapes PcRandomConvex(std::mt19937& rng, bool reversed) {
  std::uniform_real_distribution<double> centre(30, 70), radius(10, 35), angle(0, 2 * M_PI);
  const double cx = centre(rng), cy = centre(rng), r = radius(rng);
  // The remainder of 0 to 4 gives polygons of 3 to 7 corners.
  std::vector<double> angles(3 + rng() % 5);
  for (double& a : angles) a = angle(rng);
  // Taking the corners in the order of their angles keeps the polygon convex and free of
  // self-crossings. Reversing that order changes only the direction of drawing.
  std::sort(angles.begin(), angles.end());
  if (reversed) std::reverse(angles.begin(), angles.end());
  TPdfPoints corners;
  for (double a : angles) corners.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  TPdfShapes shapes;
  for (size_t i = 0; i < corners.size(); ++i) {
    const TPdfPoint &p = corners[i], &q = corners[(i + 1) % corners.size()];
    shapes.push_back(LineShape(p.X, p.Y, q.X, q.Y));
  }
  return shapes;
}

// Cases of random convex polygons whose filled result differs from the overlap on at most 1 % of the
// sample points that lie in either.
int PcAgreeingRandomFills(int cases) {
  // The fixed seed repeats the same cases from run to run. Path and clip draw from this one
  // generator in turn, so an added or moved draw changes the cases that follow.
  std::mt19937 rng(26);
  int agree = 0;
  for (int i = 0; i < cases; ++i) {
    const TPdfShapes path = PcRandomConvex(rng, rng() % 2), clip = PcRandomConvex(rng, rng() % 2);
    const TPdfShapesList result = Clip(path, clip, TPathType::ptFill);
    TPdfPoints pathPoly, clipPoly;
    ShapesToPoints(path, pathPoly);
    ShapesToPoints(clip, clipPoly);
    // Each piece stays a polygon of its own, and a point counts as covered if it lies in at least
    // one of them.
    std::vector<TPdfPoints> outlines;
    for (const TPdfShapesSubPath& piece : result) {
      outlines.emplace_back();
      ShapesToPoints(piece.Shapes, outlines.back());
    }
    int differing = 0, inside = 0;
    // Samples sit in the middle of half-unit cells, from 0.25 to 99.75 both ways, which makes 200
    // by 200 points for a case.
    for (double y = 0.25; y < 100; y += 0.5) {
      for (double x = 0.25; x < 100; x += 0.5) {
        const bool expected = PtInPolygonEvenOdd({x, y}, pathPoly) && PtInPolygonEvenOdd({x, y}, clipPoly);
        const bool got = std::any_of(outlines.begin(), outlines.end(),
                                     [&](const TPdfPoints& o) { return PtInPolygonEvenOdd({x, y}, o); });
        inside += expected || got;
        differing += expected != got;
      }
    }
    // With 1234 points in either area, 12 may differ, which leaves room for samples close to an
    // edge. The floor of 2 serves small areas, where the integer division gives 0 or 1, and a pair
    // without overlap agrees when the result is empty.
    if (differing <= std::max(2, inside / 100)) ++agree;
  }
  return agree;
}

// Random convex polygons against random convex clips, both orientations: the filled result covers
// what lies inside both, measured on a grid of sample points.
TEST(PathClipping, RandomConvexFillsCoverTheOverlap) {
  EXPECT_EQ(PcAgreeingRandomFills(200), 200);
}

}  // namespace
}  // namespace vl
