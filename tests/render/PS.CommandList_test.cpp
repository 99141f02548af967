/*
 * Parses short content streams and checks how TPSObjectList finds and deletes marked content
 * sequences by tag, type and subtype, then tries the string decoder and the operand stack alone.
 * Deletion changes the list itself and returns 1 for a single match and 0 for none.
 */
#include "render/PS.CommandList.h"

#include <gtest/gtest.h>

#include "RenderTestSupport.h"

namespace vl {
namespace {

TEST(CommandList, HeaderArtifactLosesWhatItPaints) {
  auto parser = test::Parse("/Artifact <</Type /Pagination /Subtype /Header>> BDC BT (x) Tj ET EMC q");
  // The list belongs to the parser, which must outlive this reference. BDC, Tj and EMC go, but BT
  // and ET stay, so the text object keeps its pair.
  TPSObjectList& list = parser->GetObjectList();
  EXPECT_EQ(list.DeleteMarkedContentSequence("Artifact", u"Pagination", u"Header"), 1);
  EXPECT_EQ(list.GetAsString(), "BT\nET\nq\n");
}

TEST(CommandList, AttachedEdgesDecideWithoutSubtype) {
  struct TCase {
    const char* Attached;
    bool Header;
    bool Footer;
  };
  const TCase cases[] = {
      {"/Attached [/Top]", true, false},  {"/Attached [/Bottom]", false, true},
      {"/Attached [/Top /Bottom]", false, false}, {"/Attached [/Left]", false, false},
      {"", false, false},
  };
  // The content is parsed anew for the second check, as the first may have deleted the sequence.
  // Top and Bottom together decide nothing.
  for (const TCase& c : cases) {
    const std::string content = std::string("/Artifact <</Type /Pagination ") + c.Attached + ">> BDC (x) Tj EMC";
    EXPECT_EQ(test::Parse(content)->GetObjectList().DeleteMarkedContentSequence("Artifact", u"Pagination", u"Header"),
              c.Header ? 1 : 0)
        << c.Attached;
    EXPECT_EQ(test::Parse(content)->GetObjectList().DeleteMarkedContentSequence("Artifact", u"Pagination", u"Footer"),
              c.Footer ? 1 : 0)
        << c.Attached;
  }
}

// An EMC ahead of its BDC closes nothing, so all three commands remain.
TEST(CommandList, SequencesNeedABeginBeforeTheirEnd) {
  auto parser = test::Parse("EMC /Artifact <</Type /Pagination /Subtype /Footer>> BDC (x) Tj");
  EXPECT_EQ(parser->GetObjectList().DeleteMarkedContentSequence("Artifact", u"Pagination", u"Footer"), 0);
  EXPECT_EQ(parser->GetObjectList().GetCount(), 3);
  EXPECT_EQ(TPSObjectList().DeleteMarkedContentSequence("Artifact", u"Pagination", u"Footer"), 0);
}

TEST(CommandList, MarkedSequenceNamesCompareExactly) {
  auto parser = test::Parse("/Artifact <</Type /Pagination /Subtype /header>> BDC EMC");
  EXPECT_FALSE(parser->GetObjectList().HasMarkedContentSequence("Artifact", u"Pagination", u"Header"));
  EXPECT_TRUE(parser->GetObjectList().HasMarkedContentSequence("Artifact", u"Pagination", u"header"));
}

TEST(CommandList, StringOperandsAndStackText) {
  EXPECT_EQ(PsHexDecode("<48656C6C6F>"), "Hello");
  EXPECT_EQ(PsHexDecode("<>"), "");
  // An odd last digit is completed with 0: 6 becomes 0x60, the backquote.
  EXPECT_EQ(PsHexDecode("<48656C6C6>"), "Hell`");
  EXPECT_EQ(PsHexDecode("<4>"), "@");
  EXPECT_EQ(PsHexDecode("(a\\050)"), PsWinAnsiDecode("(a\\050)"));
  TPSStack stack;
  EXPECT_EQ(stack.GetText(), "");
  stack.Push("1");
  stack.Push("2");
  // GetText lists from the bottom up and removes nothing, so Pop still finds 2.
  EXPECT_EQ(stack.GetText(), "1\r\n2");
  EXPECT_EQ(stack.Pop(), "2");
  stack.Clear();
  EXPECT_EQ(stack.Pop(), "");
}

}  // namespace
}  // namespace vl
