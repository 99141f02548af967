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
      {"direction marks and zero-width spaces", "\xE2\x80\xAB\xD8\xAD\xD8\xA8\xE2\x80\xAC h\xE2\x80\x8E" "abi\xE2\x80\x8B" "bi",
       {"\xD8\xAD\xD8\xA8", "habibi"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ComparedTextWords(c.text), c.words);
  }
}

// U+FFFD written where a reader shows a character: counted by the letters around it, and only where a
// second reader does not show a code of no character there.
TEST(WordCompare, ReplacementsWhereBothReadersShowACharacter) {
  struct TCase {
    const char* what;
    std::string ours, first, second;
    size_t replaced;
  } cases[] = {
      {"a letter", "\xEF\xBF\xBD" "abibi ok", "x habibi ok", "habibi ok", 1},
      {"a ligature's letters", "a \xEF\xBF\xBD" "le", "a file", "a \xEF\xAC\x81le", 1},
      {"a no-break space both read as a blank", "fini\xEF\xBF\xBD: oui", "fini : oui", "fini\n: oui", 1},
      {"a blank the second reader does not place", "fini\xEF\xBF\xBD: oui", "fini : oui", "", 0},
      {"codes the first reader takes for letters", "\xEF\xBF\xBD\xEF\xBF\xBD" "ab", "6Xab",
       "\xEF\xBF\xBD\xEF\xBF\xBD" "ab", 0},
      {"a control code the first reader writes", "a\xEF\xBF\xBD" "b", "a\xC2\x94" "b", "a\xE2\x80\x9D" "b", 0},
      {"a replacement alike", "x\xEF\xBF\xBD" "y", "x\xEF\xBF\xBD" "y", "xzy", 0},
      {"a word of nothing but replacements", "one \xEF\xBF\xBD two", "one A two", "one A two", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReplacedWhereShown(c.ours, c.first, c.second), c.replaced);
  }
}

}  // namespace
}  // namespace vl::test
