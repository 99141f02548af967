// Text columns of a page: the edges the column builder finds from text lines, block outlines and
// graphics, on pages the tests fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/ColumnBuilder.h"

namespace vl {
namespace {

using test::TAnalysisPage;

// A text of the width given with the left edge and baseline given.
TPdfText* WideText(TAnalysisPage& APage, double ALeft, double ABaseline, double AWidth, int32_t& AZ) {
  // A character counts as 6 units, half of size 12, and the division truncates: a width of 170
  // gives 28 characters. The box still gets AWidth exactly. At least one character is kept, as a
  // width under 6 would otherwise give an empty text. Calls that share AZ give their texts rising
  // z-orders.
  const auto count = static_cast<size_t>(std::max(1.0, AWidth / 6));
  return APage.Text(std::u16string(count, u'x'), ALeft, ABaseline, AZ++, 12, AWidth);
}

// One segment of every text, path and image of the page; the columns it gives.
TPageColumns FindColumns(TAnalysisPage& APage, TPageColumns AColumns = {}) {
  // Fill the page before this call, since the segment takes the items present now. It is also
  // appended to the page's segment list, so a second call on the same page would hand the builder
  // two segments with the same items.
  TPdfUntaggedSegment* segment = APage.Segment(TPagePosition::ppMain);
  for (TCustomGraphic* item : APage.Objects().FTextList->FList) segment->Add(item);
  for (TCustomGraphic* item : APage.Objects().FPathList->FList) segment->Add(item);
  for (TCustomGraphic* item : APage.Objects().FImageList->FList) segment->Add(item);
  TColumnBuilder builder;
  builder.Initialize(APage.Page, APage.Segments);
  builder.Execute();
  builder.GetColumns(AColumns);
  return AColumns;
}

std::vector<TPageColumn> OfType(const TPageColumns& AColumns, TGraphicType AType) {
  // The matches keep their order in AColumns, so a test that indexes the result depends on the
  // order the builder gives.
  std::vector<TPageColumn> found;
  std::copy_if(AColumns.begin(), AColumns.end(), std::back_inserter(found),
               [&](const TPageColumn& c) { return c.GraphicType == AType; });
  return found;
}

// Ten ragged lines 14 units apart whose left edges start at ALeft.
void LeftAlignedLines(TAnalysisPage& APage, double ALeft, double AFirstBaseline, int32_t& AZ, int ACount = 10) {
  // The ten widths all differ (150, 187, 174, 161 and so on up to 198), so the lines share a left
  // edge but no right one. With ALeft 72 the right edges lie between 222 and 270, clear of a
  // column at 320.
  for (int i = 0; i < ACount; ++i) WideText(APage, ALeft, AFirstBaseline + 14 * i, 150 + (i * 37) % 50, AZ);
}

TEST(ColumnBuilder, APageWithoutAcceptedTextSegmentsLeavesTheCallersColumns) {
  TAnalysisPage page;
  int32_t z = 0;
  LeftAlignedLines(page, 72, 100, z);
  // The page has ten well aligned lines, but its only segment is a header, so the result depends
  // on the segment's kind and not on a lack of text.
  TPdfUntaggedSegment* header = page.Segment(TPagePosition::ppHeader);
  for (TCustomGraphic* item : page.Objects().FTextList->FList) header->Add(item);
  header->SetExplicitOutputType(TOutputType::otHeader);
  // A position no text on the page has, so the entry can be told from one the builder might find.
  TPageColumns columns = {{123, 1, 2, TGraphicHorzAlign::ghaLeft, 5, 0.5, TGraphicType::gtText, -1, false,
                           TGraphicHorzAlign::ghaLeft}};
  TColumnBuilder builder;
  builder.Initialize(page.Page, page.Segments);
  builder.Execute();
  builder.GetColumns(columns);
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].Pos, 123);
}

