// Holes of filled paths: found by the fill rule and the directions, joined by connecting lines.
#include <gtest/gtest.h>

#include <algorithm>

#include "PathTestSupport.h"
#include "graphic/Graphic.Hollowspaces.h"

namespace vl {
namespace {

using test::EllipseShapes;
using test::LineShape;
using test::Polyline;
using test::RectShapes;

// Checks how holes in filled paths are found and how they are joined to their outlines.
// GetHollowspacePaths records pairs of indexes, hole and outline; ConnectHollowSpacePaths splices
// each recorded hole into its outline with two connecting lines and removes the hole's own
// sub-path; AdjustHollowspaces does both and reports whether it joined anything. The records refer
// to positions in the list, so they are valid only for the list they were made from. Under the
// winding rule the drawing directions decide, so the tests turn a sub-path round without moving
// its points.
TPdfShapes Reversed(TPdfShapes shapes) {
  std::reverse(shapes.begin(), shapes.end());
  for (TPdfShape& s : shapes) {
    std::swap(s.StartPoint, s.EndPoint);
    std::swap(s.StartCtrlPoint, s.EndCtrlPoint);
  }
  return shapes;
}

// All sub-paths are marked as closed; a test that needs an open one clears the flag itself.
TPdfShapesList SubPaths(std::initializer_list<TPdfShapes> paths) {
  TPdfShapesList list;
  for (const TPdfShapes& p : paths) list.push_back({p, true});
  return list;
}

THollowspaceRecs Holes(const TPdfShapesList& paths, TPathFillRule rule, IPdfProgress* progress = nullptr) {
  THollowspaceRecs recs;
  GetHollowspacePaths(paths, rule, recs, progress);
  return recs;
}

// Compares start with start and end with end, so a shape run backwards does not count. This lets
// the tests see which way a hole was joined. Control points and the line type are not compared.
size_t CountShape(const TPdfShapes& shapes, const TPdfShape& wanted) {
  return std::count_if(shapes.begin(), shapes.end(), [&](const TPdfShape& s) {
    return IsSamePoint(s.StartPoint, wanted.StartPoint, 1e-9) && IsSamePoint(s.EndPoint, wanted.EndPoint, 1e-9);
  });
}

TEST(Hollowspaces, RingUnderBothRules) {
  const TPdfShapes outer = EllipseShapes(50, 50, 40, 40), inner = EllipseShapes(50, 50, 20, 20);
  const TPdfShapes innerBack = Reversed(inner);
  // The expectations for the winding rule rest on these two directions being opposite, so the test
  // stops here if they are not.
  ASSERT_NE(GetPathDirection(outer), GetPathDirection(innerBack));

  TPdfShapesList ring = SubPaths({outer, innerBack});
  ASSERT_EQ(Holes(ring, TPathFillRule::pfrWinding).size(), 1u);
  EXPECT_TRUE(AdjustHollowspaces(ring, TPathFillRule::pfrWinding, u"Fill1", nullptr));
  ASSERT_EQ(ring.size(), 1u);
  const TPdfShapes& joined = ring[0].Shapes;
  // The two extra shapes are the connecting lines, one into the hole and one back.
  EXPECT_EQ(joined.size(), outer.size() + innerBack.size() + 2);
  // The hole runs as drawn: its shapes appear unchanged.
  for (const TPdfShape& s : innerBack) EXPECT_EQ(CountShape(joined, s), 1u);

  // Drawn the same way, the two outlines add up to a winding number of 2 inside the inner one.
  // That is not zero, so the area is filled under the winding rule, but it is even, so it is a
  // hole under even-odd.
  const TPdfShapesList sameWay = SubPaths({outer, inner});
  EXPECT_TRUE(Holes(sameWay, TPathFillRule::pfrWinding).empty());
  TPdfShapesList evenOdd = sameWay;
  ASSERT_TRUE(AdjustHollowspaces(evenOdd, TPathFillRule::pfrEvenOdd, u"Fill2", nullptr));
  ASSERT_EQ(evenOdd.size(), 1u);
  // This hole was drawn in the direction of its outline, and joining turned it round: the shapes
  // found are those of the reversed ellipse.
  for (const TPdfShape& s : innerBack) EXPECT_EQ(CountShape(evenOdd[0].Shapes, s), 1u);
  EXPECT_TRUE(Holes(sameWay, TPathFillRule::pfrNone).empty());
}

TEST(Hollowspaces, NestedSquaresUnderEvenOdd) {
  const TPdfShapesList squares = SubPaths({RectShapes(0, 0, 100, 100), RectShapes(10, 10, 90, 90), RectShapes(20, 20, 80, 80)});
  const THollowspaceRecs recs = Holes(squares, TPathFillRule::pfrEvenOdd);
  // The innermost square lies inside two others, which makes it filled again, so the middle square
  // is the only hole.
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].InPathIndex, 1);
  EXPECT_EQ(recs[0].OutPathIndex, 0);
}

