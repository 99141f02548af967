/*
 * Checks how segments get their alignment and border indicators and how the classifier turns them
 * into a score for each output type. A test places texts, lines and rectangles on a TAnalysisPage,
 * puts them into a segment, and then either calls SetClassifyIndicators alone or runs the whole
 * classifier through Classify. Scores are mostly written as sums of their parts or as differences
 * between two nearly equal pages, so that one rule can be seen apart from the rest. The last test
 * uses the classifier for tagged segments, which goes by the structure type instead.
 */
#include "analysis/Graphic.Segment.Classifier.h"

#include <gtest/gtest.h>

#include <vector>

#include "AnalysisTestSupport.h"

namespace vl {
namespace {

using test::TAnalysisPage;

// Scores the page's segments with the rules of the output types given.
void Classify(TAnalysisPage& page, TOutputTypes wanted) {
  // Bullet marks, font angles, page numbers and the segment's items must be in place before this
  // call, since the scores are worked out in Execute and the tests read them straight afterwards.
  // Passing false asks for the classifier of untagged segments.
  page.Page.FOutputTypes = wanted;
  page.Segments.SetGraphicPage(&page.Page);
  auto classifier = CreateClassifier(false);
  classifier->Initialize(&page.Page, &page.Segments);
  classifier->Execute();
}

// Indicators

TEST(SegmentIndicators, LeftAlignmentBeatsAnEqualNumberOfCentredTexts) {
  TAnalysisPage page;
  TPdfText* first = page.Text(u"first line", 100, 100, 0, 12, 100);
  TPdfText* left1 = page.Text(u"left two", 100, 120, 1, 12, 60);
  TPdfText* left2 = page.Text(u"left three", 100, 140, 2, 12, 80);
  // The first text is 100 wide from x 100, so its middle is 150, as is that of both centred texts
  // (110 + 40 and 130 + 20). The left edge 100 and the middle 150 thus have three texts each, and
  // the shared first text must go to the left line.
  TPdfText* centre1 = page.Text(u"centred", 110, 160, 3, 12, 80);
  TPdfText* centre2 = page.Text(u"centred too", 130, 180, 4, 12, 40);
  TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppMain, first, left1, left2, centre1, centre2);
  page.Segments.SetGraphicPage(&page.Page);
  page.Segments.SetClassifyIndicators();
  EXPECT_EQ(first->FHorzAlign, TGraphicHorzAlign::ghaLeft);
  EXPECT_EQ(left2->FHorzAlign, TGraphicHorzAlign::ghaLeft);
  EXPECT_EQ(centre2->FHorzAlign, TGraphicHorzAlign::ghaCenter);
  ASSERT_FALSE(segment->FHorzAlignArray.empty());
  EXPECT_EQ(segment->FHorzAlignArray[0].GetHorzAlign(), TGraphicHorzAlign::ghaLeft);
  EXPECT_EQ(segment->FHorzAlignArray[0].AlignCount, 3);
  EXPECT_TRUE(segment->FVertAlignArray.empty());  // texts are never aligned vertically
  EXPECT_EQ(segment->GetAbsolut(TGraphicType::gtText, 0), 5);
  EXPECT_EQ(segment->GetAbsolut(TGraphicType::gtText, 1), 5);
}

TEST(SegmentIndicators, ATextTakenInTwiceKeepsTheLaterMark) {
  TAnalysisPage page;
  TPdfText* a = page.Text(u"left edge", 100, 100, 0, 12, 100);
  TPdfText* b = page.Text(u"middle", 60, 120, 1, 12, 120);
  // Its left edge is 100 and its middle 100 + 20 = 120, which is also the middle of b (60 + 60).
  TPdfText* x = page.Text(u"both", 100, 140, 2, 12, 40);  // left edge of a, middle of b
  TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppMain, a, b, x);
  page.Segments.SetGraphicPage(&page.Page);
  page.Segments.SetClassifyIndicators();
  EXPECT_EQ(a->FHorzAlign, TGraphicHorzAlign::ghaLeft);
  EXPECT_EQ(b->FHorzAlign, TGraphicHorzAlign::ghaCenter);
  EXPECT_EQ(x->FHorzAlign, TGraphicHorzAlign::ghaCenter);
  ASSERT_EQ(segment->FHorzAlignArray.size(), 2u);
  EXPECT_EQ(segment->FHorzAlignArray[0].Position, 100);
  // The left line still counts x, although x itself now carries the centre mark. The counts in the
  // array and the marks on the texts can therefore disagree.
  EXPECT_EQ(segment->FHorzAlignArray[0].AlignCount, 2);
  EXPECT_EQ(segment->FHorzAlignArray[1].GetHorzAlign(), TGraphicHorzAlign::ghaCenter);
  EXPECT_EQ(segment->FHorzAlignArray[1].Position, 120);
}