TEST(ColumnBuilder, TwoColumnsOnOneBaselineGiveTheLeftEdgesOfBoth) {
  TAnalysisPage page;
  int32_t z = 0;
  LeftAlignedLines(page, 72, 100, z);
  LeftAlignedLines(page, 320, 100, z);
  // The block outline gives the first edge, the second column's lines the other.
  const TPageColumns columns = FindColumns(page);
  std::vector<double> lefts;
  for (const TPageColumn& c : columns) {
    // The first baseline is 100 and a box of size 12 starts 9 units above its baseline, hence 91.
    EXPECT_NEAR(c.Top, 91, 0.01);
    if (c.PosAlign == TGraphicHorzAlign::ghaLeft) lefts.push_back(c.Pos);
  }
  // The comparison is exact and ordered, so a third left edge or a swapped pair fails too.
  EXPECT_EQ(lefts, (std::vector<double>{72, 320}));
  EXPECT_EQ(OfType(columns, TGraphicType::gtText).size(), 1u);
}

// Left lines reaching past the right column's edge interleave misses with its hits in baseline order, so
// every group tried, from each next line on, fails.
TEST(ColumnBuilder, ColumnsOverlappingSidewaysGiveNoTextLineEdge) {
  for (double reach : {0.0, 30.0}) {
    SCOPED_TRACE(reach);
    TAnalysisPage page;
    int32_t z = 0;
    // The left lines are 240, 244 and 248 wide in turn. With reach 0 they end at 312 to 320, at
    // most touching the right column's edge; with reach 30 they end at 342 to 350, well past it.
    for (int i = 0; i < 10; ++i) WideText(page, 72, 100 + 14 * i, 240 + reach + (i % 3) * 4, z);
    for (int i = 0; i < 10; ++i) WideText(page, 320, 100 + 14 * i, 200 + (i % 3) * 4, z);
    // Edges from the block outline have another graphic type and are filtered out, so the count
    // covers text line edges alone.
    const std::vector<TPageColumn> edges = OfType(FindColumns(page), TGraphicType::gtText);
    ASSERT_EQ(edges.size(), reach > 0 ? 0u : 1u);
    if (edges.empty()) continue;
    EXPECT_EQ(edges[0].Pos, 320);
    EXPECT_EQ(edges[0].PosAlign, TGraphicHorzAlign::ghaLeft);
  }
}

