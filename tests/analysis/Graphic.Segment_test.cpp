// Segments, their scores and output types, and the merges of the segment list.
#include "analysis/Graphic.Segment.h"

#include <gtest/gtest.h>

#include "analysis/Graphic.Page.h"
#include "graphic/PageObjectsTestSupport.h"

namespace vl {
namespace {

using test::TTestItem;

// Page items that outlive the segments holding them.
struct TItems {
  // The returned pointer stays valid while Owned grows, because the vector moves its unique_ptrs
  // and not the items. Declare the TItems before the segment or page that uses it, so that it is
  // destroyed after them.
  TTestItem* Add(TPdfRect r, int32_t z, TGraphicType type = TGraphicType::gtPath) {
    Owned.push_back(std::make_unique<TTestItem>(r, z, type));
    return Owned.back().get();
  }
  std::vector<std::unique_ptr<TTestItem>> Owned;
};

// Hands bare pointers to Add in list order and settles nothing about who frees them: tests pass
// items kept by a TItems or by the page's text list, and sometimes a region allocated for the
// segment itself.
std::unique_ptr<TPdfUntaggedSegment> SegmentOf(std::initializer_list<TCustomGraphic*> items) {
  auto segment = std::make_unique<TPdfUntaggedSegment>();
  for (TCustomGraphic* item : items) segment->Add(item);
  return segment;
}

TEST(Segment, OutputTypeFollowsTheScores) {
  TPdfUntaggedSegment negative;
  // Each type from value 1 up gets -5. With no score above zero the answer is otNone, and the
  // getter reports 0 instead of the negative score.
  for (int t = 1; t < OutputTypeCount; ++t) negative.AddProbability(static_cast<TOutputType>(t), -5);
  EXPECT_EQ(negative.GetOutputType(), TOutputType::otNone);
  EXPECT_EQ(negative.GetProbability(TOutputType::otText), 0);

  TPdfUntaggedSegment tie;
  tie.AddProbability(TOutputType::otList, 40);
  // Equal scores of 40 need one winner, and the table beats the list.
  tie.AddProbability(TOutputType::otTable, 40);
  EXPECT_EQ(tie.GetOutputType(), TOutputType::otTable);

  TPdfUntaggedSegment none;
  none.AddProbability(TOutputType::otText, 900);
  // An explicit otNone is a decision of its own: it outweighs the score of 900 and counts as
  // explicit, so "not set" must be kept apart from otNone.
  none.SetExplicitOutputType(TOutputType::otNone);
  EXPECT_TRUE(none.IsExplicitOutput());
  EXPECT_EQ(none.GetOutputType(), TOutputType::otNone);

  for (TOutputType type : {TOutputType::otBackground, TOutputType::otGroup}) {
    TPdfUntaggedSegment segment;
    // Set through the field, not the setter; both types must win over the text score of 100 added
    // afterwards.
    segment.FExplicitOutputType = type;
    segment.AddProbability(TOutputType::otText, 100);
    EXPECT_TRUE(segment.IsExplicitOutput());
    EXPECT_EQ(segment.GetOutputType(), type);
  }

  TPdfUntaggedSegment wrap;
  wrap.AddProbability(TOutputType::otText, 32767);
  // Scores wrap at 16 bits: 32767 + 1 becomes -32768. The field shows the wrapped value, while the
  // getter reports 0, as it did for -5.
  wrap.AddProbability(TOutputType::otText, 1);
  EXPECT_EQ(wrap.FProbabilities[static_cast<size_t>(TOutputType::otText)], -32768);
  EXPECT_EQ(wrap.GetProbability(TOutputType::otText), 0);
}

TEST(Segment, StatisticsAnswerMinusOneOutsideTheirRange) {
  TItems items;
  auto segment = SegmentOf({items.Add({0, 0, 1, 1}, 0, TGraphicType::gtText)});
  // Written by hand so that the results can be worked out: the proportion of statistic 2 is its
  // value over the first one, 1 / 4 = 0.25, while statistic 0 comes back as the plain 4.
  segment->FGraphicInfoArray[0] = {4, 2, 1};
  EXPECT_EQ(segment->GetAbsolut(TGraphicType::gtText, 1), 2);
  EXPECT_DOUBLE_EQ(segment->GetProportion(TGraphicType::gtText, 0), 4.0);
  EXPECT_DOUBLE_EQ(segment->GetProportion(TGraphicType::gtText, 2), 0.25);
  for (TGraphicType type : {TGraphicType::gtAnnotation, TGraphicType::gtRegion, TGraphicType::gtNone}) {
    EXPECT_EQ(segment->GetAbsolut(type, 0), -1);
    EXPECT_EQ(segment->GetProportion(type, 0), -1);
  }
  // Index 3 lies just past the three values. The segment holds no path, so a path proportion has
  // nothing to refer to and also answers -1, as does a text proportion of an empty segment.
  EXPECT_EQ(segment->GetAbsolut(TGraphicType::gtText, 3), -1);
  EXPECT_EQ(segment->GetProportion(TGraphicType::gtPath, 1), -1);
  EXPECT_EQ(TPdfUntaggedSegment().GetProportion(TGraphicType::gtText, 0), -1);
}

TEST(Segment, CloneDropsRegionsAndOwnsItsOwnCopies) {
  TItems items;
  TTestItem* path = items.Add({0, 0, 10, 10}, 0);
  auto segment = SegmentOf({path, new TTransparencyGroupRegion()});  // the segment owns its placeholders
  segment->FHorzAlignArray.push_back({5, TGraphicType::gtText, 2, 1});
  segment->AddProbability(TOutputType::otText, 30);
  std::unique_ptr<TCustomGraphic> clone = segment->Clone();
  auto& copy = dynamic_cast<TPdfUntaggedSegment&>(*clone);
  // Two items went in and the region is left out. The remaining copy is a new object that belongs
  // to the clone, which is why FFreeObjects has to be set there.
  ASSERT_EQ(copy.GetCount(), 1);
  EXPECT_NE(copy.GetList(0), path);
  EXPECT_TRUE(copy.FFreeObjects);
  EXPECT_EQ(copy.GetProbability(TOutputType::otText), 30);
  // The alignment entries are copied by value, so changing and extending the clone's array must
  // leave the source with its one entry at position 5.
  copy.FHorzAlignArray[0].Position = 99;
  copy.FHorzAlignArray.push_back({});
  EXPECT_EQ(segment->FHorzAlignArray.size(), 1u);
  EXPECT_EQ(segment->FHorzAlignArray[0].Position, 5);

  TPdfTaggedSegment tagged;
  // A struct element is shared, not copied. It lives on the stack here, so neither the tagged
  // segment nor its clone may free it.
  TPageStructElement element(nullptr);
  tagged.FStructElement = &element;
  auto taggedCopy = tagged.Clone();
  EXPECT_EQ(dynamic_cast<TPdfTaggedSegment&>(*taggedCopy).FStructElement, &element);
}

TEST(Segment, AssignGroupRegionNamesTheGroupOnEveryItem) {
  TItems items;
  TTestItem* path = items.Add({0, 0, 10, 10}, 0);
  auto segment = SegmentOf({path});
  TPdfVectorGroupRegion vector;
  // A vector group both names itself on the item and forces the output type to otGroup. Passing
  // null afterwards undoes the two together.
  segment->AssignGroupRegion(&vector);
  EXPECT_EQ(path->FGroupRegion, &vector);
  EXPECT_EQ(segment->GetOutputType(), TOutputType::otGroup);
  segment->AssignGroupRegion(nullptr);
  EXPECT_EQ(path->FGroupRegion, nullptr);
  EXPECT_FALSE(segment->IsExplicitOutput());
  TPdfSegmentGroupRegion segmentGroup;
  // Unlike the vector group, a segment group leaves the output type to the scores.
  segment->AssignGroupRegion(&segmentGroup);
  EXPECT_FALSE(segment->IsExplicitOutput());
}

// ---- merging --------------------------------------------------------------------------------------

struct TSegmentPage {
  TSegmentPage() {
    Page.FPageRect = {0, 0, 612, 792};
    List.SetGraphicPage(&Page);
  }
  // The list takes ownership. The returned pointer is for later checks and must not be used once a
  // merge has dropped that segment.
  TPdfUntaggedSegment* Add(std::initializer_list<TCustomGraphic*> items) {
    auto segment = SegmentOf(items);
    TPdfUntaggedSegment* raw = segment.get();
    List.Add(std::move(segment));
    return raw;
  }
  // Has to stay ahead of the other members: Builder's initializer reads Page.FGraphicObjects, and
  // List keeps a pointer to the page, so the page must be constructed first and destroyed last.
  TGraphicPage Page;
  TPdfSegmentList List;
  test::TPageObjectsBuilder Builder{*Page.FGraphicObjects};
};

TEST(SegmentMerge, MergeSegmentsMovesItemsAndDropsExplicitness) {
  TItems items;
  TSegmentPage page;
  TPdfUntaggedSegment* target = page.Add({items.Add({0, 0, 10, 10}, 0)});
  page.Add({items.Add({0, 20, 10, 30}, 1)});
  // A segment merged with itself, an index past the end and a negative index are all ignored, so
  // both segments are still there.
  page.List.MergeSegments(0, 0);
  page.List.MergeSegments(0, 2);
  page.List.MergeSegments(-1, 1);
  EXPECT_EQ(page.List.GetCount(), 2);
  // Both settings are there to be wiped: after the merge the target has no explicit type and its
  // extraction type is setNone again.
  target->SetExplicitOutputType(TOutputType::otText);
  target->FExtractionType = TSegmentExtractionType::setBorder;
  page.List.MergeSegments(0, 1);
  ASSERT_EQ(page.List.GetCount(), 1);
  EXPECT_EQ(target->GetCount(), 2);
  EXPECT_EQ(target->GetProbability(TOutputType::otText), 0);
  EXPECT_FALSE(target->IsExplicitOutput());
  EXPECT_EQ(target->FExtractionType, TSegmentExtractionType::setNone);
}

TEST(SegmentMerge, MergedGroupIsFreedAndNothingNamesItAnyMore) {
  TItems items;
  TSegmentPage page;
  // Allocated with new because the group list takes it over and the merge later frees it.
  auto* group = new TPdfSegmentGroupRegion();
  group->SetGroupZOrder(5);
  group->SetGroupMaxZOrder(6);
  page.Page.FGraphicObjects->FGroupList->Add(group);
  TTestItem* inside = items.Add({0, 20, 10, 30}, 5);
  auto placeholder = group->Clone();
  page.Add({items.Add({0, 0, 10, 10}, 0), placeholder.release()});
  // The path in this segment belongs to the TItems, so the segment must not free its items.
  page.List.GetList(0)->FFreeObjects = false;
  TPdfUntaggedSegment* grouped = page.Add({inside});
  grouped->AssignGroupRegion(group);
  // Merging in the segment of a group dissolves that group. It leaves the page's group list, and
  // the item inside must stop naming it, or FGroupRegion would point to a freed object.
  page.List.MergeSegments(0, 1);
  ASSERT_EQ(page.List.GetCount(), 1);
  EXPECT_EQ(page.Page.FGraphicObjects->FGroupList->GetCount(), 0);
  EXPECT_EQ(inside->FGroupRegion, nullptr);
  EXPECT_EQ(page.List.GetList(0)->GetCount(), 2);  // the placeholder is gone
}

TEST(SegmentMerge, TextSegmentsJoinBelowUnderFiveTextHeights) {
  // A's box ends at 103; every text is 12 high.
  struct Case {
    const char* name;
    // Counted in heights of 12, also in the case where the lower text itself has height 0.
    double gapInHeights;
    double height;
    int32_t segments;
  };
  const Case cases[] = {
      {"4.5 heights", 4.5, 12, 1},
      {"5.5 heights", 5.5, 12, 2},
      {"a text of no height", 1, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSegmentPage page;
    TPdfText* a = page.Builder.Text(u"above", 100, 100, 0);
    // Five heights are 60 units, so the limit lies at y = 163: 4.5 heights put the lower text at
    // 157, which joins, and 5.5 put it at 169, which does not. The text of no height starts at
    // 115, well within the limit, and still stays apart.
    const double top = 103 + c.gapInHeights * 12;
    TPdfText* b = page.Page.FGraphicObjects->FCharList->AddText(
        u"below", page.Builder.State, TBounds(100, top, 30, c.height), {100, top + 0.75 * c.height}, c.height, 30, 1,
        nullptr, nullptr, TPdfTransformParams());
    page.Add({a});
    page.Add({b});
    page.List.MergeTextSegments(false);
    EXPECT_EQ(page.List.GetCount(), c.segments);
  }
}

TEST(SegmentMerge, RotatedTextIsNeverMerged) {
  TSegmentPage page;
  TPdfText* a = page.Builder.Text(u"above", 100, 100, 0);
  TPdfTransformParams turned;
  turned.SetRotation(90);
  // The box starts at y = 110, only 7 below the end of the upper text at 103, so distance would
  // allow a merge and the rotation alone prevents it.
  TPdfText* b = page.Page.FGraphicObjects->FCharList->AddText(u"turned", page.Builder.State, TBounds(100, 110, 30, 12),
                                                              {100, 119}, 12, 30, 1, nullptr, nullptr, turned);
  b->SetRotationInfo();
  page.Add({a});
  page.Add({b});
  page.List.MergeTextSegments(false);
  EXPECT_EQ(page.List.GetCount(), 2);
}

TEST(SegmentMerge, TableSegmentsWithEqualEdgesMergeAcrossTwoUnits) {
  // Both boxes run from x 50 to 300 and the first ends at y = 200. The second starts at 202, which
  // still merges, or at 203, which does not; the return value tells whether a merge took place.
  for (double gap : {2.0, 3.0}) {
    SCOPED_TRACE(gap);
    TItems items;
    TSegmentPage page;
    page.Add({items.Add({50, 100, 300, 200}, 0)})->AddProbability(TOutputType::otTable, 100);
    page.Add({items.Add({50, 200 + gap, 300, 260}, 1)})->AddProbability(TOutputType::otTable, 100);
    EXPECT_EQ(page.List.MergeUntaggedAfterClassify(), gap == 2.0);
    EXPECT_EQ(page.List.GetCount(), gap == 2.0 ? 1 : 2);
  }
}

TEST(SegmentMerge, OverlappingDrawingOrdersMergeUnlessPartlyOverlapped) {
  struct Case {
    const char* name;
    TPdfRect other;
    int32_t segments;
  };
  for (const Case& c : {Case{"another segment partly over the run", {150, 150, 400, 400}, 3},
                        Case{"another segment enclosing the run", {0, 0, 500, 500}, 2}}) {
    SCOPED_TRACE(c.name);
    TItems items;
    TSegmentPage page;
    // This segment draws at 0 and 3 and the next one at 1, so their drawing orders interleave.
    // Together they cover x 100 to 300 and y 100 to 200.
    page.Add({items.Add({100, 100, 200, 200}, 0), items.Add({100, 100, 110, 110}, 3)});
    page.Add({items.Add({190, 100, 300, 200}, 1)});
    // Drawn at 10, after both, so only its box matters: 150 to 400 cuts into the joint area and
    // blocks the merge, while 0 to 500 holds the area completely and does not.
    page.Add({items.Add(c.other, 10)});
    page.List.MergeOverlappingZOrders();
    EXPECT_EQ(page.List.GetCount(), c.segments);
  }
}

TEST(SegmentMerge, TaggedParagraphsOfOneParentMergeInDrawingOrder) {
  TItems items;
  TSegmentPage page;
  TPageStructElement parent(nullptr);
  TPageStructElement p1(&parent), p2(&parent), h(&parent);
  p1.FsStructureType = p2.FsStructureType = u"P";
  h.FsStructureType = u"H1";
  // The number sets both drawing order and place, giving boxes at y 0 to 10, 20 to 30 and 40 to
  // 50. The two P elements follow each other and merge; the H1 stays alone.
  for (auto [element, z] : {std::pair{&p1, 0}, std::pair{&p2, 1}, std::pair{&h, 2}}) {
    auto segment = std::make_unique<TPdfTaggedSegment>();
    segment->FStructElement = element;
    segment->Add(items.Add({0, 20.0 * z, 10, 20.0 * z + 10}, z));
    page.List.Add(std::move(segment));
  }
  page.List.MergeTaggedAfterBuild();
  ASSERT_EQ(page.List.GetCount(), 2);
  EXPECT_EQ(page.List.GetList(0)->GetCount(), 2);
}

// Headings of one parent, drawn one after the other on one line 100 units high.
TEST(SegmentMerge, TaggedElementsOfOneTypeMergeWhereTheyCutAWord) {
  struct Case {
    const char* name;
    double gap;
    const char16_t* secondType;
    int32_t segments;
  };
  for (const Case& c : {Case{"a letter's gap", 6, u"H", 1}, Case{"touching", -2, u"H", 1},
                        Case{"a word's gap", 20, u"H", 2}, Case{"another type", 6, u"Figure", 2}}) {
    SCOPED_TRACE(c.name);
    TItems items;
    TSegmentPage page;
    TPageStructElement parent(nullptr);
    TPageStructElement first(&parent), second(&parent);
    first.FsStructureType = u"H";
    second.FsStructureType = c.secondType;
    const TPdfRect rects[] = {{100, 400, 300, 500}, {300 + c.gap, 400, 420, 500}};
    int32_t z = 0;
    for (TPageStructElement* element : {&first, &second}) {
      auto segment = std::make_unique<TPdfTaggedSegment>();
      segment->FStructElement = element;
      segment->Add(items.Add(rects[z], z));
      ++z;
      page.List.Add(std::move(segment));
    }
    page.List.MergeTaggedAfterBuild();
    EXPECT_EQ(page.List.GetCount(), c.segments);
  }
}

TEST(SegmentPagePos, HeadersFootersAndMainContent) {
  TItems items;
  TSegmentPage page;
  TPdfUntaggedSegment* header = page.Add({items.Add({50, 20, 300, 40}, 0)});
  TPdfUntaggedSegment* main = page.Add({items.Add({50, 200, 500, 600}, 1)});
  TPdfUntaggedSegment* footer = page.Add({items.Add({50, 760, 300, 775}, 2)});
  // Called once for the whole list, after all segments are in. On a page 792 high the first
  // segment ends at 40 and the last one starts at 760.
  page.List.SetPagePositions();
  EXPECT_EQ(header->FPagePos, TPagePosition::ppHeader);
  EXPECT_EQ(main->FPagePos, TPagePosition::ppMain);
  EXPECT_EQ(footer->FPagePos, TPagePosition::ppFooter);

  TSegmentPage low;
  // Being the topmost segment does not make a header: this one runs from 105 to 140.
  TPdfUntaggedSegment* top = low.Add({items.Add({50, 105, 300, 140}, 0)});
  low.Add({items.Add({50, 300, 500, 600}, 1)});
  low.List.SetPagePositions();
  EXPECT_EQ(top->FPagePos, TPagePosition::ppMain);  // ends more than 100 below the top
}

}  // namespace
}  // namespace vl