// Each alignment line goes in before the first one lying more than 0.01 beyond it, so lines
// closer than that stay in the order they were found.
TEST(SegmentIndicators, AlignmentLinesCloserThanAHundredthKeepTheirOrder) {
  // In the first row 100 lies just 0.008 before 100.008 and so goes behind it, while 50 in the
  // second row is far enough left to go first. In the third row 100.015 lies 0.011 beyond 100.004,
  // so 100.004 goes in before it but stays behind 100.
  struct Case {
    const char* Name;
    std::vector<double> Lefts;
    std::vector<double> Lines;
  } cases[] = {{"found later, slightly left", {100.008, 100, 100.004}, {100.008, 100}},
               {"found later, far left", {100.008, 100, 100.004, 50, 50}, {50, 100.008, 100}},
               {"beyond the first, before the second",
                {100, 100.015, 100.004, 100.1, 100.2},
                {100, 100.004, 100.015, 100.1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TAnalysisPage page;
    TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppMain);
    for (size_t k = 0; k < c.Lefts.size(); ++k) {
      const double width = 40.0 * static_cast<double>(k + 1);  // centres and right edges stay apart
      const double baseLine = 100.0 + 20 * static_cast<double>(k);
      segment->Add(page.Text(u"text", c.Lefts[k], baseLine, static_cast<int32_t>(k), 12, width));
    }
    page.Segments.SetGraphicPage(&page.Page);
    page.Segments.SetClassifyIndicators();
    std::vector<double> lines;
    for (const TAlignInfo& a : segment->FHorzAlignArray) lines.push_back(a.Position);
    // The vectors are compared exactly, so a line must keep the left edge of one of its texts; an
    // average of the edges it takes in would fail here.
    EXPECT_EQ(lines, c.Lines);
  }
}

TEST(SegmentIndicators, FramesAndBorderLines) {
  {
    TAnalysisPage page;
    // The fill is drawn first and encloses the text. It counts as a fill frame alone, without the
    // four single sides.
    TPdfPath* fill = page.Rect({0, 0, 200, 100}, 0, TPathType::ptFill, 0xCCCCCC);
    TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppMain, fill, page.Text(u"inside", 20, 50, 1));
    page.Segments.SetGraphicPage(&page.Page);
    page.Segments.SetClassifyIndicators();
    EXPECT_EQ(segment->FBorders, TPdfSegmentBorders{TPdfSegmentBorder::sbFillFrame});
  }
  {
    TAnalysisPage page;
    // Top, left and bottom are drawn and the right side is open. Three sides are enough for a
    // stroke frame, but sbRight must stay out of the set.
    TPdfUntaggedSegment* segment =
        page.Segment(TPagePosition::ppMain, page.Line(0, 0, 200, 0, 0, 0), page.Line(0, 0, 0, 100, 1, 0),
                     page.Line(0, 100, 200, 100, 2, 0), page.Text(u"inside", 20, 50, 3));
    page.Segments.SetGraphicPage(&page.Page);
    page.Segments.SetClassifyIndicators();
    EXPECT_EQ(segment->FBorders, (TPdfSegmentBorders{TPdfSegmentBorder::sbTop, TPdfSegmentBorder::sbLeft,
                                                     TPdfSegmentBorder::sbBottom, TPdfSegmentBorder::sbStrokeFrame}));
  }
  {
    // Two parallel sides stay two sides.
    TAnalysisPage page;
    TPdfUntaggedSegment* segment =
        page.Segment(TPagePosition::ppMain, page.Line(0, 0, 200, 0, 0, 0), page.Line(0, 0, 0, 100, 1, 0),
                     page.Line(200, 0, 200, 100, 2, 0), page.Text(u"inside", 20, 50, 3));
    page.Segments.SetGraphicPage(&page.Page);
    page.Segments.SetClassifyIndicators();
    EXPECT_TRUE(segment->FBorders.Contains(TPdfSegmentBorder::sbRight));
    EXPECT_TRUE(segment->FBorders.Contains(TPdfSegmentBorder::sbStrokeFrame));
  }
}

