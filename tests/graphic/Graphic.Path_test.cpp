// Path items: bounds, colours, closing, and the geometric and visual forms they are recognised as.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "PathTestSupport.h"

namespace vl {
namespace {

using test::BezierShape;
using test::EllipseShapes;
using test::LineShape;
using test::MakePath;
using test::RectShapes;

void ExpectRect(const TPdfRect& r, double l, double t, double right, double b) {
  EXPECT_DOUBLE_EQ(r.Left, l);
  EXPECT_DOUBLE_EQ(r.Top, t);
  EXPECT_DOUBLE_EQ(r.Right, right);
  EXPECT_DOUBLE_EQ(r.Bottom, b);
}

// An empty path answers with zeros, and that answer must not stick: the list is filled by hand
// between the two calls without telling the path, so the second call has to work the bounds out
// anew.
TEST(PathItem, BoundsWithoutSubpathsAreZeroAndRecomputed) {
  TPdfPath path(TPathType::ptStroke);
  ExpectRect(path.GetDimRect(), 0, 0, 0, 0);
  path.FShapesList.assign(1, TPdfShapesSubPath{{LineShape(0, 0, 10, 0)}, false});
  ExpectRect(path.GetDimRect(), -0.5, -0.5, 10.5, 0.5);
}

// The bounds of a curve are those of its flattened points, whichever way they are found.
TEST(PathItem, CurveBoundsAreThoseOfItsFlattenedPoints) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TPdfShape curves[] = {
      BezierShape({10, 0}, {10, 5.5}, {5.5, 10}, {0, 10}),      // a quarter arc, arms inside the ends' box
      BezierShape({0, 0}, {0, 0}, {7, 3}, {7, 3}),              // arms on the ends
      BezierShape({0, 0}, {30, -20}, {-10, 40}, {20, 20}),      // an S, arms beyond the ends
      BezierShape({0, 0}, {5, 12}, {5, 1}, {10, 10}),           // one arm beyond in one axis
      BezierShape({3e9, 3e9}, {3.5e9, 3.2e9}, {3.9e9, 3.1e9}, {4e9, 3.6e9}),  // past the starting extremes
      BezierShape({-1e308, 0}, {-1e308, 1}, {1e308, 1}, {1e308, 2}),           // sums that overflow
      BezierShape({0, 0}, {nan, 1}, {2, 2}, {3, 3}),
  };
  for (const TPdfShape& curve : curves) {
    TPdfBezierPoints points;
    BezierToPoints(curve, points);
    // The box starts inside out, so a first ordinary point replaces all four sides. For the curve
    // from 3e9 to 4e9 the left side stays at 2147483647, since no point is smaller, while the
    // right side becomes 4e9.
    TPdfRect expected{2147483647.0, 2147483647.0, -2147483647.0, -2147483647.0};
    for (const TPdfBezierPoint& p : points) {
      // The order of the arguments matters: against a NaN coordinate the comparison is false and
      // std::min and std::max return their first argument, so the running side survives. Swapped,
      // a NaN point would wipe out the sides found so far.
      expected.Left = std::min(expected.Left, p.Point.X);
      expected.Top = std::min(expected.Top, p.Point.Y);
      expected.Right = std::max(expected.Right, p.Point.X);
      expected.Bottom = std::max(expected.Bottom, p.Point.Y);
    }
    SCOPED_TRACE(curve.StartCtrlPoint.X);
    const TPdfRect r = GetShapeBounds(curve);
    // Exact equality, with no tolerance. It also fails on NaN, so the curve with a NaN arm must
    // still give ordinary numbers.
    EXPECT_EQ(r.Left, expected.Left);
    EXPECT_EQ(r.Top, expected.Top);
    EXPECT_EQ(r.Right, expected.Right);
    EXPECT_EQ(r.Bottom, expected.Bottom);
  }
}

TEST(PathItem, StrokedLineBoundsGrowAcrossTheLineOnly) {
  // Half the width goes to each side of y = 10, giving 9 to 11 here and 8.5 to 11.5 for width 3;
  // the half is not rounded.
  ExpectRect(MakePath({LineShape(0, 10, 100, 10)}, TPathType::ptStroke, 2)->GetDimRect(), 0, 9, 100, 11);
  const TPdfRect wide = MakePath({LineShape(0, 10, 100, 10)}, TPathType::ptStroke, 3)->GetDimRect();
  EXPECT_DOUBLE_EQ(wide.Top, 8.5);
  EXPECT_DOUBLE_EQ(wide.Bottom, 11.5);
}

// Where clip and path do not meet, the box shrinks to zero width at the path's edge nearest the
// clip. The clip ends at 40 and the path begins at 50, so both sides are 50; in the second half
// the clip begins at -40 and both sides are the path's right edge, -50.
TEST(PathItem, ClipCollapsesToThePathsOwnEdge) {
  auto path = MakePath({LineShape(50, 10, 60, 10)}, TPathType::ptFill);
  path->FIncludeClip = true;
  path->FIncludeClipRect = {0, -100, 40, 100};
  const TPdfRect r = path->CalcDimRect();
  EXPECT_EQ(r.Left, 50);
  EXPECT_EQ(r.Right, 50);
  auto negative = MakePath({LineShape(-60, 10, -50, 10)}, TPathType::ptFill);
  negative->FIncludeClip = true;
  negative->FIncludeClipRect = {-40, -100, -30, 100};
  const TPdfRect n = negative->CalcDimRect();
  EXPECT_EQ(n.Left, -50);
  EXPECT_EQ(n.Right, -50);
}

// An outline colour of clNone compares equal to white and switches the outline off. The value 1
// compares equal to 0 but not to 2, though both are one away, so 1 is a special case and not the
// effect of a tolerance.
TEST(PathItem, ColoursAndOutline) {
  auto stroke = MakePath({LineShape(0, 0, 10, 0)}, TPathType::ptStroke);
  stroke->FOutline.Color.RGB = clNone;
  EXPECT_TRUE(stroke->SameColor(0xFFFFFF));
  EXPECT_FALSE(stroke->GetUseOutline());
  stroke->FOutline.Color.RGB = 0x000001;
  EXPECT_TRUE(stroke->SameColor(0));
  EXPECT_FALSE(stroke->SameColor(0x000002));
  EXPECT_TRUE(stroke->GetUseOutline());
}

// An end at (0.005, 0.005) counts as back at the start, so no line is added, yet both closed flags
// are set. The second path ends at (10, 10) and gets a third line back to x = 0.
TEST(PathItem, CloseFigureAddsALineOnlyForAGap) {
  TPdfPath path(TPathType::ptFill);
  path.FShapesList.assign(1, TPdfShapesSubPath{{LineShape(0, 0, 10, 0), LineShape(10, 0, 0.005, 0.005)}, false});
  path.CloseFigure();
  EXPECT_EQ(path.GetShapes().size(), 2u);
  EXPECT_TRUE(path.FShapesList[0].IsClosed);
  EXPECT_TRUE(path.FClosed);
  TPdfPath open(TPathType::ptFill);
  open.FShapesList.assign(1, TPdfShapesSubPath{{LineShape(0, 0, 10, 0), LineShape(10, 0, 10, 10)}, false});
  open.CloseFigure();
  ASSERT_EQ(open.GetShapes().size(), 3u);
  EXPECT_EQ(open.GetShapes()[2].EndPoint.X, 0);
}

TEST(PathItem, FlipVertical) {
  EXPECT_FALSE(MakePath({LineShape(0, 0, 10, 10)}, TPathType::ptStroke)->FlipVertical());
  EXPECT_TRUE(MakePath({LineShape(0, 10, 10, 0)}, TPathType::ptStroke)->FlipVertical());
  EXPECT_FALSE(MakePath({LineShape(0, 0, 0, 10)}, TPathType::ptStroke)->FlipVertical());
}

// Even indices are the straight sides and odd ones the corners, and each shape starts where the
// one before ended. The arms are 0.5523 of the radius, 5.523 for radius 10; longerArm stretches
// just the first arm of the top right corner. The radius may be at most half the shorter side, or
// the straight sides run backwards.
TPdfShapes RoundedRectShapes(double l, double t, double r, double b, double radius, double longerArm = 0) {
  const double k = radius * 0.5523;
  return {LineShape(l + radius, t, r - radius, t),
          BezierShape({r - radius, t}, {r - radius + k + longerArm, t}, {r, t + radius - k}, {r, t + radius}),
          LineShape(r, t + radius, r, b - radius),
          BezierShape({r, b - radius}, {r, b - radius + k}, {r - radius + k, b}, {r - radius, b}),
          LineShape(r - radius, b, l + radius, b),
          BezierShape({l + radius, b}, {l + radius - k, b}, {l, b - radius + k}, {l, b - radius}),
          LineShape(l, b - radius, l, t + radius),
          BezierShape({l, t + radius}, {l, t + radius - k}, {l + radius - k, t}, {l + radius, t})};
}

TEST(PathItem, RoundingRadius) {
  auto rounded = MakePath(RoundedRectShapes(0, 0, 200, 100, 10), TPathType::ptFill, 1, true);
  ASSERT_EQ(rounded->GetVisualForm(), TVisualForm::vfRoundedRect);
  EXPECT_EQ(rounded->RoundingRadiusAbsolut(), 10);
  EXPECT_EQ(rounded->RoundingRadiusPercent(), 10);
  // Straight sides that begin beyond the middle give more than 100 %.
  rounded->FShapesList[0].Shapes[0].StartPoint.X = 150;
  // Shape 4 is the bottom side, drawn from right to left, so its left end is EndPoint, while that
  // of the top side is StartPoint. The excessive share is answered with 0, not held at 100.
  rounded->FShapesList[0].Shapes[4].EndPoint.X = 150;
  EXPECT_EQ(rounded->RoundingRadiusPercent(), 0);
}

struct TLineFormCase {
  TPdfShape Shape;
  TGeometricForm Form;
};

TEST(GeometricForm, SingleLines) {
  const TLineFormCase cases[] = {{LineShape(0, 0, 100, 0.005), TGeometricForm::gfHorzLine},
                                 {LineShape(0, 0, 0.01, 0), TGeometricForm::gfPointLine},
                                 {LineShape(0, 0, 0.01, 5), TGeometricForm::gfSlantLine},
                                 {LineShape(0, 0, 0.005, 5), TGeometricForm::gfVertLine}};
  for (const TLineFormCase& c : cases)
    EXPECT_EQ(MakePath({c.Shape}, TPathType::ptStroke)->GetGeometricForm(), c.Form) << c.Shape.EndPoint.X;
}

// The line is 1.5 long and 4 wide, so it becomes an upright one, 4 long and 1.5 wide, through the
// old middle: x = 10 + 1.5 / 2 = 10.75. GetGeometricForm itself rewrites shape and width, so it
// has to run before they are read.
TEST(GeometricForm, ShortThickLineTurnsAcross) {
  auto thick = MakePath({LineShape(10, 20, 11.5, 20)}, TPathType::ptStroke, 4);
  EXPECT_EQ(thick->GetGeometricForm(), TGeometricForm::gfVertLine);
  EXPECT_DOUBLE_EQ(thick->FOutline.LineWidth, 1.5);
  const TPdfShape& s = thick->GetShapes()[0];
  EXPECT_DOUBLE_EQ(s.StartPoint.X, 10.75);
  EXPECT_DOUBLE_EQ(s.EndPoint.Y - s.StartPoint.Y, 4);
  auto thin = MakePath({LineShape(10, 20, 11.5, 20)}, TPathType::ptStroke, 2);
  EXPECT_EQ(thin->GetGeometricForm(), TGeometricForm::gfHorzLine);
  EXPECT_DOUBLE_EQ(thin->FOutline.LineWidth, 2);
  // Length 2 is not turned even at width 9, so the length has a limit of its own besides its
  // proportion to the width.
  EXPECT_EQ(MakePath({LineShape(10, 20, 12, 20)}, TPathType::ptStroke, 9)->GetGeometricForm(),
            TGeometricForm::gfHorzLine);
}

TEST(GeometricForm, LineThereAndBackBecomesOneOpenLine) {
  auto path = MakePath({LineShape(10, 10, 50, 10), LineShape(50, 10, 10, 10)}, TPathType::ptStroke, 1, true);
  EXPECT_EQ(path->GetGeometricForm(), TGeometricForm::gfHorzLine);
  ASSERT_EQ(path->GetShapes().size(), 1u);
  EXPECT_FALSE(path->FClosed);
  EXPECT_EQ(path->GetShapes()[0].EndPoint.X, 50);
}

TEST(GeometricForm, RectanglesAndPolylines) {
  EXPECT_EQ(MakePath(RectShapes(0, 0, 100, 50), TPathType::ptFill)->GetGeometricForm(), TGeometricForm::gfRect);
  TPdfShapes missed = RectShapes(0, 0, 100, 50);
  missed[3].EndPoint.Y += 0.02;
  EXPECT_EQ(MakePath(missed, TPathType::ptFill)->GetGeometricForm(), TGeometricForm::gfPolyLine);
  TPdfShapes five = RectShapes(0, 0, 100, 50);
  five.push_back(LineShape(0, 0, 0, 0));
  EXPECT_EQ(MakePath(five, TPathType::ptFill)->GetGeometricForm(), TGeometricForm::gfPolyLine);
  TPdfPath twoSubpaths(TPathType::ptFill);
  twoSubpaths.UpdateShapesList({{RectShapes(0, 0, 1, 1), true}, {RectShapes(5, 5, 6, 6), true}});
  EXPECT_EQ(twoSubpaths.GetGeometricForm(), TGeometricForm::gfPolyLine);
}

// Radii of 50 and 50.1 pass as a circle, 50 and 50.25 do not. The joints are held tighter: moving
// one start by 0.001 turns the same near-circle into a free form.
TEST(GeometricForm, CirclesEllipsesAndFreeForms) {
  EXPECT_EQ(MakePath(EllipseShapes(100, 100, 50, 50.1), TPathType::ptFill)->GetGeometricForm(),
            TGeometricForm::gfCircle);
  EXPECT_EQ(MakePath(EllipseShapes(100, 100, 50, 50.25), TPathType::ptFill)->GetGeometricForm(),
            TGeometricForm::gfEllipse);
  TPdfShapes gap = EllipseShapes(100, 100, 50, 50.1);
  gap[2].StartPoint.X += 0.001;
  EXPECT_EQ(MakePath(gap, TPathType::ptFill)->GetGeometricForm(), TGeometricForm::gfFreeForm);
  TPdfShapes three = EllipseShapes(100, 100, 50, 50);
  three.pop_back();
  EXPECT_EQ(MakePath(three, TPathType::ptFill)->GetGeometricForm(), TGeometricForm::gfFreeForm);
  EXPECT_EQ(MakePath({three[0]}, TPathType::ptFill)->GetGeometricForm(), TGeometricForm::gfBezier);
  EXPECT_EQ(MakePath({}, TPathType::ptFill)->GetGeometricForm(), TGeometricForm::gfFreeForm);
}

TEST(VisualForm, BoundsRuleAndThickLines) {
  EXPECT_EQ(MakePath({LineShape(0, 0, 1, 0)}, TPathType::ptStroke, 1)->GetVisualForm(), TVisualForm::vfPointLine);
  EXPECT_EQ(MakePath({LineShape(0, 0, 3, 0)}, TPathType::ptStroke, 5)->GetVisualForm(), TVisualForm::vfRect);
  EXPECT_EQ(MakePath({LineShape(5, 5, 5, 5)}, TPathType::ptStroke, 3)->GetVisualForm(), TVisualForm::vfCircle);
  EXPECT_EQ(MakePath({LineShape(5, 5, 5, 5)}, TPathType::ptFill, 3)->GetVisualForm(), TVisualForm::vfPointLine);
}

// An outline 4 wide around a box 3 high reaches 2 inwards from both long sides, past the middle at
// 1.5, so no hole is left and it passes as a line. With round joins the same box stays a
// rectangle.
TEST(VisualForm, RectanglesByProportionAndJoin) {
  EXPECT_EQ(MakePath(RectShapes(0, 0, 100, 1.5), TPathType::ptFill)->GetVisualForm(), TVisualForm::vfHorzLine);
  EXPECT_EQ(MakePath(RectShapes(0, 0, 1.5, 1.5), TPathType::ptFill)->GetVisualForm(), TVisualForm::vfPointLine);
  EXPECT_EQ(MakePath(RectShapes(0, 0, 100, 3), TPathType::ptStroke, 4)->GetVisualForm(), TVisualForm::vfHorzLine);
  EXPECT_EQ(MakePath(RectShapes(0, 0, 100, 3), TPathType::ptStroke, 4, false, TOutlineJoinStyle::ojsRoundJoin)
                ->GetVisualForm(),
            TVisualForm::vfRect);
}

TEST(VisualForm, DashesInSubpathsLookLikeOneRule) {
  TPdfShapesList dashes;
  for (int i = 0; i < 10; ++i) dashes.push_back({RectShapes(i * 6, 0, i * 6 + 4, 0.5), true});
  TPdfPath path(TPathType::ptFill);
  path.UpdateShapesList(dashes);
  EXPECT_EQ(path.GetVisualForm(), TVisualForm::vfHorzLine);
}

TEST(VisualForm, PolylineRectangleAndRoundedRectangle) {
  TPdfShapes nearly = RectShapes(0, 0, 100, 50);
  // The last line misses the start by 0.05, which is enough to lose the geometric rectangle, but
  // the visual form is more lenient and still sees one.
  nearly[3].EndPoint.Y += 0.05;
  auto polyRect = MakePath(nearly, TPathType::ptFill, 1, true);
  EXPECT_EQ(polyRect->GetGeometricForm(), TGeometricForm::gfPolyLine);
  EXPECT_EQ(polyRect->GetVisualForm(), TVisualForm::vfRect);
  EXPECT_EQ(MakePath(RoundedRectShapes(0, 0, 100, 100, 10), TPathType::ptFill, 1, true)->GetVisualForm(),
            TVisualForm::vfRoundedRect);
  EXPECT_EQ(MakePath(RoundedRectShapes(0, 0, 100, 100, 10, 0.2), TPathType::ptFill, 1, true)->GetVisualForm(),
            TVisualForm::vfFreeForm);
}

// Nine joined lines, each 1 wide, going from y = 10 to 10 + height and back. Drawn to the left,
// the first runs from x = 9 to 8 and the last from 1 to 0.
TPdfShapes ZigZag(double height, bool leftToRight) {
  TPdfShapes shapes;
  for (int i = 0; i < 9; ++i) {
    const double y1 = i % 2 == 0 ? 10 : 10 + height, y2 = i % 2 == 0 ? 10 + height : 10;
    shapes.push_back(leftToRight ? LineShape(i, y1, i + 1, y2) : LineShape(9 - i, y1, 8 - i, y2));
  }
  return shapes;
}

TEST(VisualForm, Waves) {
  for (bool leftToRight : {true, false}) {
    EXPECT_TRUE(MakePath(ZigZag(1.5, leftToRight), TPathType::ptStroke, 0.2)->IsWave()) << leftToRight;
    EXPECT_FALSE(MakePath(ZigZag(3, leftToRight), TPathType::ptStroke, 0.2)->IsWave()) << leftToRight;
  }
}

}  // namespace
}  // namespace vl