TEST(Hollowspaces, StartOnAnEdgeOfTheOutline) {
  const TPdfShapes outer = RectShapes(0, 0, 100, 100);
  // Starting on the top edge: inside only when the further starts match starts of the outline.
  EXPECT_FALSE(InsideOuterPath(Polyline({{50, 0}, {60, 20}, {40, 20}}, true), outer));
  // The points (100, 1.5) and (1, 99) are near the corners (100, 0) and (0, 100) but not on them,
  // so the match of the starts must allow for a distance of 1.5.
  EXPECT_TRUE(InsideOuterPath(Polyline({{50, 0}, {100, 1.5}, {1, 99}}, true), outer));
  EXPECT_TRUE(InsideOuterPath(RectShapes(10, 10, 20, 20), outer));
  EXPECT_FALSE(InsideOuterPath({}, outer));
}

TEST(Hollowspaces, BlockedConnectionDropsTheHole) {
  // The hole sits in the middle; a third sub-path around it blocks every connecting line.
  TPdfShapesList paths = SubPaths({RectShapes(0, 0, 100, 100), Reversed(RectShapes(40, 40, 60, 60)),
                                   RectShapes(28, 32, 72, 68)});
  // The record is written by hand to test the joining apart from the search: sub-path 1 is the
  // hole, 0 its outline, followed by the directions of both.
  THollowspaceRecs recs{{1, 0, GetPathDirection(paths[1].Shapes), GetPathDirection(paths[0].Shapes)}};
  const TPdfShapes outerBefore = paths[0].Shapes;
  ConnectHollowSpacePaths(paths, recs, u"Fill", nullptr);
  // Although no line could be drawn, the hole leaves the list. The outline keeps its four sides
  // and the blocking sub-path stays.
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].Shapes.size(), outerBefore.size());
}

TEST(Hollowspaces, OpenOutlineIsClosedBeforeJoining) {
  TPdfShapesList paths = SubPaths({Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), Reversed(RectShapes(40, 40, 60, 60))});
  // The outline has three lines and lacks the one from (0, 100) back to (0, 0). Joining adds it
  // first: 4 sides, 4 of the hole and 2 connecting lines.
  paths[0].IsClosed = false;
  ConnectHollowSpacePaths(paths, {{1, 0, GetPathDirection(paths[1].Shapes), GetPathDirection(paths[0].Shapes)}}, u"",
                          nullptr);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].Shapes.size(), 4u + 4u + 2u);
  EXPECT_EQ(CountShape(paths[0].Shapes, LineShape(0, 100, 0, 0)), 1u);
}

TEST(Hollowspaces, TooFewSubPathsOrTooManyHoles) {
  TPdfShapesList one = SubPaths({RectShapes(0, 0, 10, 10)});
  EXPECT_FALSE(AdjustHollowspaces(one, TPathFillRule::pfrEvenOdd, u"", nullptr));
  TPdfShapesList many = SubPaths({RectShapes(0, 0, 1000, 100)});
  for (int i = 0; i < 20; ++i) many.push_back({RectShapes(10 + 40 * i, 10, 30 + 40 * i, 30), true});
  const TPdfShapesList before = many;
  // The search has no trouble with 20 holes; it is the joining that declines so many, returning
  // false and leaving all 21 sub-paths in place.
  EXPECT_EQ(Holes(many, TPathFillRule::pfrEvenOdd).size(), 20u);
  EXPECT_FALSE(AdjustHollowspaces(many, TPathFillRule::pfrEvenOdd, u"", nullptr));
  EXPECT_EQ(many.size(), before.size());
}

TEST(Hollowspaces, StopRequestsComeFromTheCallersChannel) {
  const TPdfShapesList squares = SubPaths({RectShapes(0, 0, 100, 100), RectShapes(10, 10, 90, 90)});
  TPdfProgressObject stopped, running;
  stopped.SetAbortFlag();
  // A stopped search returns the same empty result as a path without holes, so a caller has to ask
  // its own progress object to tell the two apart.
  EXPECT_TRUE(Holes(squares, TPathFillRule::pfrEvenOdd, &stopped).empty());
  EXPECT_EQ(Holes(squares, TPathFillRule::pfrEvenOdd, &running).size(), 1u);
  TPdfShapesList paths = squares;
  EXPECT_TRUE(AdjustHollowspaces(paths, TPathFillRule::pfrEvenOdd, u"", &running));
  EXPECT_EQ(paths.size(), 1u);
}

TEST(Hollowspaces, InvalidRecordsEndTheJoining) {
  TPdfShapesList paths = SubPaths({RectShapes(0, 0, 100, 100), Reversed(RectShapes(40, 40, 60, 60))});
  // The first record names one sub-path as both hole and outline. The second could be joined, but
  // the list stays at 2: an invalid record ends the work instead of being skipped.
  ConnectHollowSpacePaths(paths, {{1, 1, {}, {}}, {1, 0, {}, {}}}, u"", nullptr);
  EXPECT_EQ(paths.size(), 2u);
  // Index 5 lies beyond the two sub-paths and has to be rejected before it is used for access.
  ConnectHollowSpacePaths(paths, {{5, 0, {}, {}}}, u"", nullptr);
  EXPECT_EQ(paths.size(), 2u);
}

}  // namespace
}  // namespace vl