// Rules

TEST(SegmentRules, OneListLineWithItsBulletAtTheLeftEdge) {
  TAnalysisPage page;
  TPdfText* bullet = page.Text(u"- first item of the list", 50, 100, 0);
  bullet->FBulletType = TBulletType::btUnnumbered;
  TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppMain, bullet);
  Classify(page, TOutputTypes{TOutputType::otList, TOutputType::otGroup});
  // These 28 points are the plain score of a single bulleted line. The tests on rotated and
  // covered texts below start from the same sum.
  EXPECT_EQ(segment->GetProbability(TOutputType::otList), 5 + 20 + 3);
}

TEST(SegmentRules, AFewListLinesAmongManyAreNoList) {
  // The page is 6200 high because the last of the 500 lines has its baseline at 12 + 12 * 499 =
  // 6000.
  TAnalysisPage page(595, 6200);
  TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppMain, page.Text(u"start", 50, 12, 0));
  for (int32_t line = 1; line < 500; ++line) {
    TPdfText* text = page.Text(u"a line of the body", 50, 12.0 + 12 * line, line);
    if (line <= 21) text->FBulletType = TBulletType::btUnnumbered;
    segment->Add(text);
  }
  Classify(page, TOutputTypes{TOutputType::otList, TOutputType::otGroup});
  // The raw entry is read here to see the negative score itself.
  EXPECT_EQ(segment->FProbabilities[static_cast<size_t>(TOutputType::otList)], -10);
  EXPECT_EQ(segment->GetProbability(TOutputType::otText), 5);  // the text score was not positive
}

// Three contents lines, titles at x 50..450 and page numbers from x 460; AddPaths may put paths
// into the segment.
template <typename AddPaths = void (*)(TAnalysisPage&, TPdfUntaggedSegment&)>
int32_t TocScore(int32_t pageNumber, int32_t pageCount,
                 AddPaths addPaths = [](TAnalysisPage&, TPdfUntaggedSegment&) {}) {
  TAnalysisPage page;
  page.Page.FDocPageNmb = pageNumber;
  page.Page.FDocPageCount = pageCount;
  TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppMain);
  // Paths go into the segment ahead of the texts, though the callers give them drawing order 10,
  // above the texts' 0 to 5.
  addPaths(page, *segment);
  const char16_t* titles[] = {u"Introduction.....", u"Background.......", u"Conclusion......."};
  for (int32_t line = 0; line < 3; ++line) {
    segment->Add(page.Text(titles[line], 50, 100.0 + 20 * line, 2 * line, 12, 400));
    segment->Add(page.Text(u"12", 460, 100.0 + 20 * line, 2 * line + 1, 12, 12));
  }
  Classify(page, TOutputTypes{TOutputType::otTOC, TOutputType::otGroup});
  return segment->GetProbability(TOutputType::otTOC);
}

