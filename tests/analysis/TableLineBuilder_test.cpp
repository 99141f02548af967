/*
 * Checks how the paths of a page become the row and column lines of a table grid, and how those
 * lines are sorted, merged, stretched and dropped on the way. Many tests lay out Rows and Cols by
 * hand and call a single step of the path builder; others draw paths on a test page and run
 * TableLinesOverPaths or Execute. The fixture makes its builder at the first Builder() call and
 * keeps it for the rest of the test, so paths have to be drawn before that. Tests that loop over
 * different drawings set up their own page, copies and builder in each round.
 */
#include "analysis/TableLineBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/TableLineBuilderPath.h"
#include "graphic/Graphic.PathList.h"

namespace vl {

namespace {

// A line has a position across its direction, MinPos to MaxPos, and an extent along it, ValueFrom
// to ValueTo. Equal positions give a line without thickness. For a row line the position is a y
// and the extent runs in x; for a column line it is the other way round.
TTableLine GridLine(float minPos, float maxPos, float from, float to, TBorderSide side = TBorderSide::bsLeft,
                    TTableLineSource source = TTableLineSource::tsStroke, int32_t z = -1) {
  TTableLine l;
  l.MinPos = minPos;
  l.MaxPos = maxPos;
  l.ValueFrom = from;
  l.ValueTo = to;
  l.BorderSide = side;
  l.Source = source;
  l.ZOrder = z;
  return l;
}

// The builder works on copies of the segment's paths, as the table builder hands them over.
std::unique_ptr<TPdfPathList> TablePathCopies(test::TAnalysisPage& page) {
  auto copies = std::make_unique<TPdfPathList>();
  // The clones are released from their smart pointers below, so from then on the list has to own
  // them.
  copies->FFreeObjects = true;
  for (TCustomGraphic* item : page.Objects().FPathList->FList) copies->Add(item->Clone().release());
  return copies;
}

}  // namespace

// The path builder over the page's paths, with all of them in one segment.
class GridFromPaths : public ::testing::Test {
 protected:
  // Segment and copies are taken once, from what is on the page at the first call. A path drawn
  // later reaches neither of them, and later calls return the same builder with the Rows and Cols
  // that earlier steps left in it.
  TTableLineBuilderPath& Builder() {
    if (!FBuilder) {
      auto segment = std::make_unique<TPdfUntaggedSegment>();
      for (TCustomGraphic* item : Page.Objects().FPathList->FList) segment->Add(item);
      for (TCustomGraphic* item : Page.Objects().FTextList->FList) segment->Add(item);
      FSegment = std::move(segment);
      FPaths = TablePathCopies(Page);
      FBuilder = std::make_unique<TTableLineBuilderPath>();
      FBuilder->Initialize(FSegment.get(), &Page.Page, nullptr);
      // The segment refers to the page's own items while the builder gets the copies, so steps
      // that merge or widen paths change the copies and leave the page as drawn.
      FBuilder->SetGraphics(FPaths.get());
      // Tests call steps such as IsGridPath without Execute, and that step collects rectangle
      // paths in this list, so it has to exist beforehand.
      FBuilder->FPointRectPaths = std::make_unique<TCustomGraphicList>();
    }
    return *FBuilder;
  }
  // The order of these members matters: they are destroyed from last to first, so the builder goes
  // before the copies, the segment and the page whose raw pointers it was given.
  test::TAnalysisPage Page;
  std::unique_ptr<TPdfUntaggedSegment> FSegment;
  std::unique_ptr<TPdfPathList> FPaths;
  std::unique_ptr<TTableLineBuilderPath> FBuilder;
};

TEST(TableLines, SortLeavesShortArraysAndOrdersTiesByExtent) {
  TTableLines none;
  QuickSortTableLines(none);
  EXPECT_TRUE(none.empty());
  TTableLines one{GridLine(5, 6, 1, 2)};
  QuickSortTableLines(one);
  EXPECT_EQ(one[0].MinPos, 5.0f);
  TTableLines two{GridLine(10.005f, 10.005f, 50, 60), GridLine(10, 10, 20, 30)};
  QuickSortTableLines(two);
  EXPECT_EQ(two[0].ValueFrom, 20.0f);
  // At 0.02 apart the position decides: the line at 10 comes first although its extent starts at
  // 50 and that of the other at 20.
  TTableLines apart{GridLine(10.02f, 10.02f, 20, 30), GridLine(10, 10, 50, 60)};
  QuickSortTableLines(apart);
  EXPECT_EQ(apart[0].MinPos, 10.0f);
}

TEST_F(GridFromPaths, BorderLinesWithoutOppositeOrWithoutLines) {
  TTableLines cols, rows;
  Builder().AddTableBorderLines(cols, rows, TBorderSide::bsLeft, TBorderSide::bsRight);
  EXPECT_TRUE(cols.empty());
  // With rows but no columns, the borders come from the rows alone: the lowest ValueFrom, 10, and
  // the highest ValueTo, 110, give their positions, and the first and last row, 10 and 60, give
  // their extent. The shorter second row, 20 to 100, does not pull them inwards.
  rows = {GridLine(10, 10, 10, 110, TBorderSide::bsTop), GridLine(60, 60, 20, 100, TBorderSide::bsTop)};
  Builder().AddTableBorderLines(cols, rows, TBorderSide::bsLeft, TBorderSide::bsRight);
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(cols[0].BorderSide, TBorderSide::bsLeft);
  EXPECT_EQ(cols[0].MinPos, 10.0f);
  EXPECT_EQ(cols[1].MinPos, 110.0f);
  EXPECT_EQ(cols[0].ValueFrom, 10.0f);
  EXPECT_EQ(cols[0].ValueTo, 60.0f);
  EXPECT_EQ(cols[1].Source, TTableLineSource::tsBorderLine);
}

TEST_F(GridFromPaths, ColumnPassReplacesOuterLinesByBorderLines) {
  // The outer columns already lie where the borders belong. The count has to stay at two
  // afterwards, with the source changed to tsBorderLine, which shows that the strokes were
  // replaced and not doubled.
  TTableLines cols{GridLine(10, 10, 10, 60), GridLine(110, 110, 10, 60)};
  TTableLines rows{GridLine(10, 10, 10, 110, TBorderSide::bsTop), GridLine(60, 60, 10, 110, TBorderSide::bsTop)};
  Builder().AddTableBorderLines(cols, rows, TBorderSide::bsLeft, TBorderSide::bsRight);
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(cols[0].Source, TTableLineSource::tsBorderLine);
  EXPECT_EQ(cols[0].BorderSide, TBorderSide::bsLeft);
  EXPECT_EQ(cols[0].MinPos, 10.0f);
  EXPECT_EQ(cols[0].MaxPos, 10.0f);
  EXPECT_EQ(cols[1].BorderSide, TBorderSide::bsRight);
  EXPECT_EQ(cols[1].MinPos, 110.0f);
  EXPECT_EQ(cols[1].MaxPos, 110.0f);
  EXPECT_EQ(cols[1].ValueFrom, 10.0f);
  EXPECT_EQ(cols[1].ValueTo, 60.0f);
}

TEST_F(GridFromPaths, UnbridgedRowGapCutsColumnBorders) {
  // A gap of 8 cuts the borders into the bands 0 to 20 and 28 to 60, with a left and a right piece
  // for each, so 4 pieces. A gap of 7.9 is still passed over and leaves one piece on each side, so
  // 2.
  struct Case {
    float gap;
    size_t borderPieces;
  };
  for (const Case c : {Case{8, 4}, Case{7.9f, 2}}) {
    // Rows 0, 20, then a gap to 20 + gap, then 60; no column line crosses that gap.
    TTableLines rows{GridLine(0, 0, 0, 100, TBorderSide::bsTop), GridLine(20, 20, 0, 100, TBorderSide::bsTop),
                     GridLine(20 + c.gap, 20 + c.gap, 0, 100, TBorderSide::bsTop),
                     GridLine(60, 60, 0, 100, TBorderSide::bsTop)};
    // The inner column stops at 20 and starts again behind the gap, so nothing bridges it. Its two
    // pieces stay in the list, hence the 2 added to the expected count.
    TTableLines cols{GridLine(50, 50, 0, 20), GridLine(50, 50, 20 + c.gap, 60)};
    Builder().AddTableBorderLines(cols, rows, TBorderSide::bsLeft, TBorderSide::bsRight);
    EXPECT_EQ(cols.size(), c.borderPieces + 2) << c.gap;
  }
}

TEST(TableLines, SectionRangeAfterAbortStaysAndAnswersFalse) {
  TTableLineBuilderPath builder;
  ASSERT_TRUE(builder.SetSectionProgressRange(10));
  builder.GetProgress()->SetAbortFlag();
  // The refused call must not store its 5: the range set before the abort, 0 to 10, stays in
  // force.
  EXPECT_FALSE(builder.SetSectionProgressRange(5));
  EXPECT_EQ(builder.ProgressRangeMin(), 0);
  EXPECT_EQ(builder.ProgressRangeMax(), 10);
}

TEST_F(GridFromPaths, EmptyPathListAnswersFalse) {
  // A row put in by hand shows that Execute gives up on an empty path list before it touches the
  // lines: the row is still there afterwards.
  Builder().Rows().push_back(GridLine(1, 1, 0, 10));
  EXPECT_FALSE(Builder().Execute());
  EXPECT_EQ(Builder().Rows().size(), 1u);
}

TEST_F(GridFromPaths, StrokedRectangleGivesBandsOfItsLineWidth) {
  // Drawn along the middle of its line: its rectangle is (10, 20) to (110, 70).
  Page.Rect({10.5, 20.5, 109.5, 69.5}, 1, TPathType::ptStroke);
  Builder().TableLinesOverPaths();
  const TTableLines& rows = Builder().Rows();
  const TTableLines& cols = Builder().Cols();
  ASSERT_EQ(rows.size(), 2u);
  // An edge becomes a band as wide as the stroke: the top edge at 20.5 with half a unit to each
  // side gives 20 to 21, the bottom edge at 69.5 gives 69 to 70. The columns follow in the same
  // way from 10.5 and 109.5.
  EXPECT_EQ(rows[0].MinPos, 20.0f);
  EXPECT_EQ(rows[0].MaxPos, 21.0f);
  EXPECT_EQ(rows[1].MinPos, 69.0f);
  EXPECT_EQ(rows[1].MaxPos, 70.0f);
  EXPECT_EQ(rows[0].ValueFrom, 10.0f);
  EXPECT_EQ(rows[0].ValueTo, 110.0f);
  ASSERT_EQ(cols.size(), 2u);
  EXPECT_EQ(cols[0].MinPos, 10.0f);
  EXPECT_EQ(cols[0].MaxPos, 11.0f);
  EXPECT_EQ(cols[1].MinPos, 109.0f);
  EXPECT_EQ(cols[1].MaxPos, 110.0f);
  EXPECT_EQ(cols[1].BorderSide, TBorderSide::bsRight);
}

TEST_F(GridFromPaths, FilledBarIsOneRowLineOfItsHeight) {
  // The form is set before Builder() is first called, because the builder works on copies taken at
  // that moment. As a horizontal line the bar gives one band from 50 to 53, not two edges and no
  // columns.
  Page.Rect({0, 50, 100, 53}, 1)->FVisualForm = TVisualForm::vfHorzLine;
  Builder().TableLinesOverPaths();
  ASSERT_EQ(Builder().Rows().size(), 1u);
  EXPECT_EQ(Builder().Rows()[0].MinPos, 50.0f);
  EXPECT_EQ(Builder().Rows()[0].MaxPos, 53.0f);
  EXPECT_TRUE(Builder().Cols().empty());
}

TEST_F(GridFromPaths, DiameterTwoNeverQualifies) {
  Page.Rect({10, 10, 11.2, 11.6}, 1)->FDiameter = 2;
  TPdfPath* dot = static_cast<TPdfPath*>(Builder().GetGraphics()->GetList(0));
  // The copy is what IsGridPath is asked about, so the diameter is set on it as well as on the
  // page's path.
  dot->FDiameter = 2;
  TPdfRect r;
  double lw = 0;
  EXPECT_FALSE(Builder().IsGridPath(dot, TVisualForm::vfHorzLine, r, lw));
  // Asking has a side effect: a path of form vfRect lands in FPointRectPaths even though the
  // answer is false. The count is read before the second call, which could add to it again.
  EXPECT_EQ(Builder().FPointRectPaths->GetCount(), dot->GetVisualForm() == TVisualForm::vfRect ? 1 : 0);
  EXPECT_FALSE(Builder().IsGridPath(dot, TVisualForm::vfRect, r, lw));
}

TEST_F(GridFromPaths, UsefulGridLimits) {
  TTableLineBuilderPath& b = Builder();
  b.Rows() = {GridLine(0, 0, 0, 500, TBorderSide::bsTop), GridLine(100, 100, 0, 500, TBorderSide::bsTop)};
  // A band 31 wide passes while it is the only column line. As soon as a second column line joins
  // it, the same band makes the grid useless.
  b.Cols() = {GridLine(0, 31, 0, 100)};
  EXPECT_TRUE(b.IsUsefulGrid());  // a single column line
  b.Cols().push_back(GridLine(40, 41, 0, 100));
  EXPECT_FALSE(b.IsUsefulGrid());
  // Lines without thickness, 10 apart: 30 of them are accepted and 31 are too many.
  for (int32_t count : {30, 31}) {
    b.Cols().clear();
    for (int32_t i = 0; i < count; ++i) b.Cols().push_back(GridLine(i * 10.0f, i * 10.0f, 0, 100));
    EXPECT_EQ(b.IsUsefulGrid(), count == 30) << count;
  }
}

TEST_F(GridFromPaths, MatrixRunsShorterThanFiveAreDropped) {
  Page.Rect({0, 0, 30, 30}, 1);  // gives the matrix its size: 40 x 40
  TTableLineBuilderPath& b = Builder();
  b.InitMatrix();
  ASSERT_EQ(b.FMatrix.Width, 40);
  // The matrix is indexed by x first and y second, so a run along a row walks over the outer
  // vector.
  auto fillRow = [&b](int32_t y, int32_t x0, int32_t x1) {
    for (int32_t x = x0; x <= x1; ++x) b.FMatrix.Matrix[static_cast<size_t>(x)][static_cast<size_t>(y)] = PathMatrixThin;
  };
  fillRow(2, 3, 6);    // four cells
  fillRow(5, 3, 7);    // five cells
  fillRow(8, 38, 39);  // two cells reaching the last column
  // The same variables go into all three calls, so the scan continues behind the run found last.
  // The answer is the row of the run, or -1 when no further run is left.
  int32_t startX = 0, row = 0;
  bool area = false;
  TPathMatrixBox box;
  EXPECT_EQ(b.GetNextMatrixRow(startX, row, area, box), 5);
  EXPECT_EQ(box.X0, 3);
  EXPECT_EQ(box.X1, 7);
  // This run has only two cells but touches column 39, the last of 40, and is reported all the
  // same; the four cells of row 2 end in the open and were skipped.
  EXPECT_EQ(b.GetNextMatrixRow(startX, row, area, box), 8);
  EXPECT_EQ(box.X0, 38);
  EXPECT_EQ(b.GetNextMatrixRow(startX, row, area, box), -1);
}

TEST_F(GridFromPaths, HugePathsBuildNoMatrix) {
  // The shape spans 50000 by 60000 units. The matrix has to be refused before anything is
  // allocated for it, so the width stays 0 and the cell array empty.
  Page.Shape(test::Polyline({{0, 0}, {50000, 0}, {50000, 50000}, {25000, 60000}, {0, 50000}}, true), 1,
             TPathType::ptFill);
  Page.Line(0, 100, 200, 100, 2);
  EXPECT_FALSE(Builder().FillPolylineMatrix());
  EXPECT_EQ(Builder().FMatrix.Width, 0);
  EXPECT_TRUE(Builder().FMatrix.Matrix.empty());
  // Lines are still collected without a matrix: the plain stroke at y 100 gives its row.
  Builder().TableLinesOverPaths();
  EXPECT_EQ(Builder().Rows().size(), 1u);
}

TEST_F(GridFromPaths, StackedFillRectanglesMergeIntoTheFirst) {
  // Three rectangles, 20 high, are stacked on each other. A difference of one in a colour channel,
  // 0x80 to 0x81, still merges, while 0x82 does not, and then the first and third do not touch
  // either, so all 3 stay. A text drawn between the second and third keeps the third apart, which
  // leaves 2.
  struct Case {
    const char* name;
    TColor second;
    bool textBetweenSecondAndThird;
    int32_t pathsLeft;
  };
  for (const Case c : {Case{"plain", 0x808080, false, 1}, Case{"lowest bit", 0x818181, false, 1},
                       Case{"text", 0x808080, true, 2}, Case{"other colour", 0x828080, false, 3}}) {
    test::TAnalysisPage page;
    TPdfPath* first = page.Rect({0, 0, 100, 20}, 1, TPathType::ptFill, 0x808080);
    page.Rect({0, 20, 100, 40}, 2, TPathType::ptFill, c.second);
    // The text takes z order 3 in its case, so the third rectangle moves up to 4 and lies above
    // it.
    const int32_t third = c.textBetweenSecondAndThird ? 4 : 3;
    if (c.textBetweenSecondAndThird) page.Text(u"x", 10, 55, 3, 8);
    page.Rect({0, 40, 100, 60}, third, TPathType::ptFill, 0x808080);
    TPdfUntaggedSegment segment;
    for (TCustomGraphic* item : page.Objects().FPathList->FList) segment.Add(item);
    for (TCustomGraphic* item : page.Objects().FTextList->FList) segment.Add(item);
    std::unique_ptr<TPdfPathList> paths = TablePathCopies(page);
    TTableLineBuilderPath builder;
    builder.Initialize(&segment, &page.Page, nullptr);
    builder.SetGraphics(paths.get());
    builder.MergeNestedFillRects();
    EXPECT_EQ(paths->GetCount(), c.pathsLeft) << c.name;
    // The first rectangle survives with its own z order and grows: its bottom goes from 20 to 60
    // when all three merge.
    EXPECT_EQ(paths->GetPath(0)->GetZOrder(), first->GetZOrder()) << c.name;
    if (c.pathsLeft == 1) {
      EXPECT_DOUBLE_EQ(paths->GetPath(0)->GetDimRect().Bottom, 60) << c.name;
    }
  }
}

TEST_F(GridFromPaths, FillRectangleMergesWithItsSideBars) {
  struct Case {
    const char* name;
    std::vector<TPdfRect> bars;  // drawn before the rectangle, in order
    int32_t pathsLeft;
  };
  // The rectangle runs from 12 to 50, so left touches it at 12, and right and right2 both touch it
  // at 50. Two bars on one side block the merge altogether, and all 3 paths stay.
  const TPdfRect left{10, 0, 12, 20}, right{50, 0, 52, 20}, right2{50, 0, 51, 20};
  for (const Case& c : {Case{"both sides", {left, right}, 1}, Case{"one bar first in list", {right}, 1},
                        Case{"two on one side", {right2, right}, 3}}) {
    test::TAnalysisPage page;
    int32_t z = 1;
    for (const TPdfRect& bar : c.bars) page.Rect(bar, z++);
    page.Rect({12, 0, 50, 20}, z);
    TPdfUntaggedSegment segment;
    std::unique_ptr<TPdfPathList> paths = TablePathCopies(page);
    TTableLineBuilderPath builder;
    builder.Initialize(&segment, &page.Page, nullptr);
    builder.SetGraphics(paths.get());
    builder.MergeNestedFillRectsWithBorder();
    ASSERT_EQ(paths->GetCount(), c.pathsLeft) << c.name;
    if (c.pathsLeft == 1) {
      const TPdfRect r = paths->GetPath(0)->GetDimRect();
      // The left edge moves to 10 only if the left bar was there; with the right bar alone it
      // stays the rectangle's own 12, while the right edge becomes 52 in both cases.
      EXPECT_DOUBLE_EQ(r.Left, c.bars.size() == 2 ? 10 : 12) << c.name;
      EXPECT_DOUBLE_EQ(r.Right, 52) << c.name;
    }
  }
}

TEST_F(GridFromPaths, TangentStrokesMergeAcrossSmallGaps) {
  // A gap of 0.5 is closed and one of 0.6 is not, unless a small square fills it. At 2 even the
  // square does not help, and strokes of width 1 and 1.5 stay apart although they touch.
  struct Case {
    const char* name;
    double gap;
    double secondWidth;
    bool bridgingSquare;
    size_t linesLeft;
  };
  for (const Case& c : {Case{"0.5", 0.5, 1, false, 1}, Case{"0.6", 0.6, 1, false, 2}, Case{"0.6 bridged", 0.6, 1, true, 1},
                        Case{"2 bridged", 2, 1, true, 2}, Case{"widths", 0, 1.5, false, 2}}) {
    test::TAnalysisPage page;
    TPdfPath* firstLine = page.Line(0, 100, 50, 100, 1);
    page.Line(50 + c.gap, 100, 150, 100, 2, c.secondWidth);
    const TPdfRect band = firstLine->GetDimRect();
    // The square starts at the right end of the first stroke and is as wide as the gap, so it
    // reaches the second stroke. Being drawn third, it has index 2 in the copies.
    if (c.bridgingSquare) page.Rect({band.Right, band.Top, band.Right + c.gap, band.Top + c.gap}, 3);
    TPdfUntaggedSegment segment;
    std::unique_ptr<TPdfPathList> paths = TablePathCopies(page);
    TTableLineBuilderPath builder;
    builder.Initialize(&segment, &page.Page, nullptr);
    builder.SetGraphics(paths.get());
    builder.FPointRectPaths = std::make_unique<TCustomGraphicList>();
    if (c.bridgingSquare) builder.FPointRectPaths->Add(paths->GetPath(2));
    builder.TableLinesOverPaths();
    QuickSortTableLines(builder.Rows());
    builder.MergeTangentLinesAndPdfPaths();
    EXPECT_EQ(builder.Rows().size(), c.linesLeft) << c.name;
    if (c.linesLeft == 1) {
      const float right = static_cast<float>(paths->GetPath(0)->GetDimRect().Right);
      // The merge widens the line and the first path together; their right ends are compared as
      // float because ValueTo is one.
      EXPECT_EQ(builder.Rows()[0].ValueTo, right) << c.name;
    }
  }
}

TEST_F(GridFromPaths, RowLinesAtOnePositionJoinWhateverTheGap) {
  TTableLineBuilderPath& b = Builder();
  b.Rows() = {GridLine(100, 100, 0, 50, TBorderSide::bsTop), GridLine(100, 100, 100, 150, TBorderSide::bsTop)};
  b.MergeLinesWithOverlappedGap(b.Rows(), nullptr);
  ASSERT_EQ(b.Rows().size(), 1u);
  EXPECT_EQ(b.Rows()[0].ValueTo, 150.0f);
  // Here the row lines are passed in too, and a gap of only 5 between two column pieces at one
  // position keeps them apart.
  TTableLines rows{GridLine(0, 0, 0, 300, TBorderSide::bsTop)};
  b.Cols() = {GridLine(100, 100, 0, 50), GridLine(100, 100, 55, 80)};
  b.MergeLinesWithOverlappedGap(b.Cols(), &rows);
  EXPECT_EQ(b.Cols().size(), 2u);
}

TEST_F(GridFromPaths, HalfLineWidthJoinsStrokeBandAndFillEdge) {
  Page.Line(0, 100, 100, 100, 7, 1.0);
  for (const auto& [edge, joined] : {std::pair{101.1f, true}, std::pair{101.3f, false}}) {
    TTableLineBuilderPath& b = Builder();
    // The first row carries z order 7, that of the stroke of width 1 drawn above, and its band is
    // 99.5 to 100.5. The fill edge at 101.1 is 0.6 away from the band and joins; at 101.3 it is
    // 0.8 away and stays.
    b.Rows() = {GridLine(99.5f, 100.5f, 0, 100, TBorderSide::bsTop, TTableLineSource::tsStroke, 7),
                GridLine(edge, edge, 0, 100, TBorderSide::bsTop, TTableLineSource::tsFill, 8)};
    b.MergeLinesWithOverlappedGap(b.Rows(), nullptr);
    EXPECT_EQ(b.Rows().size(), joined ? 1u : 2u) << edge;
  }
}

TEST_F(GridFromPaths, LineEndsStretchToCrossingLinesWithinTolerance) {
  // A column ending at 99.85 is drawn out to exactly 100, the position of the row; one ending at
  // 99.7 keeps its end.
  for (const auto& [shortBy, stretched] : {std::pair{0.15f, true}, std::pair{0.3f, false}}) {
    TTableLineBuilderPath& b = Builder();
    TTableLines rows{GridLine(100, 100, 0, 200, TBorderSide::bsTop)};
    b.Cols() = {GridLine(50, 50, 0, 100 - shortBy)};
    b.StretchTableLinesValues(b.Cols(), rows);
    EXPECT_EQ(b.Cols()[0].ValueTo == 100.0f, stretched) << shortBy;
  }
}

TEST_F(GridFromPaths, ShortLinesGoAndFourStays) {
  TTableLineBuilderPath& b = Builder();
  // The lengths are 3.99, 4 and 100: the limit of 4 itself is long enough, so only the first line
  // goes.
  b.Rows() = {GridLine(0, 0, 0, 3.99f), GridLine(5, 5, 10, 14), GridLine(9, 9, 0, 100)};
  b.DeleteShortLines(b.Rows());
  ASSERT_EQ(b.Rows().size(), 2u);
  EXPECT_EQ(b.Rows()[0].ValueFrom, 10.0f);
}

TEST_F(GridFromPaths, DoubledLeftBordersWithinEightMerge) {
  // Two columns 3 apart between the same rows count as one doubled border; at 8 apart they are two
  // columns.
  for (const auto& [distance, left] : {std::pair{3.0f, 1u}, std::pair{8.0f, 2u}}) {
    TTableLineBuilderPath& b = Builder();
    TTableLines rows{GridLine(0, 0, 0, 200, TBorderSide::bsTop), GridLine(50, 50, 0, 200, TBorderSide::bsTop)};
    b.Cols() = {GridLine(20, 20, 0, 50), GridLine(20 + distance, 20 + distance, 0, 50)};
    b.DeleteBorderSideLines(b.Cols(), rows, TBorderSide::bsLeft);
    EXPECT_EQ(b.Cols().size(), left) << distance;
  }
}

TEST_F(GridFromPaths, RuledGridIsAcceptedAndClosed) {
  // The rules are 0, 20, 40, 60 in y and 0, 100, 200, 300 in x, with z orders 1 to 61 and 100 to
  // 400, so no two share one. Closing the grid replaces the outer lines, which keeps both counts
  // at 4.
  for (double y : {0.0, 20.0, 40.0, 60.0}) Page.Line(0, y, 300, y, static_cast<int32_t>(y) + 1);
  for (double x : {0.0, 100.0, 200.0, 300.0}) Page.Line(x, 0, x, 60, static_cast<int32_t>(x) + 100);
  ASSERT_TRUE(Builder().Execute());
  EXPECT_EQ(Builder().Rows().size(), 4u);
  EXPECT_EQ(Builder().Cols().size(), 4u);
  EXPECT_EQ(Builder().Cols().front().Source, TTableLineSource::tsBorderLine);
  EXPECT_EQ(Builder().Rows().back().BorderSide, TBorderSide::bsBottom);
}

}  // namespace vl
