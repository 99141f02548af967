#include <gtest/gtest.h>

#include "analysis/AnalysisTestSupport.h"
#include "analysis/Graphic.Segment.Classifier.h"
#include "analysis/Graphic.Segment.Rules.h"

namespace vl {

namespace {

// A rule over a segment whose indicators are set by hand; the segment starts with some table points.
struct TableRuleRun {
  test::TAnalysisPage page;
  TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppMain);
  TTableSegmentRule rule;

  explicit TableRuleRun(TOutputTypes wanted = TOutputTypes{TOutputType::otTable}, int16_t points = 10) {
    rule.Initialize(&page.Page, wanted);
    rule.FSegment = segment;
    segment->AddProbability(TOutputType::otTable, points);
  }
  int32_t Score() {
    rule.Execute();
    return segment->GetProbability(TOutputType::otTable);
  }
};

// Three columns, four rows; the first cell of the third row and the last cell of the fourth wrap
// over lines of one text. Rulings at the heights given, across the table.
int32_t WrappedTableScore(const std::vector<double>& ARulings, double AWrapLeft) {
  test::TAnalysisPage page;
  TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppMain);
  int32_t z = 0;
  const auto row = [&](double y, const std::u16string& a, const std::u16string& b, const std::u16string& c) {
    segment->Add(page.Text(a, 60, y, z++, 10));
    segment->Add(page.Text(b, 140, y, z++, 10));
    segment->Add(page.Text(c, 220, y, z++, 10));
  };
  row(100, u"Animal", u"Action", u"Result");
  row(125, u"Cat", u"Says", u"Meow");
  row(150, u"Parastratio", u"Says", u"bzzzzz");
  for (double y : {162.0, 174.0, 186.0}) segment->Add(page.Text(u"sphecomy", AWrapLeft, y, z++, 10));
  row(215, u"Fox", u"Says", u"Ring-");
  for (double y : {227.0, 239.0, 251.0, 263.0, 275.0}) segment->Add(page.Text(u"dingding", AWrapLeft + 160, y, z++, 10));
  for (double y : ARulings) segment->Add(page.Line(55, y, 300, y, z++, 0.5));
  page.Page.FOutputTypes = TOutputTypes{TOutputType::otTable, TOutputType::otText, TOutputType::otGroup};
  page.Segments.SetGraphicPage(&page.Page);
  auto classifier = CreateClassifier(false);
  classifier->Initialize(&page.Page, &page.Segments);
  classifier->Execute();
  return segment->GetProbability(TOutputType::otTable);
}

}  // namespace

// Wrapped lines of a ruled row are part of the row; without rulings around them, or outside the
// row's columns, they are lines that do not look like rows, and most lines being such refuses the table.
TEST(TableSegmentRule, WrappedCellsBetweenRulingsAreNoNonRowLines) {
  struct Case {
    const char* name;
    std::vector<double> rulings;
    double wrapLeft;
    bool table;
  };
  for (const Case& c : {Case{"rulings around each row", {110, 135, 200, 290}, 60, true},
                        Case{"wrapped lines left of the columns", {110, 135, 200, 290}, 40, false},
                        Case{"a ruling under each wrapping row line", {110, 155, 220, 290}, 60, false}})
    EXPECT_EQ(WrappedTableScore(c.rulings, c.wrapLeft) > 0, c.table) << c.name;
}

// A list inside a frame of rules is the content of a cell; outside one its lines cost points.
TEST(TableSegmentRule, ListLinesInsideAFrameOfRulesCostNothing) {
  for (const bool framed : {false, true}) {
    TableRuleRun run;
    if (framed) run.segment->FBorders.Include(TPdfSegmentBorder::sbStrokeFrame);
    TTextLineInfo line;
    line.OutputType = TOutputType::otList;
    line.WordCount = 3;
    line.TextsCount = 2;
    run.rule.AnalyzeTextLine(line);
    EXPECT_EQ(run.segment->GetProbability(TOutputType::otTable), framed ? 10 : 8) << framed;
  }
}

TEST(TableSegmentRule, FourTextsAreNeverATable) {
  for (const auto& [texts, score] : {std::pair{4, 0}, std::pair{5, 11}}) {
    TableRuleRun run;
    run.rule.FTextCount = texts;
    run.rule.FTextLineCount = 2;
    run.rule.FTextIsNumberCount = 5;
    EXPECT_EQ(run.Score(), score) << texts;
  }
}

TEST(TableSegmentRule, EveryGridCellNeedsARulingOrShape) {
  struct Case {
    const char* name;
    TPdfRect area;
    bool lineInEachCell;
    bool clustered;
  };
  for (const Case& c : {Case{"two cells, both ruled", {0, 0, 400, 200}, true, true},
                        Case{"two cells, one only texts", {0, 0, 400, 200}, false, false},
                        Case{"180 x 150 is one cell", {0, 0, 180, 150}, false, true}}) {
    TableRuleRun run;
    run.segment->Add(run.page.Text(u"a", c.area.Left, c.area.Top + 20, 1));
    run.segment->Add(run.page.Text(u"b", c.area.Right - 20, c.area.Bottom - 5, 2));
    run.segment->Add(run.page.Line(c.area.Left, 50, c.area.Left + 150, 50, 3));
    if (c.lineInEachCell) run.segment->Add(run.page.Line(250, 60, 390, 60, 4));
    EXPECT_EQ(run.rule.ClusteredContent(), c.clustered) << c.name;
  }
  TableRuleRun empty;
  empty.segment->Add(empty.page.Text(u"only text", 0, 100, 1));
  empty.segment->Add(empty.page.Text(u"here", 150, 250, 2));
  EXPECT_FALSE(empty.rule.ClusteredContent());
}

TEST(TableSegmentRule, FewRulingsInTheHeaderZoneCostPoints) {
  auto score = [](TPagePosition pos, int32_t rulings) {
    TableRuleRun run(TOutputTypes{TOutputType::otTable, TOutputType::otHeader}, 100);
    run.segment->FPagePos = pos;
    run.segment->FGraphicInfoArray[1].Count = 10;
    run.segment->FGraphicInfoArray[1].SpecialCount = rulings;
    run.rule.FTextCount = 5;
    run.rule.FTextLineCount = 2;
    return run.Score();
  };
  for (const auto& [rulings, loss] : {std::pair{6, 0}, std::pair{4, 5}, std::pair{2, 8}}) {
    const int32_t main = score(TPagePosition::ppMain, rulings);
    const int32_t header = score(TPagePosition::ppHeader, rulings);
    EXPECT_EQ(main - header, loss) << rulings;
  }
}

}  // namespace vl
