/*
 * Runs the list region builder on lines of text placed by hand and checks the lists that come out.
 * The fixture lays out the lines, puts the page's texts into a segment typed explicitly as a list,
 * executes the builder and gathers the list regions from the page's region tree. Page and segment
 * are shared by these steps, so a test that builds again first empties the segment and then the
 * page content it points to. The plain tests at the end need no page: they check how Roman and
 * letter numbers are read and when one bullet follows another.
 */
#include "analysis/ListRegion.h"

#include <gtest/gtest.h>

#include "analysis/Graphic.Page.h"
#include "analysis/Graphic.Segment.h"
#include "graphic/Graphic.MarkedContent.h"
#include "graphic/PageObjectsTestSupport.h"
#include "pdf/core/PDF.FontInterface.h"

namespace vl {

namespace {

class ListTestSymbolFont : public test::TTestFontItem {
 public:
  TFontDescriptorFlags GetFontFlags() override { return TFontDescriptorFlags{TFontDescriptorFlag::ffSymbolic}; }
};

// An empty bullet makes a line without one, whose type is then not used. The text comes last so
// that its default can be left out of the braces.
struct ListTestLine {
  UnicodeString bullet;
  TBulletType type;
  double left;
  UnicodeString text = u"item text";
};

}  // namespace

class ListBuilding : public ::testing::Test {
 protected:
  void SetUp() override {
    Page.InitPage({0, 0, 612, 792}, {0, 0, 612, 792}, true, 0, 1, 1);
    Page.SetOutputFormat(TPdfOutputFormat::ofWord);
    Page.SetOutputTypes(TOutputTypes{TOutputType::otText, TOutputType::otList, TOutputType::otGroup});
    Page.SetTextRegionMerge(TTextRegionMerge::trmBlocksColumn);
  }

  // One line every 14 units; a bullet line starts with its bullet text.
  void Lines(const std::vector<ListTestLine>& lines) {
    double baseLine = 100;
    int32_t z = 0;
    for (const ListTestLine& l : lines) {
      double x = l.left;
      if (!l.bullet.empty()) {
        // Bullet and text are separate items with consecutive drawing orders, the text 18 to the
        // right of the bullet. A bullet at 72 therefore has its text at 90.
        TPdfText* bullet = Items.Text(l.bullet, x, baseLine, z++);
        // Set by hand; btNone leaves it to the builder to recognise the bullet from its text.
        bullet->FBulletType = l.type;
        x += 18;
      }
      Items.Text(l.text, x, baseLine, z++);
      baseLine += 14;
    }
  }

  // Without an argument the fixture's own segment is used. The texts are added to whatever the
  // segment already holds, so clear it before building again. The returned regions belong to the
  // page and last until its content is cleared.
  std::vector<TPdfListRegion*> Build(TPdfCustomSegment* ASegment = nullptr) {
    TPdfCustomSegment& segment = ASegment ? *ASegment : Segment;
    for (TCustomGraphic* item : Page.GetGraphicObjects()->FCharList->FList) segment.Add(item);
    segment.SetExplicitOutputType(TOutputType::otList);
    std::unique_ptr<TPdfCustomRegionBuilder> builder = CreateRegionBuilder(TOutputType::otList, Page);
    builder->Initialize(segment, {}, false);
    builder->Execute();
    std::vector<TPdfListRegion*> lists;
    CollectLists(*Page.GetGraphicObjects()->FRegionList, lists);
    return lists;
  }

  // Walks the region tree depth first and does not descend into a list it has found. Nested lists
  // hang on their items and are not counted, so one outer list with an inner one gives a single
  // entry.
  static void CollectLists(TCustomGraphicList& AList, std::vector<TPdfListRegion*>& Lists) {
    for (TCustomGraphic* item : AList.FList) {
      // Only regions may pass, since the casts below rely on it.
      if (item->FGraphicType != TGraphicType::gtRegion) continue;
      auto* region = static_cast<TCustomGraphicRegion*>(item);
      if (region->FRegionType == TRegionType::rtList)
        Lists.push_back(static_cast<TPdfListRegion*>(region));
      else
        CollectLists(*region, Lists);
    }
  }