TEST(SegmentRules, TableOfContentsEarlyInALongDocument) {
  const int32_t lines = 3 * 3, fewLines = 5, main = 3;
  // The three sums are 25, 20 and 17. Page 4 of 9 loses the 5 points for an early page but keeps
  // the 3 for a long document; page 2 of 5 loses both, since five pages are too few for either.
  EXPECT_EQ(TocScore(2, 9), lines + 3 + 5 + fewLines + main);
  EXPECT_EQ(TocScore(4, 9), lines + 3 + fewLines + main);
  EXPECT_EQ(TocScore(2, 5), lines + fewLines + main);
}

TEST(SegmentRules, AVerticalLineBetweenTitleAndPageNumberMakesNoContentsLine) {
  // The line runs from y 80 to 160 and so passes all three baselines at 100, 120 and 140. Only x
  // decides whether it parts a title from its number.
  const auto withLine = [](double x) {
    return [x](TAnalysisPage& page, TPdfUntaggedSegment& segment) { segment.Add(page.Line(x, 80, x, 160, 10)); };
  };
  const int32_t plain = TocScore(2, 9);
  // x 40 is left of the titles and 470 falls inside the page number, which covers 460 to 472.
  // Neither lies in the gap from 450 to 460, so the score stays as it was.
  EXPECT_EQ(TocScore(2, 9, withLine(40)), plain);
  EXPECT_EQ(TocScore(2, 9, withLine(470)), plain);
  const int32_t parted = TocScore(2, 9, withLine(455));
  EXPECT_LT(parted, plain);
  // The left side of this rectangle runs through the gap at 455 and its right side lies beyond the
  // numbers. One side in the gap must cost as much as a single line there, so a table cell drawn
  // as a rectangle is treated like one drawn with lines.
  EXPECT_EQ(TocScore(2, 9, [](TAnalysisPage& page, TPdfUntaggedSegment& segment) {
              segment.Add(page.Rect({455, 80, 600, 160}, 10, TPathType::ptStroke));
            }),
            parted);
}

// A segment on page 2 of 9, where contents lines count most.
TPdfUntaggedSegment* ContentsSegment(TAnalysisPage& page) {
  page.Page.FDocPageNmb = 2;
  page.Page.FDocPageCount = 9;
  return page.Segment(TPagePosition::ppMain);
}

// Lines of a label and two figures after wide gaps are rows of a table, not contents lines with a page number.
TEST(SegmentRules, RowsOfFiguresMakeNoContentsLines) {
  TAnalysisPage page;
  TPdfUntaggedSegment* segment = ContentsSegment(page);
  int32_t z = 0;
  // Each row has two gaps, 70 to 250 and 270 to 460. The trailing 35 alone would pass for a page
  // number; the figure in the middle is what makes the row a table row. Class template deduction
  // turns the literals into pointers, which gives all three pairs one type as the braced list
  // requires.
  for (const double baseLine : {100.0, 120.0, 140.0})
    for (const auto& [text, left] : {std::pair{u"North", 50.0}, std::pair{u"120", 250.0}, std::pair{u"35", 460.0}})
      segment->Add(page.Text(text, left, baseLine, z++, 12, 20));
  Classify(page, TOutputTypes{TOutputType::otTOC, TOutputType::otGroup});
  EXPECT_EQ(segment->GetProbability(TOutputType::otTOC), 0);
}

int32_t HeaderScoreOf(const std::u16string& text) {
  TAnalysisPage page;
  TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppHeader, page.Text(text, 50, 30, 0));
  Classify(page, TOutputTypes{TOutputType::otHeader, TOutputType::otGroup});
  // Checked on every call, so the header tests also prove that a text near the top gains nothing
  // as a footer.
  EXPECT_EQ(segment->GetProbability(TOutputType::otFooter), 0);  // the footer starts 25 lower
  return segment->GetProbability(TOutputType::otHeader);
}