TEST(ColumnBuilder, SmallOrOffPageGroupsAddNoTextLineColumns) {
  struct Case {
    const char* Name;
    double Left;
    double Width;
    int Lines;
    bool Columns;  // any column at the group's left, from its outline
  } cases[] = {{"49 x 49 block", 100, 49, 3, false},
               {"group narrower than 60", 100, 55, 10, true},
               {"group starting left of the page", -30, 200, 10, false},
               {"ordinary group", 100, 200, 10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TAnalysisPage page;
    int32_t z = 0;
    // The widths alternate by 3 units, so the right edges differ from line to line while the left
    // edge is shared.
    for (int i = 0; i < c.Lines; ++i) WideText(page, c.Left, 100 + 14 * i, c.Width - (i % 2) * 3, z);
    const TPageColumns columns = FindColumns(page);
    // This holds for the ordinary group as well: its left edge is already given by the outline, as
    // the column flag in its case shows.
    EXPECT_TRUE(OfType(columns, TGraphicType::gtText).empty());
    EXPECT_EQ(std::any_of(columns.begin(), columns.end(), [&](const TPageColumn& k) { return k.Pos == c.Left; }),
              c.Columns);
    for (const TPageColumn& column : columns) EXPECT_GE(column.Pos, 0);
    // True for the first case alone, 49 wide with 3 * 14 = 42: such a small block gives no column
    // of any type, not even from its outline.
    if (c.Width < 50 && c.Lines * 14 < 50) EXPECT_TRUE(columns.empty());
  }
}

TEST(ColumnBuilder, AWordCrossingTheLeftEdgeCutsTheColumnInTwo) {
  TAnalysisPage page;
  int32_t z = 0;
  for (int i = 0; i < 10; ++i) {
    const double baseline = 100 + 14 * i;
    // The fifth line runs from 60 to 230 and so covers x = 100, where the other nine start.
    if (i == 4)
      WideText(page, 60, baseline, 170, z);
    else
      WideText(page, 100, baseline, 150 + (i * 37) % 50, z);
  }
  // The crossing line moves the leftmost text to 60, so other edges may turn up; only those at 100
  // are the pieces of the cut column.
  std::vector<TPageColumn> edges;
  for (const TPageColumn& c : OfType(FindColumns(page), TGraphicType::gtText))
    if (std::fabs(c.Pos - 100) < 0.01) edges.push_back(c);
  ASSERT_EQ(edges.size(), 2u);
  EXPECT_NEAR(edges[0].Top, 91, 0.01);     // line 1
  // The upper piece stops at 142 = 100 + 3 * 14, before the crossing line's box, which runs from
  // 147 to 159.
  EXPECT_NEAR(edges[0].Bottom, 142, 0.01);  // the baseline of line 4
  EXPECT_NEAR(edges[1].Top, 161, 0.01);     // line 6
  EXPECT_NEAR(edges[1].Bottom, 226, 0.01);  // the baseline of line 10
  EXPECT_TRUE(edges[0].IsMergeLocked && edges[1].IsMergeLocked);
}

TEST(ColumnBuilder, AChartSegmentAddsALeftAndARightEdge) {
  TAnalysisPage page;
  int32_t z = 0;
  LeftAlignedLines(page, 72, 100, z);
  TPdfPath* bar = page.Rect({300, 400, 500, 600}, z++);
  // The chart needs a segment of its own with its extraction type set, which FindColumns can't
  // give: it would put the bar and the lines into one segment.
  TPdfUntaggedSegment* chart = page.Segment(TPagePosition::ppMain, bar);
  chart->FExtractionType = TSegmentExtractionType::setChart;
  TPdfUntaggedSegment* text = page.Segment(TPagePosition::ppMain);
  for (TCustomGraphic* item : page.Objects().FTextList->FList) text->Add(item);
  TColumnBuilder builder;
  builder.Initialize(page.Page, page.Segments);
  builder.Execute();
  TPageColumns columns;
  builder.GetColumns(columns);
  const auto has = [&](double pos, TGraphicHorzAlign align) {
    // Both edges must span the bar's full height, 400 to 600. The text ends at 229, so these
    // values can't come from the lines.
    return std::any_of(columns.begin(), columns.end(), [&](const TPageColumn& c) {
      return c.Pos == pos && c.PosAlign == align && c.Top == 400 && c.Bottom == 600;
    });
  };
  EXPECT_TRUE(has(300, TGraphicHorzAlign::ghaLeft));
  EXPECT_TRUE(has(500, TGraphicHorzAlign::ghaRight));
}

TEST(ColumnBuilder, AnImageAtATextColumnAddsItsEdgeFromFortyUnitsHigh) {
  for (double height : {39.0, 40.0}) {
    SCOPED_TRACE(height);
    TAnalysisPage page;
    // The image takes z-order 0 and the lines start at 1. Its left edge lies exactly on the lines'
    // edge at 100.
    page.Image({100, 80, 130, 80 + height}, 0);
    int32_t z = 1;
    LeftAlignedLines(page, 100, 100, z);
    const std::vector<TPageColumn> edges = OfType(FindColumns(page), TGraphicType::gtImage);
    // The limit is inclusive: 39 units give no image edge and 40 give one.
    ASSERT_EQ(edges.size(), height < 40 ? 0u : 1u);
    if (edges.empty()) continue;
    EXPECT_EQ(edges[0].Pos, 100);
    EXPECT_EQ(edges[0].Top, 80);
    EXPECT_EQ(edges[0].Bottom, 120);
  }
}

}  // namespace
}  // namespace vl
