// The marked-content stack: points and sequences, optional content and pagination artifacts.
#include <gtest/gtest.h>

#include "GraphicTestSupport.h"
#include "graphic/Graphic.MarkedContent.h"

namespace vl {
namespace {

// Drives TMarkedContentList through Begin and End calls and checks which item is current, which
// parent a new item gets and what the stack says about pagination and disabled content. A sequence
// stays open until its End, while a point has no End of its own and gives way to the next Begin or
// End. The list keeps items that have left the stack. TMarkedContent answers for single property
// values, and TContentIdMemo matches and counts content ids for page items that point to a marked
// content.
const UnicodeString kFooter = u"<<\n/Type /Pagination\n/Subtype /Footer\n>>";

TEST(MarkedContent, PointLeavesTheStackAtTheNextBegin) {
  TMarkedContentList list;
  TMarkedContent* outer = list.BeginMarkedContent(u"Span", false, TMarkedContentType::mcSequence, u"");
  list.BeginMarkedContent(u"P", false, TMarkedContentType::mcPoint, u"");
  // This Begin first takes the point P off the stack, so the parent is Span and not P.
  TMarkedContent* inner = list.BeginMarkedContent(u"Artifact", false, TMarkedContentType::mcSequence, u"");
  EXPECT_EQ(inner->FParent, outer);
  list.EndMarkedContent();
  EXPECT_EQ(list.CurrentMarkedContent(), outer);
  TMarkedContentList top;
  top.BeginMarkedContent(u"P", false, TMarkedContentType::mcPoint, u"");
  // With nothing but a point on the stack, its removal leaves no parent at all.
  EXPECT_EQ(top.BeginMarkedContent(u"Q", false, TMarkedContentType::mcSequence, u"")->FParent, nullptr);
}

TEST(MarkedContent, EndDropsPointsAndTheirSequence) {
  TMarkedContentList list;
  list.BeginMarkedContent(u"Span", false, TMarkedContentType::mcSequence, u"");
  TMarkedContent* point = list.BeginMarkedContent(u"DP", false, TMarkedContentType::mcPoint, u"");
  EXPECT_EQ(list.CurrentMarkedContent(), point);
  // One End removes the point and the sequence beneath it; the second End meets an empty stack and
  // changes nothing.
  list.EndMarkedContent();
  EXPECT_EQ(list.CurrentMarkedContent(), nullptr);
  list.EndMarkedContent();
  EXPECT_EQ(list.CurrentMarkedContent(), nullptr);
  // Leaving the stack does not remove an item from the list, so pointers handed out by Begin stay
  // valid while the list lives.
  EXPECT_EQ(list.GetCount(), 2);
}

TEST(MarkedContent, PaginationTest) {
  struct TCase {
    UnicodeString Properties;
    bool Pagination;
  };
  // Both entries have to fit: a Background subtype, a missing subtype or a type other than
  // Pagination each make the answer false.
  for (const TCase& c : {TCase{kFooter, true}, TCase{u"<<\n/Type /Pagination\n/Subtype /Background\n>>", false},
                         TCase{u"<<\n/Type /Pagination\n>>", false}, TCase{u"<<\n/Type /Layout\n/Subtype /Footer\n>>", false}}) {
    TMarkedContentList list;
    list.BeginMarkedContent(u"Artifact", false, TMarkedContentType::mcSequence, c.Properties);
    EXPECT_EQ(list.IsLastSequencePagination(), c.Pagination);
  }
  TMarkedContentList nested;
  nested.BeginMarkedContent(u"Artifact", false, TMarkedContentType::mcSequence, kFooter);
  nested.BeginMarkedContent(u"Span", false, TMarkedContentType::mcSequence, u"<<\n/MCID 3\n>>");
  // The innermost item decides: Span has no pagination entries, and the footer around it does not
  // count.
  EXPECT_FALSE(nested.IsLastSequencePagination());
  nested.BeginMarkedContent(u"DP", false, TMarkedContentType::mcPoint, kFooter);
  // A point on top of the stack is asked as well, although the method's name speaks of a sequence.
  EXPECT_TRUE(nested.IsLastSequencePagination());
}

TEST(MarkedContent, PropertyValues) {
  TMarkedContent item(nullptr, TMarkedContentType::mcSequence);
  item.Properties = u"<<\n/Type /Pagination\n/MCID 3\n/Last 7>>";
  EXPECT_EQ(item.PropertyValue(u"Type"), u"/Pagination");
  EXPECT_EQ(item.PropertyValue(u"MCID"), u"3");
  // A value is read up to the line break after it. Nothing but the closing brackets follows 7, so
  // the answer is empty, just as for a missing key.
  EXPECT_EQ(item.PropertyValue(u"Last"), u"");
  EXPECT_EQ(item.PropertyValue(u"Subtype"), u"");
}

// Only a value written as the id is written matches it; items alternating between sequences get
// each its own answer.
TEST(MarkedContent, ContentIdMatchesOnlyTheIdAsWritten) {
  struct Case {
    UnicodeString Properties;
    int32_t Id;
    bool Matches;
  };
  // Spaces around the number are allowed, a leading zero, a trailing letter or a missing line
  // break are not. U+0137 has the low byte of the digit 7 and must not pass for it after
  // narrowing, and 4294967303 is 2^32 + 7, which would wrap to 7 in 32 bits. A missing id is not
  // the id 0.
  const Case cases[] = {{u"/MCID 7\n", 7, true},        {u"<<\n/MCID  12 \n>>", 12, true}, {u"/MCID -1\n", -1, true},
                        {u"/MCID 07\n", 7, false},      {u"/MCID 7", 7, false},            {u"/MCID 7x\n", 7, false},
                        {u"/MCID \u0137\n", 7, false}, {u"/MCID 4294967303\n", 7, false}, {u"/Type /X\n", 0, false}};
  TContentIdMemo memo;
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToBytes(c.Properties));
    TMarkedContent sequence(nullptr, TMarkedContentType::mcSequence);
    sequence.Properties = c.Properties;
    test::TTestItem item({0, 0, 1, 1}, 0);
    item.FMarkedContent = &sequence;
    // The sequence is a new object in each round and may sit at the former address, so nothing
    // remembered from the last case may remain.
    memo.Clear();
    EXPECT_EQ(memo.HasId(item, c.Id), c.Matches);
    EXPECT_EQ(memo.HasId(item, c.Id + 1), false);
  }
  TMarkedContent first(nullptr, TMarkedContentType::mcSequence), second(nullptr, TMarkedContentType::mcSequence);
  first.Properties = u"/MCID 1\n";
  second.Properties = u"/MCID 2\n";
  test::TTestItem a({0, 0, 1, 1}, 0), b({0, 0, 1, 1}, 1), none({0, 0, 1, 1}, 2);
  a.FMarkedContent = &first;
  b.FMarkedContent = &second;
  memo.Clear();
  // The second round asks again after the memo has seen the other sequence and an item without any
  // marked content.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(memo.HasId(a, 1));
    EXPECT_FALSE(memo.HasId(b, 1));
    EXPECT_TRUE(memo.HasId(b, 2));
    EXPECT_FALSE(memo.HasId(none, 2));
    EXPECT_FALSE(memo.HasId(a, 2));
  }
}