// Contents lines without leaders whose title ends close to the page number count when exactly one
// rule runs under each.
TEST(SegmentRules, OneRuleUnderATitleMakesAContentsLine) {
  const auto tocScore = [](int32_t rulesPerLine) {
    TAnalysisPage page;
    TPdfUntaggedSegment* segment = ContentsSegment(page);
    const char16_t* titles[] = {u"Introduction", u"Background", u"Conclusion"};
    for (int32_t line = 0; line < 3; ++line) {
      const double baseLine = 100.0 + 20 * line;
      // The title ends at 450 and the number starts at 455, half the gap used in TocScore, and
      // there are no dots to lead the eye. The rule, from 50 to 467 and 2 below the baseline, is
      // the one remaining sign of a contents line.
      segment->Add(page.Text(titles[line], 50, baseLine, 2 * line, 12, 400));
      segment->Add(page.Text(u"12", 455, baseLine, 2 * line + 1, 12, 12));
      for (int32_t rule = 0; rule < rulesPerLine; ++rule)
        segment->Add(page.Line(50, baseLine + 2 + rule, 467, baseLine + 2 + rule, 10));
    }
    Classify(page, TOutputTypes{TOutputType::otTOC, TOutputType::otGroup});
    return segment->GetProbability(TOutputType::otTOC);
  };
  const int32_t lines = 3 * 3, fewLines = 5, main = 3;
  // With one rule the lines reach 25 points, the same as lines with dotted leaders on page 2 of 9.
  // With none or two the score is 0, so a second rule undoes the first instead of adding to it.
  EXPECT_EQ(tocScore(1), lines + 3 + 5 + fewLines + main);
  EXPECT_EQ(tocScore(0), 0);
  EXPECT_EQ(tocScore(2), 0);
}

TEST(SegmentRules, PageLabelsDatesAndTimesInTheHeader) {
  const int32_t plain = HeaderScoreOf(u"Hallo Welt");
  EXPECT_EQ(HeaderScoreOf(u"Seite 5") - plain, 5);
  // The label is measured against a text of two words and the dates and times against a single
  // word, so each difference compares texts with the same number of words.
  const int32_t word = HeaderScoreOf(u"abcdefgh");
  // The differences 2, 3 and 0 equal what DateTimeValuePoints returns for these strings. A change
  // to its points must be made here too.
  EXPECT_EQ(HeaderScoreOf(u"12:30") - word, 2);
  EXPECT_EQ(HeaderScoreOf(u"12.05.2020") - word, 3);
  EXPECT_EQ(HeaderScoreOf(u"12.2020") - word, 0);
  EXPECT_EQ(HeaderScoreOf(u"12.05.20201") - word, 0);
}

TEST(SegmentRules, RuleLineUnderAHeaderAndFullWidthLogos) {
  const auto headerScore = [](bool withRule) {
    TAnalysisPage page;
    TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppHeader, page.Text(u"Annual report", 50, 30, 0));
    // The rule lies 10 below the baseline and spans x 50 to 545 of the page. Apart from it the two
    // pages are identical, so the difference of 5 belongs to the rule.
    if (withRule) segment->Add(page.Line(50, 40, 545, 40, 1, 0));
    Classify(page, TOutputTypes{TOutputType::otHeader, TOutputType::otFooter, TOutputType::otGroup});
    return segment->GetProbability(TOutputType::otHeader);
  };
  EXPECT_EQ(headerScore(true) - headerScore(false), 5);

  const auto logoScore = [](double width) {
    TAnalysisPage page;
    TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppHeader, page.Image({20, 10, 20 + width, 60}, 0));
    // Without the header rule, whose penalty for low scores would hide the logo's points.
    Classify(page, TOutputTypes{TOutputType::otFooter, TOutputType::otGroup});
    // The header was not among the wanted types, yet its raw entry still holds the points given by
    // the rules that ran.
    return segment->FProbabilities[static_cast<size_t>(TOutputType::otHeader)];
  };
  // The wide logo covers x 20 to 520 and the narrow one 20 to 120. Filling most of the width costs
  // 10 points, which makes a banner a weaker header sign than a small logo.
  EXPECT_EQ(logoScore(500) - logoScore(100), -10);
}

