// The band of lines in aligned columns between paragraphs becomes a segment of its own; prose, cells
// that do not line up and columns of running text stay in their segment.
#include <gtest/gtest.h>

#include <functional>

#include "AnalysisTestSupport.h"
#include "analysis/Graphic.Segment.Classifier.h"
#include "analysis/TabularBands.h"

namespace vl::test {
namespace {

// Adds line I of a kind to the segment, its baseline 16 units below the line before.
using TLineMaker = std::function<void(TAnalysisPage&, TPdfUntaggedSegment&, int32_t, double, int32_t&)>;

void Prose(TAnalysisPage& APage, TPdfUntaggedSegment& ASegment, int32_t, double ABaseline, int32_t& AZ) {
  TPdfText* text = APage.Text(u"words of a paragraph that runs on", 50, ABaseline, AZ++, 12, 450);
  text->FWordCount = 12;
  ASegment.Add(text);
}

void Cells(TAnalysisPage& APage, TPdfUntaggedSegment& ASegment, const double (&ALefts)[3], double ABaseline,
           int32_t& AZ, int32_t AWords) {
  for (const double left : ALefts) {
    TPdfText* text = APage.Text(u"cell", left, ABaseline, AZ++, 12, 40);
    text->FWordCount = AWords;
    ASegment.Add(text);
  }
}

void Row(TAnalysisPage& APage, TPdfUntaggedSegment& ASegment, int32_t, double ABaseline, int32_t& AZ) {
  Cells(APage, ASegment, {50, 250, 450}, ABaseline, AZ, 1);
}

void RaggedRow(TAnalysisPage& APage, TPdfUntaggedSegment& ASegment, int32_t AI, double ABaseline, int32_t& AZ) {
  Cells(APage, ASegment, {50 + 37.0 * AI, 250 - 29.0 * AI, 450 + 41.0 * AI}, ABaseline, AZ, 1);
}

void WordyRow(TAnalysisPage& APage, TPdfUntaggedSegment& ASegment, int32_t, double ABaseline, int32_t& AZ) {
  Cells(APage, ASegment, {50, 250, 450}, ABaseline, AZ, 9);
}

struct TBandCase {
  const char* Name;
  TLineMaker Middle;
  int32_t Segments;
};

TEST(TabularBands, ABandOfAlignedCellsBetweenParagraphsIsCutOut) {
  const TBandCase cases[] = {{"aligned cells", Row, 3},
                             {"prose", Prose, 1},
                             {"cells that do not line up", RaggedRow, 1},
                             {"columns of running text", WordyRow, 1}};
  for (const TBandCase& c : cases) {
    TAnalysisPage page;
    page.Page.FOutputTypes.Include(TOutputType::otTable);
    TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppMain);
    int32_t z = 0;
    double baseline = 100;
    for (int32_t i = 0; i < 2; ++i, baseline += 16) Prose(page, *segment, i, baseline, z);
    for (int32_t i = 0; i < 4; ++i, baseline += 16) c.Middle(page, *segment, i, baseline, z);
    for (int32_t i = 0; i < 2; ++i, baseline += 16) Prose(page, *segment, i, baseline, z);
    SplitTabularBands(page.Page, page.Segments);
    EXPECT_EQ(page.Segments.GetCount(), c.Segments) << c.Name;
    if (c.Segments == 3) EXPECT_EQ(page.Segments.GetList(1)->GetCount(), 12) << c.Name;
  }
}

// The band cut out of the paragraphs is classified as a table though its cells hold words, not
// figures; without the cut its lines are text.
TEST(TabularBands, ABandOfWordCellsIsClassifiedAsATable) {
  for (const bool split : {true, false}) {
    TAnalysisPage page;
    page.Page.FOutputTypes = TOutputTypes{TOutputType::otTable, TOutputType::otText};
    TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppMain);
    int32_t z = 0;
    double baseline = 100;
    for (int32_t i = 0; i < 2; ++i, baseline += 16) Prose(page, *segment, i, baseline, z);
    for (int32_t i = 0; i < 4; ++i, baseline += 16) Row(page, *segment, i, baseline, z);
    for (int32_t i = 0; i < 2; ++i, baseline += 16) Prose(page, *segment, i, baseline, z);
    if (split) SplitTabularBands(page.Page, page.Segments);
    page.Segments.SetGraphicPage(&page.Page);
    auto classifier = CreateClassifier(false);
    classifier->Initialize(&page.Page, &page.Segments);
    classifier->Execute();
    int32_t tables = 0;
    for (int32_t i = 0; i < page.Segments.GetCount(); ++i)
      tables += page.Segments.GetList(i)->GetOutputType() == TOutputType::otTable;
    EXPECT_EQ(tables, split ? 1 : 0) << split;
  }
}

// The tall first row reaches above the paragraph line's middle: cutting there would leave the part
// above empty and the band, all of the segment again, would be cut anew without end.
TEST(TabularBands, ABandOverlappingTheLineAboveLeavesTheSegmentWhole) {
  TAnalysisPage page;
  page.Page.FOutputTypes.Include(TOutputType::otTable);
  TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppMain);
  int32_t z = 0;
  Prose(page, *segment, 0, 100, z);
  for (const double left : {50, 250, 450}) segment->Add(page.Text(u"cell", left, 116, z++, 40, 40));
  for (int32_t i = 1; i < 4; ++i) Row(page, *segment, i, 116 + 16 * i, z);
  Prose(page, *segment, 0, 180, z);
  SplitTabularBands(page.Page, page.Segments);
  EXPECT_EQ(page.Segments.GetCount(), 1);
}

}  // namespace
}  // namespace vl::test
