// The path list: duplicates, merging, and the segment border pieces of a path.
#include <gtest/gtest.h>

#include "PathTestSupport.h"

namespace vl {
namespace {

using test::LineShape;
using test::PathState;
using test::RectShapes;

TPdfPath* AddFill(TPdfPathList& list, const TPdfShapes& shapes, int32_t z) {
  return list.AddPath(shapes, PathState(TPathType::ptFill), z, nullptr, nullptr, nullptr, true);
}

TPdfPath* AddStroke(TPdfPathList& list, const TPdfShapes& shapes, int32_t z, double width) {
  return list.AddPath(shapes, PathState(TPathType::ptStroke, width), z, nullptr, nullptr, nullptr, false);
}

// The z-orders that remain after the duplicate scan.
std::vector<int32_t> Survivors(TPdfPathList& list, std::vector<int32_t>* discarded = nullptr) {
  // Hooked in before processing, since dropped paths are reported during the scan. The vector has
  // to stay alive while the list is processed.
  if (discarded)
    list.FOnDiscardedItem = [discarded](TObject*, TCustomGraphic* item) { discarded->push_back(item->GetZOrder()); };
  list.CalculateGeometricForms();
  list.ProcessList(TListProcesses{TListProcess::lpPathDiscardDuplicated});
  std::vector<int32_t> z;
  for (int32_t i = 0; i < list.GetCount(); ++i) z.push_back(list.GetList(i)->GetZOrder());
  // Sorted so that the expectations don't depend on the order in which the scan leaves the list.
  std::sort(z.begin(), z.end());
  return z;
}

TEST(PathList, IdenticalFillsKeepTheLaterOneUnlessDrawnInARow) {
  struct TCase {
    int32_t First, Second;
    std::vector<int32_t> Kept;
  };
  // With z-orders 5 and 9 the earlier fill is dropped. The neighbours 5 and 6 both stay, and so do
  // 0 and 7, although they are not neighbours.
  for (const TCase& c : {TCase{5, 9, {9}}, TCase{5, 6, {5, 6}}, TCase{0, 7, {0, 7}}}) {
    TPdfPathList list;
    AddFill(list, RectShapes(0, 0, 100, 50), c.First);
    AddFill(list, RectShapes(0, 0, 100, 50), c.Second);
    std::vector<int32_t> discarded;
    EXPECT_EQ(Survivors(list, &discarded), c.Kept) << c.First << " " << c.Second;
    if (c.Kept.size() == 1) {
      EXPECT_EQ(discarded, std::vector<int32_t>{c.First});
    }
  }
}

// Stroked rectangles placed so that both have the same top left corner with line width, so that
// the first drawn comes first in the top-left order.
TEST(PathList, StrokeDuplicatesNeedTheLaterLineAtLeastAsWide) {
  TPdfPathList thinFirst;
  AddStroke(thinFirst, RectShapes(0, 0, 100, 50), 5, 1.0);
  // Half the line width lies outside the rectangle: 0 - 0.5 and 0.25 - 0.75 both put the outer
  // corner at -0.5. In the second list 0 - 0.75 and -0.25 - 0.5 both give -0.75.
  AddStroke(thinFirst, RectShapes(0.25, 0.25, 100.25, 50.25), 9, 1.5);
  EXPECT_EQ(Survivors(thinFirst), std::vector<int32_t>{9});
  TPdfPathList wideFirst;
  AddStroke(wideFirst, RectShapes(0, 0, 100, 50), 5, 1.5);
  AddStroke(wideFirst, RectShapes(-0.25, -0.25, 99.75, 49.75), 9, 1.0);
  // The later line is narrower and can't hide the earlier one, so both stay.
  EXPECT_EQ(Survivors(wideFirst), (std::vector<int32_t>{5, 9}));
}

TEST(PathList, FillToleranceAndPathTypes) {
  // The later fill is shifted on both axes. By 0.15 it still counts as the same rectangle, by 0.25
  // it no longer does.
  for (double offset : {0.15, 0.25}) {
    TPdfPathList list;
    AddFill(list, RectShapes(0, 0, 100, 50), 3);
    AddFill(list, RectShapes(offset, offset, 100 + offset, 50 + offset), 8);
    EXPECT_EQ(Survivors(list).size(), offset < 0.2 ? 1u : 2u) << offset;
  }
  TPdfPathList mixed;
  // The z-orders 3 and 8 are not neighbours, so it is the different path type that keeps both.
  AddFill(mixed, RectShapes(0, 0, 100, 50), 3);
  AddStroke(mixed, RectShapes(0, 0, 100, 50), 8, 1);
  EXPECT_EQ(Survivors(mixed).size(), 2u);
}

TEST(PathList, AbortedChannelLeavesTheListAlone) {
  TPdfPathList list;
  // Without the abort flag this pair would lose z-order 5, as in the test of identical fills, so
  // two survivors show that the scan did nothing.
  AddFill(list, RectShapes(0, 0, 100, 50), 5);
  AddFill(list, RectShapes(0, 0, 100, 50), 9);
  // A marker that any status message would overwrite; an aborted run must not report one.
  UnicodeString status = u"unset";
  list.FProgress->SetOnStatusDetail([&status](TObject*, const UnicodeString& text) { status = text; });
  list.FProgress->SetAbortFlag();
  EXPECT_EQ(Survivors(list).size(), 2u);
  EXPECT_EQ(status, u"unset");
}

TEST(PathList, AddPolyPathIsClosedOnlyWhenEverySubpathIs) {
  TPdfPathList list;
  TPdfPath* path = list.AddPolyPath({{RectShapes(0, 0, 1, 1), true}, {{LineShape(0, 0, 5, 5)}, false}},
                                    PathState(TPathType::ptFill), 1, nullptr, nullptr, nullptr);
  // One open sub-path is enough to make the whole path open, though both sub-paths are kept.
  EXPECT_FALSE(path->FClosed);
  EXPECT_EQ(path->FShapesList.size(), 2u);
}

TEST(PathList, MergeLinesAndRectangles) {
  TPdfPathList lines;
  TPdfPath* a = AddStroke(lines, {LineShape(0, 10, 50, 10)}, 1, 1);
  TPdfPath* b = AddStroke(lines, {LineShape(50, 10, 120, 10)}, 2, 1);
  // The first path takes in the second, which leaves the list, so b must not be used afterwards.
  // The lines meet at x = 50 and become a single one from 0 to 120.
  lines.MergePaths(a, b);
  ASSERT_EQ(lines.GetCount(), 1);
  EXPECT_EQ(a->GetGeometricForm(), TGeometricForm::gfHorzLine);
  EXPECT_FALSE(a->FClosed);
  ASSERT_EQ(a->GetShapes().size(), 1u);
  EXPECT_EQ(a->GetShapes()[0].StartPoint.X, 0);
  EXPECT_EQ(a->GetShapes()[0].EndPoint.X, 120);
  EXPECT_EQ(a->GetMaxZOrder(), 2);

  TPdfPathList rects;
  TPdfPath* r1 = AddFill(rects, RectShapes(0, 0, 50, 20), 4);
  TPdfPath* r2 = AddFill(rects, RectShapes(50, 0, 100, 20), 3);
  rects.MergePaths(r1, r2);
  ASSERT_EQ(rects.GetCount(), 1);
  EXPECT_EQ(r1->GetGeometricForm(), TGeometricForm::gfRect);
  // The merged path takes the lower z-order even when it comes from the second path: 4 and 3 give
  // 3. The higher one lives on in GetMaxZOrder, as the merged lines show.
  EXPECT_EQ(r1->GetZOrder(), 3);
  const TPdfRect u = GetShapesBounds(r1->GetShapes());
  EXPECT_EQ(u.Left, 0);
  EXPECT_EQ(u.Right, 100);
}

// Builds a path that belongs to no list. Initialize sets the state without shapes, and
// UpdateShapes then supplies them. Tests may call straight through the returned pointer, as the
// temporary lives until the end of the statement.
std::unique_ptr<TPdfPath> FillPath(const TPdfShapes& shapes) {
  auto path = std::make_unique<TPdfPath>(TPathType::ptFill);
  path->Initialize(PathState(TPathType::ptFill), 0, nullptr, nullptr, nullptr, false);
  path->UpdateShapes(shapes, false);
  return path;
}

TEST(SegmentBorders, RulesNearTheTopAndBottom) {
  const TPdfRect segment{0, 0, 100, 100};
  struct TCase {
    double Y;
    size_t Pieces;
  };
  // Offsets from the top grow with the scale: 0.05 at scale 2 is a line at y = 0.1 and still a
  // border, while 0.1 becomes 0.2 and is none. The line at 99.5 stays unscaled and counts as a
  // border at both scales, half a unit from the bottom.
  for (double scale : {1.0, 2.0})
    for (const TCase& c : {TCase{0.05, 1}, TCase{0.1, 0}, TCase{99.5, 1}, TCase{50, 0}}) {
      TPdfShapes borders;
      FillPath({LineShape(10, c.Y * (c.Y < 1 ? scale : 1), 90, c.Y * (c.Y < 1 ? scale : 1))})
          ->GetSegmentBorderShapes(segment, borders, scale);
      EXPECT_EQ(borders.size(), c.Pieces) << c.Y << " scale " << scale;
    }
}

TEST(SegmentBorders, RectangleEqualToTheSegmentRunsClockwise) {
  const TPdfRect segment{0, 0, 100, 100};
  TPdfShapes borders;
  auto rect = FillPath(RectShapes(0, 0, 100, 100));
  rect->GetSegmentBorderShapes(segment, borders, 1);
  ASSERT_EQ(borders.size(), 4u);
  const TPdfShapes clockwise = RectShapes(0, 0, 100, 100);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(borders[i].StartPoint.X, clockwise[i].StartPoint.X) << i;
    EXPECT_EQ(borders[i].StartPoint.Y, clockwise[i].StartPoint.Y) << i;
    EXPECT_EQ(borders[i].EndPoint.X, clockwise[i].EndPoint.X) << i;
    EXPECT_EQ(borders[i].EndPoint.Y, clockwise[i].EndPoint.Y) << i;
  }
  // An equal rectangle adds four more pieces to the same list. Each lands next to its twin and not
  // after the first four, hence the comparison in steps of two.
  FillPath(RectShapes(0, 0, 100, 100))->GetSegmentBorderShapes(segment, borders, 1);
  ASSERT_EQ(borders.size(), 8u);
  for (size_t i = 0; i < 8; i += 2) {
    EXPECT_EQ(borders[i].StartPoint.X, borders[i + 1].StartPoint.X) << i;
    EXPECT_EQ(borders[i].EndPoint.Y, borders[i + 1].EndPoint.Y) << i;
  }
}

TEST(SegmentBorders, PieceStartingAtAnExistingLineExtendsIt) {
  const double scale = 2;
  // The existing line starts 2e-7 to the right of the new piece, close enough at scale 2 to count
  // as the same start. It is therefore lengthened from 50 to 80 and no third line appears.
  TPdfShapes borders = {LineShape(10 + 1e-7 * scale, 0, 50, 0), LineShape(100, 0, 100, 100)};
  FillPath({LineShape(10, 0, 80, 0)})->GetSegmentBorderShapes({0, 0, 100, 100}, borders, scale);
  ASSERT_EQ(borders.size(), 2u);
  EXPECT_EQ(borders[0].EndPoint.X, 80);
}

TEST(SegmentBorders, SlantsCurvesAndEmptyPathsAddNothing) {
  TPdfShapes borders;
  // The diagonal meets the segment's border only at two corners, and the ellipse below touches
  // each side at a single point. The calls share one list, so a piece from any of them would fail
  // the final check.
  FillPath({LineShape(0, 0, 100, 100)})->GetSegmentBorderShapes({0, 0, 100, 100}, borders, 1);
  FillPath(test::EllipseShapes(50, 50, 50, 50))->GetSegmentBorderShapes({0, 0, 100, 100}, borders, 1);
  TPdfPath empty(TPathType::ptFill);
  empty.GetSegmentBorderShapes({0, 0, 100, 100}, borders, 1);
  EXPECT_TRUE(borders.empty());
}

}  // namespace
}  // namespace vl