  // Declared first because Items is built from its graphic objects and Segment points to its
  // texts; the page is then destroyed after both.
  TGraphicPage Page;
  test::TPageObjectsBuilder Items{*Page.GetGraphicObjects()};
  TPdfUntaggedSegment Segment;
};

TEST_F(ListBuilding, NumberedItemsAndTheirStart) {
  struct Case {
    UnicodeString first, second;
    int32_t startAt;
  };
  for (const Case& c : {Case{u"1.", u"2.", 1}, Case{u"3.", u"4.", 3}, Case{u"(7)", u"(8)", 7}}) {
    // The segment points to the page's texts, so it has to let go of them before the page content
    // is cleared.
    Segment.Clear();
    Page.ClearContent();
    Lines({{c.first, TBulletType::btNumbered, 72}, {c.second, TBulletType::btNumbered, 72}});
    const std::vector<TPdfListRegion*> lists = Build();
    ASSERT_EQ(lists.size(), 1u) << StringToUTF8(c.first);
    TListItems& items = *lists[0]->FListItems;
    ASSERT_EQ(items.GetCount(), 2);
    EXPECT_EQ(items.FBulletType, TBulletType::btNumbered);
    // The start is the first item's number with its punctuation left aside: "3." gives 3 and "(7)"
    // gives 7.
    EXPECT_EQ(items.FLevelStartAt, c.startAt) << StringToUTF8(c.first);
    EXPECT_EQ(items.GetItem(1)->FBulletText->FText, c.second);
    ASSERT_EQ(items.GetItem(0)->FListText->GetCount(), 1);
    auto* line = static_cast<TPdfTextLineRegion*>(items.GetItem(0)->FListText->GetList(0));
    EXPECT_EQ(line->GetAsText(), u"item text");
    // The indent is the left edge of the item text, 72 + 18 = 90.
    EXPECT_DOUBLE_EQ(items.FListTextIndent, 90);
  }
}

TEST_F(ListBuilding, TaggedLabelsInMarkedContentOfTheirOwnAreNumbered) {
  // Numbers that building the words left unmarked, each text in marked content of its own.
  std::vector<std::unique_ptr<TMarkedContent>> contents;
  TPdfTaggedSegment tagged, shared;
  auto build = [&](TPdfCustomSegment& segment, bool ownContent) {
    // The segments take turns on one page, and an earlier run may have left pointers to its texts
    // in another of them, so all three are emptied before the page.
    for (TPdfCustomSegment* s : {static_cast<TPdfCustomSegment*>(&tagged), static_cast<TPdfCustomSegment*>(&shared),
                                 static_cast<TPdfCustomSegment*>(&Segment)})
      s->Clear();
    Page.ClearContent();
    Lines({{u"1.", TBulletType::btNone, 72}, {u"2.", TBulletType::btNone, 72}});
    // This content is the shared one. With ownContent a further one is added per text, and back()
    // then names that; otherwise back() stays at the shared one for all texts.
    contents.push_back(std::make_unique<TMarkedContent>(nullptr, TMarkedContentType::mcSequence));
    for (TCustomGraphic* item : Page.GetGraphicObjects()->FCharList->FList) {
      if (ownContent) contents.push_back(std::make_unique<TMarkedContent>(nullptr, TMarkedContentType::mcSequence));
      static_cast<TPdfText*>(item)->FMarkedContent = contents.back().get();
    }
    return Build(&segment);
  };
  const std::vector<TPdfListRegion*> lists = build(tagged, true);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0]->FListItems->FBulletType, TBulletType::btNumbered);
  EXPECT_EQ(lists[0]->FListItems->GetCount(), 2);
  // Sharing the marked content of their line, or in an untagged segment, they stay text.
  EXPECT_TRUE(build(shared, false).empty());
  EXPECT_TRUE(build(Segment, true).empty());
}

