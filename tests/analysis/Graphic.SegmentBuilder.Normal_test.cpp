/*
 * Checks how the untagged builder cuts a page into segments, finds charts, coloured boxes, frames
 * and white panels, and gathers small images and paths into groups. Tests draw items on a
 * TAnalysisPage, run BuildSegments and look up the results by extraction type, by item or by group
 * type. No classifier runs, so output types seen here were set by the builder. Most cases come in
 * pairs just inside and just outside a limit, which makes positions, sizes and drawing order part
 * of what is tested.
 */
#include "analysis/Graphic.SegmentBuilder.Normal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/Graphic.SegmentBuilder.Column.h"

namespace vl {
namespace {

using test::TAnalysisPage;

// Runs the untagged builder on the page; the segments stay as the builder made them.
void BuildSegments(TAnalysisPage& page) {
  // The page has to be filled before this call, and the segments have to know their page before
  // the builder is initialised with both.
  page.Segments.SetGraphicPage(&page.Page);
  TNormalSegmentBuilder builder;
  builder.Initialize(&page.Page, &page.Segments);
  builder.Execute();
}

std::vector<TPdfCustomSegment*> SegmentsOf(TAnalysisPage& page, TSegmentExtractionType type) {
  std::vector<TPdfCustomSegment*> found;
  for (int32_t i = 0; i < page.Segments.GetCount(); ++i)
    if (page.Segments.GetList(i)->FExtractionType == type) found.push_back(page.Segments.GetList(i));
  return found;
}

bool Holds(TPdfCustomSegment* segment, TCustomGraphic* item) {
  return std::find(segment->FList.begin(), segment->FList.end(), item) != segment->FList.end();
}

TPdfCustomSegment* SegmentHolding(TAnalysisPage& page, TCustomGraphic* item) {
  // Items are found by address, not by content. The first segment holding the item is returned, or
  // null when none does.
  for (int32_t i = 0; i < page.Segments.GetCount(); ++i)
    if (Holds(page.Segments.GetList(i), item)) return page.Segments.GetList(i);
  return nullptr;
}

// Whether the two items end in different segments.
bool CutApart(TAnalysisPage& page, TCustomGraphic* a, TCustomGraphic* b) {
  BuildSegments(page);
  TPdfCustomSegment* sa = SegmentHolding(page, a);
  // Two missing items would compare as equal and look like items left together, so both lookups
  // are checked. EXPECT is used because ASSERT returns without a value and cannot stand in a
  // function returning bool.
  EXPECT_NE(sa, nullptr);
  EXPECT_NE(SegmentHolding(page, b), nullptr);
  return sa != SegmentHolding(page, b);
}

// The cut

TEST(SegmentCut, GapsMustExceedTheWhiteSpaceOfThePage) {
  const auto horizontal = [](double gap) {
    TAnalysisPage page;  // A4: 595 / 50 rounds to 12
    TPdfText* a = page.Text(u"left part", 50, 100, 0, 12, 100);
    TPdfText* b = page.Text(u"right part", 150 + gap, 100, 1, 12, 100);
    return CutApart(page, a, b);
  };
  EXPECT_TRUE(horizontal(60));
  EXPECT_FALSE(horizontal(12));
  const auto vertical = [](double height, double gap) {
    TAnalysisPage page(595, height);  // a text's cut rectangle ends at its baseline
    TPdfText* a = page.Text(u"upper line", 50, 100, 0);
    // The 9 is the part of a 12-point line above its baseline, so gap is the free space between
    // the first baseline and the top of the second line. On a page 1000 high the limit is 1000 /
    // 50 = 20, which 19 misses and 21 passes.
    TPdfText* b = page.Text(u"lower line", 50, 100 + gap + 9, 1);
    return CutApart(page, a, b);
  };
  EXPECT_FALSE(vertical(1000, 19));
  EXPECT_TRUE(vertical(1000, 21));
  const auto largeType = [](double gap) {
    TAnalysisPage page(595, 595);
    TPdfText* a = page.Text(u"Large", 50, 100, 0, 30);
    // For 30-point type the part above the baseline is 22.5. The page is 595 high, so its own
    // limit is 12, and a gap of 15 would cut lines of ordinary size.
    TPdfText* b = page.Text(u"Type", 50, 100 + gap + 22.5, 1, 30);
    return CutApart(page, a, b);
  };
  EXPECT_FALSE(largeType(15));  // 12 x 30 / 20 = 18 for 30-point lines
  EXPECT_TRUE(largeType(18));
  EXPECT_TRUE(largeType(20));
}

TEST(SegmentCut, PageCoveringFillDrawnFirstIsASegmentOfItsOwn) {
  TAnalysisPage page;
  page.Page.FOutputTypes.Exclude(TOutputType::otBackground);  // else it is the page's background
  TPdfPath* cover = page.Rect({0, 0, 595, 842}, 0, TPathType::ptFill, 0xFFEEDD);
  TPdfText* text = page.Text(u"on the cover", 50, 100, 1);
  BuildSegments(page);
  TPdfCustomSegment* segment = SegmentHolding(page, cover);
  ASSERT_NE(segment, nullptr);
  EXPECT_EQ(segment->GetCount(), 1);
  // The builder settles the cover's output itself: explicitly none, so the sheet behind the text
  // is kept apart from it and asks for no output type.
  EXPECT_TRUE(segment->IsExplicitOutput());
  EXPECT_EQ(segment->GetOutputType(), TOutputType::otNone);
  EXPECT_NE(SegmentHolding(page, text), segment);
}

TEST(SegmentCut, ItemsLeftOverEndInOneFinalSegmentAlsoOutsideThePage) {
  TAnalysisPage page;
  page.Segments.SetGraphicPage(&page.Page);
  TNormalSegmentBuilder builder;
  builder.Initialize(&page.Page, &page.Segments);
  TPdfText* inside = page.Text(u"inside", 50, 100, 0);
  TPdfText* outside = page.Text(u"beyond the edge", 590, 900, 1);
  // The items go straight into the builder's own list and Execute is not called, so this shows the
  // last step alone. The second text has its baseline at 900 on a page 842 high; a final step that
  // went by the page area would lose it.
  builder.FBuilderGraphics->Add(inside);
  builder.FBuilderGraphics->Add(outside);
  builder.SegmentateUnassignedGraphics();
  ASSERT_EQ(page.Segments.GetCount(), 1);
  TPdfCustomSegment* segment = page.Segments.GetList(0);
  EXPECT_EQ(segment->FExtractionType, TSegmentExtractionType::setNone);
  EXPECT_TRUE(Holds(segment, inside));
  EXPECT_TRUE(Holds(segment, outside));
}

TEST(SegmentCut, TenThousandItemsCutOneByOneDoNotExhaustTheStack) {
  TAnalysisPage page;
  // Baselines are 30 apart, which leaves 30 - 9 = 21 free, more than the 842 / 50 = 17 of this
  // page. Each text thus becomes a piece of its own, and a builder that called itself once per cut
  // would go 10000 levels deep. The texts run far below the page edge and must still be cut and
  // kept.
  for (int32_t i = 0; i < 10000; ++i) page.Text(u"ab", 50, 20.0 + 30 * i, i);
  BuildSegments(page);
  int32_t texts = 0;
  for (int32_t i = 0; i < page.Segments.GetCount(); ++i) texts += page.Segments.GetList(i)->GetCount();
  EXPECT_EQ(texts, 10000);
  EXPECT_EQ(page.Segments.GetCount(), 10000);
}

TEST(SegmentCut, ColumnBuilderCutsWithoutCriteriaAndItsOwnGapWidth) {
  for (double width : {595.0, 500.0}) {
    TAnalysisPage page(width, 842);
    TCustomGraphicList texts;
    // A light grey box behind texts becomes a colour segment in the normal builder. Here it must
    // stay in one plain segment with the twelve texts, which makes 13 items.
    texts.Add(page.Rect({40, 90, 300, 200}, 0, TPathType::ptFill, 0xF0F0F0));
    for (int32_t i = 0; i < 12; ++i) texts.Add(page.Text(u"column text", 50, 100.0 + 8 * i, i + 1));
    page.Segments.SetGraphicPage(&page.Page);
    TColumnSegmentBuilder builder;
    builder.Initialize(&page.Page, &page.Segments);
    // The column builder gets its items from the caller, after Initialize and before Execute.
    builder.SetTexts(texts);
    builder.Execute();
    // The gap width is a fiftieth of the page width, rounded: 595 gives 12 and 500 gives 10.
    EXPECT_EQ(builder.FWhiteSpaceX, width == 595.0 ? 12 : 10);
    ASSERT_EQ(page.Segments.GetCount(), 1);
    EXPECT_EQ(page.Segments.GetList(0)->GetCount(), 13);
    EXPECT_EQ(page.Segments.GetList(0)->FExtractionType, TSegmentExtractionType::setNone);
  }
}

// Sections

TEST(SegmentSections, ChartPictureWithLabels) {
  const auto chartSegments = [](double width, double labelOverhang) {
    TAnalysisPage page;
    // The caption ends 5 above the picture, too little for a cut, so picture, labels and caption
    // start out in one piece and the chart has to be found inside it.
    page.Text(u"Caption above the chart", 50, 95, 0, 12, 200);
    page.Image({50, 100, 50 + width, 200}, 1);
    page.Text(u"axis", 60, 150, 2, 12, 40);
    page.Text(u"label", 100, 190, 3, 12, width - 50 + labelOverhang);  // ends labelOverhang beyond the picture
    BuildSegments(page);
    return SegmentsOf(page, TSegmentExtractionType::setChart).size();
  };
  // The picture must be at least 100 wide, since 99.9 fails even with its label well inside.
  // Labels may stick out by a hair: 0.0005 is accepted and 0.002 is not.
  EXPECT_EQ(chartSegments(100, 0), 1u);
  EXPECT_EQ(chartSegments(99.9, -1), 0u);
  EXPECT_EQ(chartSegments(100, 0.002), 0u);
  EXPECT_EQ(chartSegments(100, 0.0005), 1u);
}

TEST(SegmentSections, LightGreyBoxBehindParagraphs) {
  const auto build = [](TColor colour, TPathType type) {
    auto page = std::make_unique<TAnalysisPage>();
    // Beside the box: a box as high as its piece is no frame, and one filling its piece no background.
    page->Text(u"Beside", 405, 150, 0, 12, 60);
    page->Rect({50, 100, 400, 220}, 1, type, colour);
    for (int32_t k = 0; k < 3; ++k) page->Text(u"A paragraph in the box", 60, 120.0 + 35 * k, 2 + k, 12, 300);
    BuildSegments(*page);
    return page;
  };
  auto grey = build(0xF0F0F0, TPathType::ptFill);
  const auto coloured = SegmentsOf(*grey, TSegmentExtractionType::setColorPath);
  ASSERT_EQ(coloured.size(), 1u);
  EXPECT_EQ(coloured[0]->FBackgroundColor, 0xF0F0F0u);
  // The box and its three paragraphs. The text beside it stays out, although it is only 5 away.
  EXPECT_EQ(coloured[0]->GetCount(), 4);
  // The page behind the pointer lives until the end of the full expression, so the segments must
  // be examined within it and not kept.
  EXPECT_TRUE(SegmentsOf(*build(0xFFFFFF, TPathType::ptFill), TSegmentExtractionType::setColorPath).empty());
  EXPECT_TRUE(SegmentsOf(*build(0xF0F0F0, TPathType::ptStroke), TSegmentExtractionType::setColorPath).empty());
}

// Among many small boxes, the one grey box behind paragraphs is the background, and a grey box on a
// picture is not: it belongs to the picture.
TEST(SegmentSections, OnlyTheBoxBehindTextIsABackground) {
  TAnalysisPage page;
  page.Text(u"Beside", 405, 150, 0, 12, 60);
  page.Rect({50, 100, 400, 220}, 1, TPathType::ptFill, 0xF0F0F0);
  for (int32_t k = 0; k < 3; ++k) page.Text(u"A paragraph in the box", 60, 120.0 + 35 * k, 2 + k, 12, 300);
  page.Image({50, 300, 400, 500}, 5);
  // The same grey as the box behind the paragraphs, but lying on the image drawn before it, with
  // no text inside.
  page.Rect({60, 310, 390, 490}, 6, TPathType::ptFill, 0xF0F0F0);
  int32_t z = 7;
  // These 400 boxes, 3 by 3 and 6 apart, are the crowd in which the background has to be found.
  for (int32_t row = 0; row < 10; ++row)
    for (int32_t column = 0; column < 40; ++column)
      page.Rect({50.0 + 9 * column, 560.0 + 9 * row, 53.0 + 9 * column, 563.0 + 9 * row}, z++, TPathType::ptFill,
                0x2020C0);
  BuildSegments(page);
  const auto coloured = SegmentsOf(page, TSegmentExtractionType::setColorPath);
  ASSERT_EQ(coloured.size(), 1u);
  // Four items show that the segment found is the box with the three paragraphs and not the one on
  // the picture.
  EXPECT_EQ(coloured[0]->GetCount(), 4);
}

TEST(SegmentSections, FramesOfOneRectangleOrFourLines) {
  const auto frames = [](double pageWidth, const std::function<void(TAnalysisPage&)>& draw) {
    TAnalysisPage page(pageWidth, 842);
    page.Text(u"Text above", 50, 95, 0, 12, 100);
    draw(page);
    page.Text(u"first framed line", 60, 120, 10, 12, 100);
    page.Text(u"second framed line", 60, 140, 11, 12, 100);
    BuildSegments(page);
    return SegmentsOf(page, TSegmentExtractionType::setBorder).size();
  };
  const auto rectangle = [](TAnalysisPage& page) { page.Rect({50, 100, 300, 160}, 1, TPathType::ptStroke); };
  EXPECT_EQ(frames(595, rectangle), 1u);
  // With 160 the right line ends on the bottom line and the frame closes. With 165 it runs 5 past
  // the corner, and the four lines no longer count as one frame.
  const auto fourLines = [](double rightBottom) {
    return [rightBottom](TAnalysisPage& page) {
      page.Line(50, 100, 300, 100, 1, 0.5);
      page.Line(50, 100, 50, 160, 2, 0.5);
      page.Line(300, 100, 300, rightBottom, 3, 0.5);
      page.Line(50, 160, 300, 160, 4, 0.5);
    };
  };
  EXPECT_EQ(frames(595, fourLines(160)), 1u);
  EXPECT_EQ(frames(595, fourLines(165)), 0u);
  // A piece narrower than a third of an A4 page is not searched.
  const auto narrow = [](TAnalysisPage& page) { page.Rect({50, 100, 190, 160}, 1, TPathType::ptStroke); };
  EXPECT_EQ(frames(595, narrow), 0u);
}

TEST(SegmentSections, WhitePanelHoldingTwoParagraphs) {
  // The background colour and the item count of each white panel segment.
  const auto panels = [](const TPdfRect& panel) {
    TAnalysisPage page;
    page.Text(u"Text above the panel", 50, 95, 0, 12, 200);
    page.Rect(panel, 1, TPathType::ptFill, 0xFFFFFF);
    page.Text(u"first paragraph", 60, 120, 2, 12, 30);
    page.Text(u"second paragraph", 60, 150, 3, 12, 30);
    BuildSegments(page);
    std::vector<std::pair<TColor, int32_t>> found;
    for (TPdfCustomSegment* segment : SegmentsOf(page, TSegmentExtractionType::setWhitePath))
      found.emplace_back(segment->FBackgroundColor, segment->GetCount());
    return found;
  };
  // The three items are the panel and its two paragraphs.
  EXPECT_EQ(panels({50, 100, 300, 300}), (std::vector<std::pair<TColor, int32_t>>{{0xFFFFFF, 3}}));
  // The texts end at x 90 and still fit into the narrow panel, so its size alone rules it out.
  EXPECT_TRUE(panels({50, 100, 99, 300}).empty());  // 49 x 200
}

// Groups

int32_t GroupsOfType(TAnalysisPage& page, TPdfGroupType type) {
  int32_t count = 0;
  // The cast is unchecked and relies on the group list holding nothing but group regions.
  for (TCustomGraphic* item : page.Objects().FGroupList->FList)
    if (static_cast<TPdfCustomGroupRegion*>(item)->FGroupType == type) ++count;
  return count;
}

TEST(SegmentGroups, SmallIconsDrawnOneAfterTheOther) {
  const auto icons = [](int32_t perRow, bool textBetween) {
    TAnalysisPage page(1200, 842);
    int32_t z = 0;
    for (int32_t k = 0; k < 60; ++k) {
      // The text stands far below the icons and parts them only in drawing order. That is enough
      // to split the 60 icons into two runs of 30 and so into two groups.
      if (textBetween && k == 30) page.Text(u"between", 50, 700, z++);
      // Icons are 16 wide at a step of 18. Ten per row give a block 178 by 106; sixty in one row
      // give a strip too wide to be a group of small icons.
      const double x = 10 + 18.0 * (k % perRow), y = 100 + 18.0 * (k / perRow);
      page.Image({x, y, x + 16, y + 16}, z++);
    }
    BuildSegments(page);
    return GroupsOfType(page, TPdfGroupType::grtSmallImages);
  };
  EXPECT_EQ(icons(10, false), 1);
  EXPECT_EQ(icons(60, false), 0);  // 1078 wide
  EXPECT_EQ(icons(10, true), 2);
}

TEST(SegmentGroups, RunsNeedFiveItemsAndAtMostFiftyRanges) {
  const auto images = [](int32_t runs, int32_t firstRunLength) {
    TAnalysisPage page(1200, 3000);
    int32_t z = 0;
    for (int32_t run = 0; run < runs; ++run) {
      const int32_t length = run == 0 ? firstRunLength : 5;
      for (int32_t k = 0; k < length; ++k) {
        const double x = 10 + 60.0 * k, y = 10 + 55.0 * run;
        page.Image({x, y, x + 60, y + 30}, z++);
      }
      // The text comes between two rows in drawing order and ends the run, so every row of images
      // is a run of its own.
      page.Text(u"apart", 900, 10 + 55.0 * run, z++);
    }
    BuildSegments(page);
    return GroupsOfType(page, TPdfGroupType::grtSmallImages);
  };
  // The run of four is dropped and the run of five becomes a group.
  EXPECT_EQ(images(2, 4), 1);
  EXPECT_EQ(images(50, 5), 50);
  // One run over the limit gives no groups at all, not the first fifty.
  EXPECT_EQ(images(51, 5), 0);
}

TEST(SegmentGroups, TouchingThinLinesDrawnTopDown) {
  const auto lines = [](bool topDown) {
    TAnalysisPage page;
    for (int32_t k = 0; k < 80; ++k) {
      // Both orders draw the same picture, a stack of 80 strips 0.5 high from y 100 to 140. Only
      // when each strip starts where the one drawn before it ends do they form a run. Steps of 0.5
      // are exact in a double, so the edges really touch.
      const int32_t row = topDown ? k : 79 - k;
      page.Rect({50, 100 + 0.5 * row, 250, 100.5 + 0.5 * row}, k);
    }
    BuildSegments(page);
    int32_t smallPaths = 0;
    for (TCustomGraphic* item : page.Objects().FGroupList->FList) {
      // The group list may hold other kinds of group, for which the cast gives null.
      auto* group = dynamic_cast<TPdfVectorGroupRegion*>(item);
      if (group != nullptr && group->FIsSmallPaths) ++smallPaths;
    }
    return smallPaths;
  };
  EXPECT_EQ(lines(true), 1);
  EXPECT_EQ(lines(false), 0);
}

TEST(SegmentGroups, APieceOfPathsBecomesAVectorGroup) {
  TAnalysisPage page;
  // A V: neither line covers the other, which would set it aside as covering everything.
  TPdfPath* a = page.Line(100, 100, 200, 200, 0);
  TPdfPath* b = page.Line(200, 200, 300, 100, 1);
  BuildSegments(page);
  TPdfCustomSegment* drawing = SegmentHolding(page, a);
  ASSERT_NE(drawing, nullptr);
  EXPECT_TRUE(Holds(drawing, b));
  ASSERT_NE(drawing->FGroupRegion, nullptr);
  EXPECT_EQ(drawing->FGroupRegion->FGroupType, TPdfGroupType::grtVector);
  // The drawing's paths stay in their own segment, and the region made from them appears as the
  // single item of another segment whose output type is otGroup. Both must exist. The count is
  // tested before the first item is read.
  bool holder = false;
  for (int32_t i = 0; i < page.Segments.GetCount(); ++i) {
    TPdfCustomSegment* segment = page.Segments.GetList(i);
    holder = holder || (segment->GetCount() == 1 && segment->GetOutputType() == TOutputType::otGroup &&
                        segment->GetList(0)->FGraphicType == TGraphicType::gtRegion);
  }
  EXPECT_TRUE(holder);
}

}  // namespace
}  // namespace vl