// Classification

TEST(SegmentClassification, ARotatedTextEndsTheTextWalk) {
  TAnalysisPage page;
  TPdfText* bullet = page.Text(u"- item", 50, 100, 0);
  bullet->FBulletType = TBulletType::btUnnumbered;
  TPdfText* rotated = page.Text(u"turned", 300, 300, 1);
  rotated->FFontInfo.FAngle = 90;
  TPdfText* upsideDown = page.Text(u"upside down", 300, 400, 2);
  upsideDown->FFontInfo.FAngle = 180;
  // The order matters: the 180-degree text has to come after the 90-degree one, because the test
  // is about what happens to texts behind the first rotated one.
  TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppMain, bullet, rotated, upsideDown);
  Classify(page, TOutputTypes{TOutputType::otList, TOutputType::otGroup});
  // One list line; the text after the first rotated one counts as rotated.
  EXPECT_EQ(segment->GetProbability(TOutputType::otList), 5 + 20 + 3 - 1);
}

// A text inside a filled path drawn with or after it is hidden and scores nothing; a fill drawn
// before it or a stroke around it hides nothing.
TEST(SegmentClassification, TextsUnderALaterFillAreLeftOut) {
  struct Case {
    const char* Name;
    int32_t PathZ;
    TPathType Type;
    bool Hidden;
  } cases[] = {{"fill drawn after", 2, TPathType::ptFill, true},
               {"fill drawn before", 0, TPathType::ptFill, false},
               {"stroke drawn after", 2, TPathType::ptStroke, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TAnalysisPage page;
    TPdfText* bullet = page.Text(u"- first item of the list", 50, 100, 1);
    bullet->FBulletType = TBulletType::btUnnumbered;
    // The rectangle encloses the text line, whose baseline is 100 and whose drawing order is 1.
    // The rows therefore differ only in path order and type.
    TPdfPath* cover = page.Rect({50, 85, 500, 105}, c.PathZ, c.Type, 0xFFFFFF);
    TPdfUntaggedSegment* segment = page.Segment(TPagePosition::ppMain, bullet, cover);
    Classify(page, TOutputTypes{TOutputType::otList, TOutputType::otGroup});
    // A hidden bullet line leaves no text to score, so the result is 0; otherwise the full 28
    // points remain.
    EXPECT_EQ(segment->GetProbability(TOutputType::otList), c.Hidden ? 0 : 5 + 20 + 3);
  }
}

TEST(SegmentClassification, TaggedSegmentsTakeTheirStructureType) {
  TAnalysisPage page;
  TPageStructElement paragraph(nullptr);
  paragraph.FStructureType = TStructElementType::setParagraph;
  TPageStructElement list(nullptr);
  list.FStructureType = TStructElementType::setList;
  // Tagged segments point to their structure element, which is what the classifier reads here. No
  // texts are needed, and no alignment or border indicators are worked out first.
  auto* a = new TPdfTaggedSegment();
  a->FStructElement = &paragraph;
  auto* b = new TPdfTaggedSegment();
  b->FStructElement = &list;
  page.Segments.Add(a);
  page.Segments.Add(b);
  page.Page.FOutputTypes = TOutputTypes{TOutputType::otList, TOutputType::otGroup};
  auto classifier = CreateClassifier(true);
  classifier->Initialize(&page.Page, &page.Segments);
  classifier->Execute();
  EXPECT_EQ(a->GetOutputType(), TOutputType::otNone);
  // A paragraph ends with otNone, which by itself would not show that the classifier had dealt
  // with the segment. The explicit flag does.
  EXPECT_TRUE(a->IsExplicitOutput());
  EXPECT_EQ(b->GetOutputType(), TOutputType::otList);
}

}  // namespace
}  // namespace vl
