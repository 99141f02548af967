/*
 * Runs typed page ranges through VerifyPageRange, which rewrites the text in place for a document
 * of the given page count.
 */
#include "shell/PageRangeCheck.h"

#include <gtest/gtest.h>

#include "platform/KV_Strings.h"

namespace vl {
namespace {

TEST(PageRangeCheck, KeepsThePagesOfTheDocument) {
  struct Case {
    const char16_t* typed;
    int32_t pages;
    const char16_t* kept;
  };
  // "2-" is closed at the last page and becomes 2-10. A part reaching outside 1 to 10 is dropped
  // whole, as 3-11 is, while 8-3 stays reversed. With a count of -1 nothing is kept.
  const Case cases[] = {
      {u"1, 3-5;7", 10, u"1,3-5;7"},
      {u"2-", 10, u"2-10"},
      {u"0,12,4", 10, u"4"},
      {u"-3", 10, u""},
      {u"Alle Seiten", 10, u""},
      {u"", 10, u""},
      {u"   ", 10, u""},
      {u"8-3", 10, u"8-3"},
      {u"3-11,x,5", 10, u"5"},
      {u"1,2", -1, u""},
      {u"2-", -1, u""},
      {u"99999999999", 10, u""},
  };
  for (const Case& c : cases) {
    UnicodeString text = c.typed;
    VerifyPageRange(text, c.pages);
    EXPECT_EQ(StringToUTF8(text), StringToUTF8(c.kept)) << StringToUTF8(c.typed);
  }
}

}  // namespace
}  // namespace vl
