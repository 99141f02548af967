// The walks' word comparison: the same text in the spellings readers give it reads as the same words.
#include <gtest/gtest.h>

#include "WordCompare.h"

namespace vl::test {
namespace {

TEST(WordCompare, ReadersSpellingsOfOneTextGiveTheSameWords) {
  struct TCase {
    const char* what;
    std::string text;
    std::vector<std::string> words;
  } cases[] = {
      {"vertical presentation forms", "\xEF\xB8\xB5x\xEF\xB8\xB6 \xEF\xB8\x91", {"(x)", "\xE3\x80\x81"}},
      {"East Asian characters apart", "\xE4\xB8\xAD\xE6\x96\x87" "abc", {"\xE4\xB8\xAD", "\xE6\x96\x87", "abc"}},
      {"a word broken at a line's end", "exam-\nple well-  \n  Known", {"example", "wellKnown"}},
      {"a soft hyphen at a line's end", "exam\xC2\xAD\nple", {"example"}},
      {"a dash alone, or before a blank line", "one -\ntwo three-\n\nfour", {"one", "-", "two", "three-", "four"}},
      {"leaders", "Contents.......7", {"Contents", "7"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ComparedTextWords(c.text), c.words);
  }
}

}  // namespace
}  // namespace vl::test
