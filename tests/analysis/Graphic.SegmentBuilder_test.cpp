// The segment builders on pages filled the way the device fills them.
#include "analysis/Graphic.SegmentBuilder.Normal.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "analysis/Graphic.Page.h"
#include "graphic/PageObjectsTestSupport.h"

namespace vl {
namespace {

// The using-declarations make single steps of the base builder callable, so a test can stop
// between them and look at the state, which Execute would run past.
class TTestBuilder : public TNormalSegmentBuilder {
 public:
  using TCustomSegmentBuilder::CollectGraphics;
  using TCustomSegmentBuilder::ExtractBackgroundSegments;
  using TCustomSegmentBuilder::ExtractGroupedSegments;
};

// A page, its segment list, a helper that adds objects and the builder, wired together. Tests add
// objects first and then call just one of Build, Prepare or FillPathArrays, since each of them
// preprocesses the lists.
struct TBuilderPage {
  explicit TBuilderPage(TPdfRect rect = {0, 0, 612, 792}) {
    Page.FPageRect = rect;
    Page.FPageClipRect = rect;
    Page.FOutputTypes = {TOutputType::otGroup, TOutputType::otBackground, TOutputType::otText};
    List.SetGraphicPage(&Page);
  }
  // Preprocesses the page and runs the builder.
  void Build() {
    // Only Build asks for characters to be joined into words; Prepare leaves FListProcesses as it
    // is.
    Objects().FListProcesses = {TListProcess::lpTextBuildWords, TListProcess::lpTextConcatWords};
    Objects().PreprocessLists(Page.FOutputFormat, Page.FPageRect);
    Builder.Initialize(&Page, &List);
    Builder.Execute();
  }
  void Prepare() {
    Objects().PreprocessLists(Page.FOutputFormat, Page.FPageRect);
    Builder.Initialize(&Page, &List);
  }
  // Prepares the page and fills the edge arrays of its paths.
  bool FillPathArrays() {
    Prepare();
    // Only paths are collected, so texts and images get no edge records. Tests assert the result
    // before they read the arrays.
    Builder.CollectGraphics({TGraphicType::gtPath});
    return Builder.FillObjectArrays();
  }
  TGraphicObjects& Objects() { return *Page.FGraphicObjects; }
  TPdfCustomSegment& Segment(int32_t i) { return *List.GetList(i); }

