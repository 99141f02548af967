// Split lines: which graphics of a segment give horizontal separators, and where.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/SplitlineBuilder.h"

namespace vl {
namespace {

using test::TAnalysisPage;

// Reduces the lines to their positions in list order, so comparing the result checks sorting as
// well as values.
std::vector<double> LinePositions(const TSplitLines& ALines) {
  std::vector<double> positions;
  for (const TSplitLine& line : ALines) positions.push_back(line.Pos);
  return positions;
}

// With a scale of 2 the width limit is 40 * 2 = 80: a rule 78 wide gives nothing, one 80 wide
// gives a line. A box up to 2 * 2 = 4 high counts as one line at its top, while one 4.1 high gives
// both edges, 200 and 204.1.
TEST(SplitLines, GraphicsGiveLinesByWidthHeightFormAndColour) {
  constexpr double s = 2;  // the page's horizontal scale
  struct Case {
    const char* Name;
    std::function<void(TAnalysisPage&)> Draw;
    std::vector<double> Positions;
  } cases[] = {
      {"rule 39 x scale wide", [](TAnalysisPage& p) { p.Rect({100, 200, 100 + 39 * s, 201}, 1); }, {}},
      {"rule 40 x scale wide", [](TAnalysisPage& p) { p.Rect({100, 200, 100 + 40 * s, 201}, 1); }, {200}},
      {"box 2 x scale high", [](TAnalysisPage& p) { p.Rect({100, 200, 300, 200 + 2 * s}, 1); }, {200}},
      {"box a little higher", [](TAnalysisPage& p) { p.Rect({100, 200, 300, 200.1 + 2 * s}, 1); }, {200, 204.1}},
      {"vertical rule", [](TAnalysisPage& p) { p.Line(200, 100, 200, 400, 1); }, {}},
      {"image", [](TAnalysisPage& p) { p.Image({100, 300, 400, 350}, 1); }, {300, 350}},
      {"box in the background colour", [](TAnalysisPage& p) { p.Rect({100, 200, 300, 260}, 1, TPathType::ptFill, 0xCC0000); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TAnalysisPage page;
    // The text has z-order 0 and its baseline 150 appears in no expected list, so texts give no
    // split line.
    page.Text(u"words", 100, 150, 0);
    c.Draw(page);
    TPdfUntaggedSegment segment;
    for (TCustomGraphic* item : page.Objects().FTextList->FList) segment.Add(item);
    for (TCustomGraphic* item : page.Objects().FPathList->FList) segment.Add(item);
    for (TCustomGraphic* item : page.Objects().FImageList->FList) segment.Add(item);
    TRegionSplitLineBuilder builder;
    // The colour given here is the background; the last case fills its box with the same one and
    // so yields nothing.
    builder.Initialize(&segment, 0xCC0000, s);
    builder.Execute();
    TSplitLines lines;
    builder.GetSplitLines(lines);
    EXPECT_EQ(LinePositions(lines), c.Positions);
    for (const TSplitLine& line : lines) {
      EXPECT_EQ(line.ZOrder, 1);
      // The graphics that give lines start at 100, so a split line has to reach further left than
      // its graphic.
      EXPECT_LT(line.Line.StartPoint.X, 100);
    }
  }
}

TEST(SplitLines, HandOverKeepsTheCallersLinesAndSortsAll) {
  TAnalysisPage page;
  page.Rect({100, 500, 400, 501}, 1);
  TPdfUntaggedSegment segment;
  segment.Add(page.Objects().FPathList->GetList(0));
  const TSplitLines before = {{300, {{0, 300}, {10, 300}}, 7}, {600, {{0, 600}, {10, 600}}, 8}};
  TSplitLines lines = before;
  TRegionSplitLineBuilder empty;
  // A builder that was neither initialized nor executed must leave the caller's lines as they are.
  empty.GetSplitLines(lines);
  EXPECT_EQ(LinePositions(lines), LinePositions(before));
  TRegionSplitLineBuilder builder;
  builder.Initialize(&segment, clNone, 1);
  builder.Execute();
  // The new line at 500 is sorted between the 300 and 600 already present, rather than appended or
  // replacing them.
  builder.GetSplitLines(lines);
  EXPECT_EQ(LinePositions(lines), (std::vector<double>{300, 500, 600}));
}

TEST(SplitLines, ATableSegmentGivesItsOwnTopAndBottomToTheColumnBuilder) {
  TAnalysisPage page;
  page.Text(u"cell", 110, 220, 0);
  page.Rect({100, 200, 400, 201}, 1);
  page.Rect({100, 240, 400, 241}, 2);
  page.Rect({100, 280, 400, 281}, 3);
  TPdfUntaggedSegment* table = page.Segment(TPagePosition::ppMain, page.Objects().FTextList->GetList(0),
                                            page.Objects().FPathList->GetList(0), page.Objects().FPathList->GetList(1),
                                            page.Objects().FPathList->GetList(2));
  for (bool isTable : {false, true}) {
    SCOPED_TRACE(isTable ? "table" : "text");
    table->SetExplicitOutputType(isTable ? TOutputType::otTable : TOutputType::otText);
    TColumnSplitLineBuilder builder;
    builder.Initialize(table, clNone, 1);
    builder.Execute();
    TSplitLines lines;
    builder.GetSplitLines(lines);
    // As text, the three rules give one line each at their tops. As a table, the inner rule at 240
    // drops out and only the outer bounds remain: the top of the first rule, 200, and the bottom
    // of the last, 281.
    EXPECT_EQ(LinePositions(lines), isTable ? (std::vector<double>{200, 281}) : (std::vector<double>{200, 240, 280}));
  }
}

}  // namespace
}  // namespace vl
