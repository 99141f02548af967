/*
 * Builds small pages in memory whose texts and structure elements are linked by marked-content
 * ids, runs the tagged segment builder on them and checks how the texts are divided into segments.
 * The fixture expects texts and elements first, then Build, then SegmentSizes, which also sorts
 * the segment list so that later index access follows the z-order. A separate test without
 * structure elements runs the classifier on three ready segments, looking at probabilities before
 * Merge and at output types after it.
 */
#include "analysis/Graphic.SegmentBuilder.Tagged.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "AnalysisTestSupport.h"
#include "analysis/Graphic.Segment.Classifier.h"
#include "graphic/Graphic.MarkedContent.h"

namespace vl {
namespace {

using test::TAnalysisPage;

class TaggedPage : public ::testing::Test {
 protected:
  // A text drawn inside the marked content with the id; -1: outside any marked content.
  TPdfText* Text(int32_t id, int32_t z) {
    // Ten words go on a row, 40 apart, with rows 20 apart: z 13 lands at x 50 + 40 * 3 = 170 and y
    // 100 + 20 * 1 = 120.
    TPdfText* text = Page.Text(u"word", 50 + 40.0 * (z % 10), 100 + 20.0 * (z / 10), z);
    if (id >= 0) {
      // The text gets only a raw pointer. Contents holds unique_ptrs, so growing the vector moves
      // the pointers and not the objects, and earlier texts keep pointing at live contents.
      Contents.push_back(std::make_unique<TMarkedContent>(nullptr, TMarkedContentType::mcSequence));
      // The id is given as property text, "/MCID 1" and a line feed for id 1, not as a number.
      Contents.back()->Properties = u"/MCID " + BytesToWide(std::to_string(id)) + u"\n";
      text->FMarkedContent = Contents.back().get();
    }
    return text;
  }

  TPageStructElement* Element(TCustomPageStructElement* parent, TStructElementType type, int32_t id) {
    auto element = std::make_unique<TPageStructElement>(parent);
    element->FStructureType = type;
    element->FMarkedContentID = id;
    // The raw pointer is taken before the move, because element must not be used afterwards.
    TPageStructElement* result = element.get();
    parent->Add(std::move(element));
    return result;
  }

  TCustomPageStructElement* Root() { return Page.Page.FPageStructTree.get(); }

  void Build() {
    Page.Segments.SetGraphicPage(&Page.Page);
    TTaggedPDFSegmentBuilder builder;
    builder.Initialize(&Page.Page, &Page.Segments);
    builder.Execute();
  }

  std::vector<int32_t> SegmentSizes() {
    // Sorting changes the list itself, so the GetList(i) calls that follow in a test refer to the
    // same order as the sizes returned here.
    Page.Segments.SortZOrder();
    std::vector<int32_t> sizes;
    for (int32_t i = 0; i < Page.Segments.GetCount(); ++i) sizes.push_back(Page.Segments.GetList(i)->GetCount());
    return sizes;
  }