  // Page has to come before Add, whose initializer dereferences Page.FGraphicObjects. Being first,
  // it is also destroyed last, after the members that refer to it.
  TGraphicPage Page;
  TPdfSegmentList List;
  test::TPageObjectsBuilder Add{*Page.FGraphicObjects};
  TTestBuilder Builder;
};

TEST(SegmentBuilder, ToleranceFollowsThePageHeight) {
  // For the tall page 842 * 0.004 = 3.368. With height 500 the same factor would give 2.0, yet
  // 2.38 is expected, which is 0.004 times the width of 595.
  for (auto [height, tolerance] : {std::pair{500.0, 2.38}, std::pair{842.0, 3.368}}) {
    TBuilderPage page({0, 0, 595, height});
    page.Builder.Initialize(&page.Page, &page.List);
    EXPECT_NEAR(page.Builder.FToleranceSamePos, tolerance, 1e-12);
  }
}

TEST(SegmentBuilder, PageCoveringItemsBecomeBackgroundSegments) {
  TBuilderPage page;
  page.Add.Rect({0, 0, 612, 792}, 0, TPathType::ptFill, 0xFFFFFF);
  // One unit short on every side, this fill still counts as covering the page.
  page.Add.Rect({1, 1, 611, 791}, 1, TPathType::ptFill, 0x00FF00);
  page.Add.Rect({0, 0, 612, 792}, 2, TPathType::ptStroke, 0x000000);
  page.Add.Text(u"body", 100, 100, 3);
  page.Add.Text(u"text", 100, 300, 4);
  page.Prepare();
  page.Builder.CollectGraphics({TGraphicType::gtText, TGraphicType::gtPath, TGraphicType::gtImage});
  page.Builder.ExtractBackgroundSegments();
  ASSERT_EQ(page.List.GetCount(), 3);
  EXPECT_EQ(page.Segment(0).GetOutputType(), TOutputType::otBackground);
  EXPECT_TRUE(page.Segment(0).IsExplicitOutput());
  // The lowest covering fill sets the colour, and the green one above it must not replace it in
  // the builder.
  EXPECT_EQ(page.Segment(0).FBackgroundColor, 0xFFFFFFu);
  EXPECT_EQ(page.Builder.FBackgroundColor, 0xFFFFFFu);
  // The second fill and the stroked frame are taken out as well, but explicitly marked as no
  // output, so they are neither background nor content.
  for (int32_t i : {1, 2}) {
    EXPECT_EQ(page.Segment(i).GetOutputType(), TOutputType::otNone);
    EXPECT_TRUE(page.Segment(i).IsExplicitOutput());
  }
  // Of five items three went into segments of their own; the two texts stay for the steps that
  // follow.
  EXPECT_EQ(page.Builder.FBuilderGraphics->GetCount(), 2);
}

// A frame with no fill covers the page only with its outline. It leaves the collected graphics as
// an explicit otNone segment, and no background segment arises.
TEST(SegmentBuilder, StrokedPageFrameIsNoBackground) {
  TBuilderPage page;
  page.Add.Rect({0, 0, 612, 792}, 0, TPathType::ptStroke);
  page.Add.Text(u"body", 100, 100, 1);
  page.Add.Text(u"text", 100, 300, 2);
  page.Prepare();
  page.Builder.CollectGraphics({TGraphicType::gtText, TGraphicType::gtPath, TGraphicType::gtImage});
  page.Builder.ExtractBackgroundSegments();
  ASSERT_EQ(page.List.GetCount(), 1);
  EXPECT_EQ(page.Segment(0).GetOutputType(), TOutputType::otNone);
  EXPECT_TRUE(page.Segment(0).IsExplicitOutput());
}

TEST(SegmentBuilder, UnanalysedPageGivesGroupSegmentsAndOneSegmentOfTheRest) {
  TBuilderPage page;
  // Without structure analysis no layout is worked out: each group gives a segment, and whatever
  // lies outside the groups goes into one more.
  page.Page.FStructureAnalyze = TStructureAnalyze::saNone;
  TGraphicObjects& objects = page.Objects();
  auto* first = new TTransparencyGroupRegion();
  auto* second = new TPatternGroupRegion();
  objects.FGroupList->Add(first);
  objects.FGroupList->Add(second);
  page.Add.Rect({10, 10, 50, 50}, 0, TPathType::ptFill, 0xFF, 1, first);
  page.Add.Text(u"in", 20, 30, 1, 12, nullptr, first);
  page.Add.Image({300, 300, 400, 400}, 2, second);
  page.Add.Text(u"outside", 100, 600, 3);
  page.Add.Rect({100, 700, 200, 720}, 4);
  page.Build();
  ASSERT_EQ(page.List.GetCount(), 3);
  int32_t groups = 0;
  for (int32_t i = 0; i < page.List.GetCount(); ++i) {
    TPdfCustomSegment& segment = page.Segment(i);
    if (segment.GetOutputType() == TOutputType::otGroup) {
      ++groups;
      // Segments are told apart by their region, not by their index: the first group holds a rect
      // and a text, the second a single image.
      EXPECT_EQ(segment.GetCount(), segment.FGroupRegion == first ? 2 : 1);
    } else {
      EXPECT_TRUE(segment.IsExplicitOutput());
      EXPECT_EQ(segment.GetOutputType(), TOutputType::otNone);
      int32_t content = 0;
      // Regions are skipped because the remaining segment may hold them beside its content; what
      // counts is the outside text and the rect at z 4.
      for (TCustomGraphic* item : segment.FList) content += item->FGraphicType != TGraphicType::gtRegion;
      EXPECT_EQ(content, 2);
    }
  }
  EXPECT_EQ(groups, 2);
}

TEST(SegmentBuilder, ManyImagesMakeTheWholePageOneUnclassifiedSegment) {
  TBuilderPage page;
  // Fifty images of 8 by 8 to a row, 10 apart. The last one, i = 1000, starts row 21 at y 210, far
  // above the caption at 700, which still has to join the same segment: 1001 + 1 = 1002.
  for (int i = 0; i < 1001; ++i) page.Add.Image({10.0 + i % 50 * 10, 10.0 + i / 50 * 10, 18.0 + i % 50 * 10, 18.0 + i / 50 * 10}, i);
  page.Add.Text(u"caption", 100, 700, 2000);
  page.Build();
  ASSERT_EQ(page.List.GetCount(), 1);
  EXPECT_EQ(page.Segment(0).GetCount(), 1002);
  // The builder itself switches the analysis off on the page, so later steps can see that it was
  // skipped.
  EXPECT_EQ(page.Page.FStructureAnalyze, TStructureAnalyze::saNone);
}

TEST(SegmentBuilder, UpsideDownWordEndsUpInASegment) {
  TBuilderPage page;
  TPdfTransformParams turned;
  turned.SetRotation(180);
  TPdfText* word = page.Objects().FCharList->AddText(u"nwod", page.Add.State, TBounds(200, 100, 30, 12), {230, 100},
                                                    12, 30, 0, nullptr, nullptr, turned);
  // The box runs from y 100 to 112. Taking the baseline at 90 as the bottom would give a rect with
  // its bottom above its top.
  word->FBaseLine = {230, 90};  // above the box's top
  page.Build();
  // The rect is asked for the entry of FTextList, where Build puts the joined words, not for the
  // character added above.
  const TPdfRect r = page.Builder.GetGraphicRect(page.Objects().FTextList->GetText(0));
  EXPECT_LE(r.Top, r.Bottom);
  ASSERT_EQ(page.List.GetCount(), 1);
  EXPECT_EQ(page.Segment(0).GetCount(), 1);
}

TEST(SegmentBuilder, GraphicRectsFollowBaselinesAndStrokeCentres) {
  TBuilderPage page;
  TPdfText* text = page.Add.Text(u"base", 100, 100, 0);
  TPdfTransformParams turned;
  turned.SetRotation(90);
  TPdfText* rotated = page.Objects().FCharList->AddText(u"up", page.Add.State, TBounds(300, 100, 12, 24), {309, 124},
                                                       12, 24, 1, nullptr, nullptr, turned);
  TPdfPath* line = page.Add.Line(100, 100, 300, 100, 2, 2.0);
  TPdfPath* edge = page.Add.Line(100, 0, 300, 0, 3, 2.0);
  TPdfPath* frame = page.Add.Rect({50, 50, 150, 150}, 4, TPathType::ptStroke, 0, 4.0);
  page.Prepare();
  // An upright text ends at its baseline, so descenders do not stretch its rect.
  EXPECT_EQ(page.Builder.GetGraphicRect(text).Bottom, 100);
  const TPdfRect turnedRect = rotated->GetDimRect();
  // For text turned by 90 degrees the baseline is no bottom edge, so the bottom of the full box is
  // kept.
  EXPECT_EQ(page.Builder.GetGraphicRect(rotated).Bottom, turnedRect.Bottom);
  const TPdfRect l = page.Builder.GetGraphicRect(line);
  EXPECT_DOUBLE_EQ(l.Top, 100);
  EXPECT_DOUBLE_EQ(l.Bottom, 100);
  // This line lies on the page edge at y 0, and here the top is not moved to the stroke's centre
  // but stays as in the dimension rect.
  EXPECT_DOUBLE_EQ(page.Builder.GetGraphicRect(edge).Top, edge->GetDimRect().Top);
  const TPdfRect f = page.Builder.GetGraphicRect(frame), fd = frame->GetDimRect();
  // A frame is drawn in by half its stroke width, 4 / 2 = 2, on each side.
  EXPECT_DOUBLE_EQ(f.Left, fd.Left + 2);
  EXPECT_DOUBLE_EQ(f.Bottom, fd.Bottom - 2);
}

TEST(SegmentBuilder, EdgeArraysKeepClosingEdgesBeforeTouchingOpenings) {
  TBuilderPage page;
  page.Add.Rect({50, 10, 100, 20}, 0);
  page.Add.Rect({100, 30, 150, 40}, 1);
  page.Add.Rect({200.0005, 50, 250, 60}, 2);
  page.Add.Rect({200, 70, 250, 80}, 3);
  ASSERT_TRUE(page.FillPathArrays());
  const TXYArray& x = page.Builder.FObjXArray;
  // Four rects give an opening and a closing record each, so 8 per axis.
  ASSERT_EQ(x.size(), 8u);
  const TNormalSegmentBuilder& b = page.Builder;
  // Item 0 closes at x 100, exactly where item 1 opens; the closing record has to come first.
  EXPECT_LT(b.GetArrayIndex(b.FarrMaxX, 0), b.GetArrayIndex(b.FarrMinX, 1));
  // The openings at 200.0005 and 200 count as one position, so the z-order decides and item 2
  // precedes item 3 despite its larger x. Closings at one position run the other way, 3 before 2,
  // so that the edges of the two items nest.
  EXPECT_LT(b.GetArrayIndex(b.FarrMinX, 2), b.GetArrayIndex(b.FarrMinX, 3));
  EXPECT_LT(b.GetArrayIndex(b.FarrMaxX, 3), b.GetArrayIndex(b.FarrMaxX, 2));
  for (int32_t z = 0; z < 4; ++z) EXPECT_LT(b.GetArrayIndex(b.FarrMinY, z), b.GetArrayIndex(b.FarrMaxY, z));

  // Set by hand, because Execute is not run here, and before the containment checks below.
  page.Builder.FOffset = page.Builder.CalculateOffset();
  EXPECT_TRUE(page.Builder.GraphicInRect(0, {49.995, 10, 100.005, 20}));
  // A left side at 50.02 cuts 0.02 off an item that starts at 50, which is already too much.
  EXPECT_FALSE(page.Builder.GraphicInRect(0, {50.02, 10, 100, 20}));
  const TXYRecord& opening = page.Builder.FObjYArray[static_cast<size_t>(b.GetArrayIndex(b.FarrMinY, 0))];
  EXPECT_TRUE(page.Builder.RecordInRect(opening, {49.995, 10, 100.005, 20}));
  EXPECT_FALSE(page.Builder.RecordInRect(opening, {50.02, 10, 100, 20}));
  // Ranges are inclusive record indices, so 0 to 7 spans all 8 records of an axis.
  const XYRect all(XYRange(0, 7), XYRange(0, 7));
  const TPdfRect r = page.Builder.GetRectDimension(all);
  EXPECT_EQ(r.Left, 50);
  EXPECT_EQ(r.Right, 250);
  // Going through the opening records alone reaches each of the four items once. With all of them
  // assigned none is left to measure, and the dimension becomes a zero rect.
  for (int32_t k = 0; k < 8; ++k)
    if (page.Builder.FObjYArray[static_cast<size_t>(k)].IsMin) page.Builder.SetGraphicAssigned(k);
  EXPECT_TRUE(IsZeroRect(page.Builder.GetRectDimension(all)));
  // A range of a single record is no valid range.
  EXPECT_FALSE(IsValidRange(XYRange(3, 3), x));
}

TEST(SegmentBuilder, EdgeIndicesFollowZOrdersSpreadWideAndMissNoneBetween) {
  TBuilderPage page;
  // Neither sorted nor dense: the lookup by z-order must handle the wide gap between 7 and 3000
  // and items added out of order.
  const int32_t zorders[] = {3000, 0, 7};
  for (int32_t i = 0; i < 3; ++i) page.Add.Rect({10.0 + 40 * i, 10.0 + 30 * i, 30.0 + 40 * i, 20.0 + 30 * i}, zorders[i]);
  ASSERT_TRUE(page.FillPathArrays());
  const TNormalSegmentBuilder& b = page.Builder;
  // Pairs an index array with the record array it points into and the kind of edge expected there.
  // The references read the builder's own arrays, so these must not be refilled while the table is
  // in use.
  struct TEdge {
    const TIntegerDynArray& Index;
    const TXYArray& Records;
    bool IsMin;
  };
  const TEdge edges[] = {{b.FarrMinX, b.FObjXArray, true},
                         {b.FarrMaxX, b.FObjXArray, false},
                         {b.FarrMinY, b.FObjYArray, true},
                         {b.FarrMaxY, b.FObjYArray, false}};
  for (const int32_t z : zorders)
    for (const TEdge& e : edges) {
      const int32_t k = b.GetArrayIndex(e.Index, z);
      // Has to stop the test on failure: a -1 cast to size_t below would read far outside the
      // array.
      ASSERT_GE(k, 0) << z;
      EXPECT_EQ(e.Records[static_cast<size_t>(k)].ZOrder, z);
      EXPECT_EQ(e.Records[static_cast<size_t>(k)].IsMin, e.IsMin);
      // The record's own slot leads back to it.
      EXPECT_EQ(b.GetRecordArrayIndex(e.Index, e.Records[static_cast<size_t>(k)]), k) << z;
    }
  // Numbers below, between and above the used z-orders have no item and must give -1, not the slot
  // of a neighbour.
  for (const int32_t z : {-1, 1, 6, 2999, 3001}) EXPECT_EQ(b.GetArrayIndex(b.FarrMinY, z), -1) << z;
}

TEST(SegmentBuilder, EdgeRecordsSortByPositionAndWithinClustersByZOrder) {
  struct TCase {
    std::vector<std::pair<double, int32_t>> Records;  // position, z-order
    std::vector<int32_t> MinOrder, MaxOrder;
  };
  // In the first case the positions cluster as 1 and 1.0004 (z 7, 2), 3 (z 9), and 5, 5 and 5.0002
  // (z 4, 6, 1). Within a cluster openings go up by z-order, giving 2, 7, 9, 1, 4, 6, and closings
  // go down, giving 7, 2, 9, 6, 4, 1.
  const TCase cases[] = {
      {{{5, 4}, {1.0004, 2}, {3, 9}, {5.0002, 1}, {1, 7}, {5, 6}}, {2, 7, 9, 1, 4, 6}, {7, 2, 9, 6, 4, 1}},
      {{{1, 1}, {2, 2}, {2, 3}, {4, 4}}, {1, 2, 3, 4}, {1, 3, 2, 4}},
      // Two columns drawn line by line, and records in reverse order.
      {{{10, 1}, {20, 2}, {30, 3}, {10.0003, 4}, {20, 5}, {30.0004, 6}}, {1, 4, 2, 5, 3, 6}, {4, 1, 5, 2, 6, 3}},
      {{{6, 1}, {5, 2}, {4, 3}, {3, 4}, {2, 5}, {1, 6}}, {6, 5, 4, 3, 2, 1}, {6, 5, 4, 3, 2, 1}},
  };
  for (const TCase& c : cases) {
    const auto order = [&c](bool mins) {
      TXYArray records;
      // MaxPos is filled with position plus z-order as a mark, so the check after sorting shows
      // whether the fields of a record moved together.
      for (const auto& [pos, z] : c.Records) records.push_back({z, TGraphicType::gtPath, pos, pos + z, mins, true});
      mins ? TNormalSegmentBuilder::SortMinArray(records) : TNormalSegmentBuilder::SortMaxArray(records);
      std::vector<int32_t> zOrders;
      for (const TXYRecord& r : records) {
        EXPECT_EQ(r.MaxPos, r.MinPos + r.ZOrder);
        zOrders.push_back(r.ZOrder);
      }
      return zOrders;
    };
    EXPECT_EQ(order(true), c.MinOrder);
    EXPECT_EQ(order(false), c.MaxOrder);
  }
}

TEST(SegmentBuilder, ItemsSharingAZOrderKeepTheirOpeningsFirst) {
  TBuilderPage page;
  page.Add.Rect({5, 10, 8, 20}, 0);
  page.Add.Rect({10, 30, 20, 40}, 0);
  ASSERT_TRUE(page.FillPathArrays());
  const TXYArray& x = page.Builder.FObjXArray;
  ASSERT_EQ(x.size(), 4u);
  // Purely by position the edges would run 5, 8, 10, 20. As both items have z-order 0, their
  // openings 5 and 10 come before the closings 8 and 20. MinPos holds the edge's own position in
  // closing records too.
  const bool mins[] = {true, true, false, false};
  const double positions[] = {5, 10, 8, 20};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(x[k].IsMin, mins[k]) << k;
    EXPECT_EQ(x[k].MinPos, positions[k]) << k;
  }
}

TEST(SegmentBuilder, DeeplyNestedGroupsAreCollectedWithoutRecursion) {
  TBuilderPage page;
  constexpr int kDepth = 10000;
  std::vector<TTransparencyGroupRegion*> chain;
  for (int i = 0; i < kDepth; ++i) {
    auto* group = new TTransparencyGroupRegion();
    // Only the outermost group goes into the page's list; each further one becomes a child of the
    // group before it.
    if (chain.empty())
      page.Objects().FGroupList->Add(group);
    else
      chain.back()->Add(group);
    chain.push_back(group);
    // Every level gets one rect of its own; i % 500 keeps the rects within the page width.
    page.Add.Rect({10.0 + i % 500, 10, 11.0 + i % 500, 11}, i, TPathType::ptFill, 0, 1, group);
  }
  page.Prepare();
  // The mode is set by hand because the step is called directly and not through Execute.
  page.Builder.FBuilderMode = TBuilderMode::bmGrouped;
  page.Builder.ExtractGroupedSegments();
  ASSERT_EQ(page.List.GetCount(), 1);
  // The whole chain gives one segment under its outermost group, and the count is that of the
  // rects alone: the nested regions add nothing.
  EXPECT_EQ(page.Segment(0).GetCount(), kDepth);
  // Taken apart from the inside out, so that no destructor recurses ten thousand times.
  for (int i = kDepth - 1; i > 0; --i) chain[static_cast<size_t>(i - 1)]->FList.clear(), delete chain[static_cast<size_t>(i)];
}

// Turned by 180 degrees, the text must still be found as an item of its group: the segment holds
// it, and the group itself stays in the page's list.
TEST(SegmentBuilder, GroupItemsDrawnUpsideDownStayWithTheirGroup) {
  TBuilderPage page;
  auto* group = new TTransparencyGroupRegion();
  page.Objects().FGroupList->Add(group);
  TPdfTransformParams turned;
  turned.SetRotation(180);
  page.Objects().FCharList->AddText(u"txet", page.Add.State, TBounds(200, 100, 30, 12), {230, 100}, 12, 30, 0,
                                    nullptr, group, turned);
  page.Prepare();
  page.Builder.FBuilderMode = TBuilderMode::bmGrouped;
  page.Builder.ExtractGroupedSegments();
  ASSERT_EQ(page.List.GetCount(), 1);
  EXPECT_EQ(page.Segment(0).GetCount(), 1);
  EXPECT_EQ(page.Objects().FGroupList->GetCount(), 1);
}

}  // namespace
}  // namespace vl