TEST(MarkedContent, CountOfIdsFollowsTheItemsLeftOut) {
  TMarkedContent one(nullptr, TMarkedContentType::mcSequence), two(nullptr, TMarkedContentType::mcSequence),
      bad(nullptr, TMarkedContentType::mcSequence);
  one.Properties = u"/MCID 1\n";
  two.Properties = u"/MCID 2\n";
  bad.Properties = u"/MCID 01\n";
  test::TTestItem a({0, 0, 1, 1}, 0), b({0, 0, 1, 1}, 1), c({0, 0, 1, 1}, 2), d({0, 0, 1, 1}, 3), none({0, 0, 1, 1}, 4);
  a.FMarkedContent = &one;
  b.FMarkedContent = &two;
  c.FMarkedContent = &one;
  d.FMarkedContent = &bad;
  TContentIdMemo memo;
  // Items a and c share id 1 and b has id 2; d, written 01, and the item without content count for
  // no id, not even for 0.
  memo.CountIds({&a, &b, &c, &d, &none});
  EXPECT_EQ(memo.CountOf(1), 2);
  EXPECT_EQ(memo.CountOf(2), 1);
  EXPECT_EQ(memo.CountOf(0), 0);
  // Leaving out a lowers the count of id 1 from 2 to 1. The next two items were never counted, so
  // leaving them out must not lower anything.
  memo.LeaveOut(a);
  memo.LeaveOut(none);
  memo.LeaveOut(d);
  EXPECT_EQ(memo.CountOf(1), 1);
  EXPECT_EQ(memo.CountOf(2), 1);
  memo.Clear();
  EXPECT_EQ(memo.CountOf(1), 0);
}

TEST(MarkedContent, DisabledOuterSequenceCoversNestedItems) {
  TMarkedContentList list;
  list.BeginMarkedContent(u"OC", true, TMarkedContentType::mcSequence, u"");
  list.BeginMarkedContent(u"Span", false, TMarkedContentType::mcSequence, u"");
  list.BeginMarkedContent(u"P", false, TMarkedContentType::mcPoint, u"");
  EXPECT_TRUE(list.IsDisabledOCGContent());
  // Removes the point together with Span; the disabled OC sequence stays open until the next End.
  list.EndMarkedContent();
  list.EndMarkedContent();
  EXPECT_FALSE(list.IsDisabledOCGContent());
}

}  // namespace
}  // namespace vl
