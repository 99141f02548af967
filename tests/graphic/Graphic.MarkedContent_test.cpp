// The marked-content stack: points and sequences, optional content and pagination artifacts.
#include <gtest/gtest.h>

#include "graphic/Graphic.MarkedContent.h"

namespace vl {
namespace {

const UnicodeString kFooter = u"<<\n/Type /Pagination\n/Subtype /Footer\n>>";

TEST(MarkedContent, PointLeavesTheStackAtTheNextBegin) {
  TMarkedContentList list;
  TMarkedContent* outer = list.BeginMarkedContent(u"Span", false, TMarkedContentType::mcSequence, u"");
  list.BeginMarkedContent(u"P", false, TMarkedContentType::mcPoint, u"");
  TMarkedContent* inner = list.BeginMarkedContent(u"Artifact", false, TMarkedContentType::mcSequence, u"");
  EXPECT_EQ(inner->FParent, outer);
  list.EndMarkedContent();
  EXPECT_EQ(list.CurrentMarkedContent(), outer);
  TMarkedContentList top;
  top.BeginMarkedContent(u"P", false, TMarkedContentType::mcPoint, u"");
  EXPECT_EQ(top.BeginMarkedContent(u"Q", false, TMarkedContentType::mcSequence, u"")->FParent, nullptr);
}

TEST(MarkedContent, EndDropsPointsAndTheirSequence) {
  TMarkedContentList list;
  list.BeginMarkedContent(u"Span", false, TMarkedContentType::mcSequence, u"");
  TMarkedContent* point = list.BeginMarkedContent(u"DP", false, TMarkedContentType::mcPoint, u"");
  EXPECT_EQ(list.CurrentMarkedContent(), point);
  list.EndMarkedContent();
  EXPECT_EQ(list.CurrentMarkedContent(), nullptr);
  list.EndMarkedContent();
  EXPECT_EQ(list.CurrentMarkedContent(), nullptr);
  EXPECT_EQ(list.GetCount(), 2);
}

TEST(MarkedContent, PaginationTest) {
  struct TCase {
    UnicodeString Properties;
    bool Pagination;
  };
  for (const TCase& c : {TCase{kFooter, true}, TCase{u"<<\n/Type /Pagination\n/Subtype /Background\n>>", false},
                         TCase{u"<<\n/Type /Pagination\n>>", false}, TCase{u"<<\n/Type /Layout\n/Subtype /Footer\n>>", false}}) {
    TMarkedContentList list;
    list.BeginMarkedContent(u"Artifact", false, TMarkedContentType::mcSequence, c.Properties);
    EXPECT_EQ(list.IsLastSequencePagination(), c.Pagination);
  }
  TMarkedContentList nested;
  nested.BeginMarkedContent(u"Artifact", false, TMarkedContentType::mcSequence, kFooter);
  nested.BeginMarkedContent(u"Span", false, TMarkedContentType::mcSequence, u"<<\n/MCID 3\n>>");
  EXPECT_FALSE(nested.IsLastSequencePagination());
  nested.BeginMarkedContent(u"DP", false, TMarkedContentType::mcPoint, kFooter);
  EXPECT_TRUE(nested.IsLastSequencePagination());
}

TEST(MarkedContent, PropertyValues) {
  TMarkedContent item(nullptr, TMarkedContentType::mcSequence);
  item.Properties = u"<<\n/Type /Pagination\n/MCID 3\n/Last 7>>";
  EXPECT_EQ(item.PropertyValue(u"Type"), u"/Pagination");
  EXPECT_EQ(item.PropertyValue(u"MCID"), u"3");
  EXPECT_EQ(item.PropertyValue(u"Last"), u"");
  EXPECT_EQ(item.PropertyValue(u"Subtype"), u"");
}

TEST(MarkedContent, DisabledOuterSequenceCoversNestedItems) {
  TMarkedContentList list;
  list.BeginMarkedContent(u"OC", true, TMarkedContentType::mcSequence, u"");
  list.BeginMarkedContent(u"Span", false, TMarkedContentType::mcSequence, u"");
  list.BeginMarkedContent(u"P", false, TMarkedContentType::mcPoint, u"");
  EXPECT_TRUE(list.IsDisabledOCGContent());
  list.EndMarkedContent();
  list.EndMarkedContent();
  EXPECT_FALSE(list.IsDisabledOCGContent());
}

}  // namespace
}  // namespace vl