TEST_F(ListBuilding, RepeatedNumberStartsASecondList) {
  // Both numbers stand at the same left edge and 1 does not continue 1, so the second line cannot
  // join the first list.
  Lines({{u"1.", TBulletType::btNumbered, 72}, {u"1.", TBulletType::btNumbered, 72}});
  const std::vector<TPdfListRegion*> lists = Build();
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0]->FListItems->GetCount(), 1);
  EXPECT_EQ(lists[1]->FListItems->GetCount(), 1);
}

TEST_F(ListBuilding, ABulletFurtherRightNestsAndTheOuterListGoesOn) {
  struct Case {
    UnicodeString outer, inner, innerNext, outerNext;
    TBulletType outerType, innerType;
  };
  // Position decides here, not the bullet. The second case has "1." below "1.", which at an equal
  // left edge would start another list, but at 90 it nests under 72. In the last case all four
  // bullets look alike and the left edge alone tells the levels apart.
  const Case cases[] = {
      {u"1.", u"-", u"-", u"2.", TBulletType::btNumbered, TBulletType::btUnnumbered},
      {u"1.", u"1.", u"2.", u"2.", TBulletType::btNumbered, TBulletType::btNumbered},
      {u"\u2022", u"\u25e6", u"\u25e6", u"\u2022", TBulletType::btUnnumbered, TBulletType::btUnnumbered},
      {u"-", u"-", u"-", u"-", TBulletType::btUnnumbered, TBulletType::btUnnumbered},
  };
  for (const Case& c : cases) {
    Segment.Clear();
    Page.ClearContent();
    Lines({{c.outer, c.outerType, 72}, {c.inner, c.innerType, 90}, {c.innerNext, c.innerType, 90}, {c.outerNext, c.outerType, 72}});
    const std::vector<TPdfListRegion*> lists = Build();
    ASSERT_EQ(lists.size(), 1u) << StringToUTF8(c.inner);
    TListItems& outer = *lists[0]->FListItems;
    ASSERT_EQ(outer.GetCount(), 2) << StringToUTF8(c.inner);
    ASSERT_TRUE(outer.GetItem(0)->FNestedListItems);
    TListItems& nested = *outer.GetItem(0)->FNestedListItems;
    EXPECT_EQ(nested.GetCount(), 2);
    EXPECT_EQ(nested.FBulletType, c.innerType);
    // A nested item's parent is the outer item it hangs on, not the outer list.
    EXPECT_EQ(nested.GetItem(0)->FParent, outer.GetItem(0));
    EXPECT_EQ(outer.GetItem(1)->FBulletText->FText, c.outerNext);
    EXPECT_FALSE(outer.GetItem(1)->FNestedListItems);
  }
  Segment.Clear();
  Page.ClearContent();
  Lines({{u"1.", TBulletType::btNumbered, 72},
         {u"-", TBulletType::btUnnumbered, 90},
         {u"-", TBulletType::btUnnumbered, 90},
         {u"2.", TBulletType::btNumbered, 72}});
  const std::vector<TPdfListRegion*> lists = Build();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0]->FListItems->GetItem(0)->FNestedListItems->FBulletChar, u'-');

  // The text-block view holds every line with its bullet, and a clone is independent.
  EXPECT_EQ(lists[0]->GetAsTextBlock()->GetCount(), 4);
  std::unique_ptr<TCustomGraphic> copy = lists[0]->Clone();
  auto& clone = static_cast<TPdfListRegion&>(*copy);
  // With the segment and page emptied, the checks below hold only if the clone has its own copies
  // of the items, nested lists and bullet texts.
  Segment.Clear();
  Page.ClearContent();
  ASSERT_EQ(clone.FListItems->GetCount(), 2);
  EXPECT_EQ(clone.FListItems->GetItem(0)->FNestedListItems->GetCount(), 2);
  EXPECT_EQ(clone.FListItems->GetItem(1)->FBulletText->FText, u"2.");
}