  TAnalysisPage Page;
  std::vector<std::unique_ptr<TMarkedContent>> Contents;
};

// Three texts of the paragraph's own id and two of its span's id make one segment of 5, and that
// segment names the paragraph, not the span.
TEST_F(TaggedPage, AParagraphTakesTheContentOfItsSpans) {
  for (int32_t z = 0; z < 3; ++z) Text(1, z);
  for (int32_t z = 3; z < 5; ++z) Text(2, z);
  TPageStructElement* paragraph = Element(Root(), TStructElementType::setParagraph, 1);
  Element(paragraph, TStructElementType::setSpan, 2);
  Build();
  ASSERT_EQ(SegmentSizes(), std::vector<int32_t>{5});
  EXPECT_EQ(static_cast<TPdfTaggedSegment*>(Page.Segments.GetList(0))->FStructElement, paragraph);
}

// The document has id -1 and so no content of its own. Its two paragraphs must stay two segments
// of 2 and not merge into one of 4.
TEST_F(TaggedPage, ADocumentElementPassesItsParagraphsOn) {
  for (int32_t z = 0; z < 2; ++z) Text(1, z);
  for (int32_t z = 2; z < 4; ++z) Text(2, z);
  TPageStructElement* document = Element(Root(), TStructElementType::setDocument, -1);
  Element(document, TStructElementType::setParagraph, 1);
  Element(document, TStructElementType::setParagraph, 2);
  Build();
  EXPECT_EQ(SegmentSizes(), (std::vector<int32_t>{2, 2}));
}

// Each element finds all the texts of its id wherever they lie among others, the last one too.
TEST_F(TaggedPage, ElementsInAnotherOrderThanTheirContentTakeAllOfIt) {
  // Id 2 is drawn at z 0, 2 and 4 and id 1 at z 1 and 3. After sorting, the segment of id 2 comes
  // first with 3 texts, although its element stands later in the tree.
  const int32_t ids[] = {2, 1, 2, 1, 2};
  for (int32_t z = 0; z < 5; ++z) Text(ids[z], z);
  TPageStructElement* document = Element(Root(), TStructElementType::setDocument, -1);
  TPageStructElement* first = Element(document, TStructElementType::setParagraph, 1);
  // No text has id 9, so this element must leave no segment behind.
  Element(document, TStructElementType::setParagraph, 9);
  TPageStructElement* second = Element(document, TStructElementType::setParagraph, 2);
  // A second element with id 1 finds its texts already taken: it adds no segment, and the earlier
  // element remains the owner.
  Element(document, TStructElementType::setParagraph, 1);
  Build();
  ASSERT_EQ(SegmentSizes(), (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(static_cast<TPdfTaggedSegment*>(Page.Segments.GetList(0))->FStructElement, second);
  EXPECT_EQ(static_cast<TPdfTaggedSegment*>(Page.Segments.GetList(1))->FStructElement, first);
}

// Shared z-orders keep the list from being indexed once; each id must still find all its texts.
TEST_F(TaggedPage, TextsSharingZOrdersAreTakenByTheirIds) {
  const int32_t ids[] = {1, 2, 1, 2, 1}, zs[] = {0, 0, 1, 1, 2};
  for (int32_t k = 0; k < 5; ++k) Text(ids[k], zs[k]);
  TPageStructElement* document = Element(Root(), TStructElementType::setDocument, -1);
  Element(document, TStructElementType::setParagraph, 2);
  Element(document, TStructElementType::setParagraph, 1);
  Build();
  std::vector<int32_t> sizes = SegmentSizes();
  // Both segments hold a text of z-order 0, so which one the list puts first is not fixed; sorting
  // the sizes takes that out of the comparison.
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<int32_t>{2, 3}));
}

// The paragraph's texts at z 0, 1 and 5, 6 are parted by the unclaimed ones at z 2 to 4. Keeping
// all four together would break the drawing order, so three segments of 2, 3 and 2 are expected,
// the middle one without a structure element.
TEST_F(TaggedPage, UnclaimedTextsDrawnInsideAParagraphSplitIt) {
  for (int32_t z : {0, 1, 5, 6}) Text(1, z);
  for (int32_t z : {2, 3, 4}) Text(-1, z);
  Element(Root(), TStructElementType::setParagraph, 1);
  Build();
  ASSERT_EQ(SegmentSizes(), (std::vector<int32_t>{2, 3, 2}));
  EXPECT_EQ(static_cast<TPdfTaggedSegment*>(Page.Segments.GetList(1))->FStructElement, nullptr);
}

TEST_F(TaggedPage, ThousandsOfUnclaimedRunsAreBuiltWithoutRecursion) {
  Element(Root(), TStructElementType::setParagraph, 1);
  // Claimed and unclaimed texts drawn in turn: every unclaimed text is a run of its own.
  for (int32_t z = 0; z < 2000; ++z) Text(z % 2 == 0 ? 1 : -1, z);
  Build();
  int32_t items = 0;
  for (int32_t i = 0; i < Page.Segments.GetCount(); ++i) items += Page.Segments.GetList(i)->GetCount();
  // The sum would fall short of 2000 if a text were lost and exceed it if one landed in two
  // segments.
  EXPECT_EQ(items, 2000);
  // The 1000 odd z-orders are unclaimed and give at least that many segments; how many the claimed
  // texts form is left open.
  EXPECT_GE(Page.Segments.GetCount(), 1000);
}

TEST(TaggedClassification, PrunedTypesEndAsNoneWithinBoundedSteps) {
  TAnalysisPage page;
  TPdfText* bullet = page.Text(u"- item", 50, 100, 0);
  bullet->FBulletType = TBulletType::btUnnumbered;
  TPdfUntaggedSegment* list = page.Segment(TPagePosition::ppMain, bullet);
  TPdfUntaggedSegment* toc = page.Segment(TPagePosition::ppMain, page.Text(u"Contents", 50, 400, 1));
  toc->SetExplicitOutputType(TOutputType::otTOC);
  TPdfUntaggedSegment* background = page.Segment(TPagePosition::ppMain, page.Text(u"Behind", 50, 700, 2));
  background->SetExplicitOutputType(TOutputType::otBackground);
  // Lists, tables of contents and backgrounds are left out on purpose: these are the types the
  // three segments lean to or were explicitly given.
  page.Page.FOutputTypes = TOutputTypes{TOutputType::otText, TOutputType::otTable, TOutputType::otGroup};
  page.Segments.SetGraphicPage(&page.Page);
  auto classifier = CreateClassifier(false);
  classifier->Initialize(&page.Page, &page.Segments);
  classifier->Execute();
  EXPECT_GT(list->GetProbability(TOutputType::otList), 0);  // the list rule ran though lists are not wanted
  classifier->Merge();
  // Only the unwanted type is ruled out here. For the other two segments the result must be
  // exactly otNone, even though their types were set explicitly.
  EXPECT_NE(list->GetOutputType(), TOutputType::otList);
  EXPECT_EQ(toc->GetOutputType(), TOutputType::otNone);
  EXPECT_EQ(background->GetOutputType(), TOutputType::otNone);
}

}  // namespace
}  // namespace vl
