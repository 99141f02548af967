/*
 * Checks how TPSPath and TPSSubPath store points, flags and closed state, called directly without
 * an interpreter or a drawing device. Path operators build the subpaths, and the tests then read
 * back counts, coordinates and flags. The bounding box test goes through TPSGraphicState, because
 * the box is asked for in device coordinates and needs its matrix.
 */
#include "render/PS.Path.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/PS.GraphicState.h"

namespace vl {
namespace {

TEST(InterpreterPath, MovesAndLines) {
  TPSPath path;
  path.MoveTo(1, 1);
  // A move alone sets the current point but opens no subpath, so the Close below has nothing to
  // act on.
  EXPECT_TRUE(path.isCurPt());
  EXPECT_FALSE(path.isPath());
  path.Close();
  EXPECT_FALSE(path.isPath());

  path.LineTo(5, 5);
  // This line ends where the previous one did and adds no point: the subpath holds just (1, 1) and
  // (5, 5).
  path.LineTo(5, 5);
  ASSERT_EQ(path.getNumSubpaths(), 1);
  EXPECT_EQ(path.Subpath(0)->GetNumPoints(), 2);
  // A move to the end of the open subpath continues it.
  path.MoveTo(5, 5);
  path.LineTo(9, 1);
  EXPECT_EQ(path.getNumSubpaths(), 1);
  EXPECT_EQ(path.Subpath(0)->GetNumPoints(), 3);
  path.LineTo(1, 1);
  path.Close();  // already back at the start: no point added
  EXPECT_EQ(path.Subpath(0)->GetNumPoints(), 4);
  EXPECT_TRUE(path.Subpath(0)->IsClosed());
  EXPECT_THROW(path.Subpath(1), std::exception);
}

TEST(InterpreterPath, RectangleCurveAndGrowth) {
  TPSPath path;
  path.Rect(0, 0, 10, 20);
  const TPSSubPath& rect = *path.Subpath(0);
  ASSERT_EQ(rect.GetNumPoints(), 5);
  const double xs[] = {0, 10, 10, 0, 0}, ys[] = {0, 0, 20, 20, 0};
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(rect.getX(i), xs[i]);
    EXPECT_EQ(rect.getY(i), ys[i]);
  }
  EXPECT_TRUE(rect.IsClosed());

  TPSSubPath line(0, 0);
  // With its start point the subpath holds 16 points after the loop and exactly fills its
  // capacity; the 17th point doubles that to 32.
  for (int i = 1; i < 16; ++i) line.LineTo(i, 0);
  EXPECT_EQ(line.GetCapacity(), 16);
  line.LineTo(16, 0);
  EXPECT_EQ(line.GetNumPoints(), 17);
  EXPECT_EQ(line.GetCapacity(), 32);

  TPSSubPath curve(0, 0);
  curve.CurveTo(1, 1, 2, 2, 3, 3);
  // The flag marks the two control points at 1 and 2, not the end point of the curve at 3.
  EXPECT_TRUE(curve.getCurve(1));
  EXPECT_TRUE(curve.getCurve(2));
  EXPECT_FALSE(curve.getCurve(3));
  // Inserting at index 1 shifts the later points up, so the old first control point (1, 1) is
  // found at index 2.
  curve.LineInsertTo(9, 9, 1);
  EXPECT_EQ(curve.getX(1), 9);
  EXPECT_EQ(curve.getX(2), 1);
}

TEST(InterpreterPath, CopiesAreIndependent) {
  TPSPath path;
  path.MoveTo(0, 0);
  path.LineTo(1, 1);
  path.Rect(5, 5, 1, 1);
  std::unique_ptr<TPSPath> copy = path.Copy();
  copy->Subpath(0)->LineTo(7, 7);
  EXPECT_EQ(path.Subpath(0)->GetNumPoints(), 2);
  EXPECT_EQ(copy->Subpath(0)->GetNumPoints(), 3);
  EXPECT_EQ(copy->getNumSubpaths(), 2);
}

TEST(InterpreterPath, SubpathsAfterAClearStartAfresh) {
  TPSPath path;
  path.MoveTo(0, 0);
  // Leaves many flagged points and a closed subpath behind, so anything Clear failed to reset
  // would show up in the assertions on the new subpaths.
  for (int i = 1; i < 40; ++i) path.CurveTo(i, i, i, i, i, i);
  path.Close();
  path.Rect(5, 5, 1, 1);
  path.Clear();
  EXPECT_FALSE(path.isPath());

  path.MoveTo(3, 3);
  path.LineTo(3, 3);  // a new subpath keeps a line to its start point
  path.LineTo(4, 4);
  path.Rect(0, 0, 2, 2);
  ASSERT_EQ(path.getNumSubpaths(), 2);
  const TPSSubPath& line = *path.Subpath(0);
  ASSERT_EQ(line.GetNumPoints(), 3);
  EXPECT_FALSE(line.IsClosed());
  for (int32_t i = 0; i < 3; ++i) EXPECT_FALSE(line.getCurve(i));
  EXPECT_EQ(line.getX(0), 3);
  EXPECT_EQ(line.getY(2), 4);
  const TPSSubPath& rect = *path.Subpath(1);
  ASSERT_EQ(rect.GetNumPoints(), 5);
  EXPECT_TRUE(rect.IsClosed());
  EXPECT_EQ(rect.getX(1), 2);
  EXPECT_FALSE(rect.getCurve(1));
}

TEST(InterpreterPath, BoundingRectMapsAllCorners) {
  TPSGraphicState page(TBounds(0, 0, 612, 792), 0, 1, 1);
  page.MoveTo(10, 10);
  page.LineTo(20, 30);
  const TPdfRect box = page.GetPath()->GetPathBoundingRect(page);
  EXPECT_EQ(box.Left, 10);
  // The page matrix turns y upside down: 792 - 30 = 762 is the top and 792 - 10 = 782 the bottom.
  EXPECT_EQ(box.Top, 762);
  EXPECT_EQ(box.Right, 20);
  EXPECT_EQ(box.Bottom, 782);

  TPSGraphicState turned(TBounds(0, 0, 612, 792), 0, 1, 1);
  const double c = std::sqrt(0.5);
  // SetCTM replaces the page matrix including its flip, which is why the origin stays at y = 0
  // below.
  turned.SetCTM(c, c, -c, c, 0, 0);
  turned.MoveTo(0, 0);
  turned.LineTo(10, 10);
  const TPdfRect rotated = turned.GetPath()->GetPathBoundingRect(turned);
  // The corners (10, 0) and (0, 10) reach x = +-7.07; the diagonal alone would give a zero width.
  EXPECT_NEAR(rotated.Left, -7.0710678, 1e-4);
  EXPECT_NEAR(rotated.Right, 7.0710678, 1e-4);
  EXPECT_NEAR(rotated.Top, 0, 1e-4);
  EXPECT_NEAR(rotated.Bottom, 14.142136, 1e-4);
  EXPECT_EQ(TPSPath().GetPathBoundingRect(page).Right, 0);
}

}  // namespace
}  // namespace vl