TEST_F(ListBuilding, ContinuationLinesJoinTheirItem) {
  // The second line starts at 90, where the item's text starts, and joins it. The third, at 200,
  // lies too far right, so the item ends up with two lines.
  Lines({{u"-", TBulletType::btUnnumbered, 72}, {u"", TBulletType::btNone, 90, u"more text"},
         {u"", TBulletType::btNone, 200, u"elsewhere"}});
  const std::vector<TPdfListRegion*> lists = Build();
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0]->FListItems->GetItem(0)->FListText->GetCount(), 2);
}

TEST_F(ListBuilding, SymbolFontBulletKeepsItsLowByte) {
  Lines({{u"\uF0B7", TBulletType::btUnnumbered, 72}, {u"\uF0B7", TBulletType::btUnnumbered, 72}});
  auto symbol = std::make_shared<ListTestSymbolFont>();
  for (TCustomGraphic* item : Page.GetGraphicObjects()->FCharList->FList)
    static_cast<TPdfText*>(item)->FFontInfo.FFont = symbol;
  const std::vector<TPdfListRegion*> lists = Build();
  ASSERT_EQ(lists.size(), 1u);
  // For a symbolic font the code 0xF0B7 is reduced to 0xB7 here, while FBulletChar keeps the
  // character as it was drawn.
  EXPECT_EQ(lists[0]->FListItems->FBulletUnicode, 0xB7u);
  EXPECT_EQ(lists[0]->FListItems->FBulletChar, u'\uF0B7');
  EXPECT_EQ(lists[0]->FListItems->GetCount(), 2);
}

TEST(ListNumbers, RomanAndLetterValues) {
  struct Case {
    UnicodeString text;
    int32_t roman, letter;
  };
  // Roman letters are read in subtracting pairs without checking the form: "ivx" is iv + x = 4 +
  // 10 = 14, and "IIX" is i + ix = 1 + 9 = 10. Text that does not fit gives 0. A letter value
  // needs a single letter, so "cc" gives 0, and "c" is both 100 and 3, which leaves the choice to
  // the bullet type.
  for (const Case& c : {Case{u"mcmxcix", 1999, 0}, Case{u"ivx", 14, 0}, Case{u"A1", 0, 0}, Case{u"c", 100, 3},
                        Case{u"cc", 200, 0}, Case{u"IIX", 10, 0}, Case{u"", 0, 0}, Case{u"Z", 0, 26}}) {
    EXPECT_EQ(RomanToInt(c.text), c.roman) << StringToUTF8(c.text);
    EXPECT_EQ(LetterToInt(c.text), c.letter) << StringToUTF8(c.text);
  }
}

TEST(ListNumbers, FollowingBullets) {
  struct Case {
    TBulletType type;
    UnicodeString a, b;
    bool follows;
  };
  // Values are compared, not strings, so "10." follows "9.". The punctuation must match as well:
  // "3." does not follow "(2)". "ab)" does not follow "aa)", since double letters have no letter
  // value, and unnumbered bullets with different signs do not follow each other.
  for (const Case& c : {Case{TBulletType::btNumbered, u"9.", u"10.", true}, Case{TBulletType::btNumbered, u"(2)", u"3.", false},
                        Case{TBulletType::btLowerLetter, u"a)", u"b)", true},
                        Case{TBulletType::btLowerLetter, u"aa)", u"ab)", false},
                        Case{TBulletType::btLowerRoman, u"i.", u"ii.", true}, Case{TBulletType::btUnnumbered, u"-", u"*", false}}) {
    TListItem item(nullptr);
    item.FBulletText = std::make_unique<TPdfText>();
    item.FBulletText->FText = c.a;
    item.FBulletText->FBulletType = c.type;
    TPdfText next;
    next.FText = c.b;
    next.FBulletType = c.type;
    EXPECT_EQ(item.IsFollowingBulletText(&next), c.follows) << StringToUTF8(c.a) << " " << StringToUTF8(c.b);
  }
}

}  // namespace vl
