// fontdump's word rules on small pages of Helvetica text, at their bounds.
#include <gtest/gtest.h>

#include "../../../tools/FontDump.h"
#include "FontFixtures.h"

namespace vl {
namespace {

std::vector<UnicodeString> WordsOfContent(const std::string& AContent, const std::string& AToUnicode = "") {
  test::TPdfFixture fixture;
  std::string map;
  if (!AToUnicode.empty())
    map = " /ToUnicode " + std::to_string(fixture.AddStream("", "begincmap\n1 begincodespacerange <00> <FF> endcodespacerange\n" +
                                                                  AToUnicode + "\nendcmap")) + " 0 R";
  fixture.SetResources("<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding" + map +
                       " >> >> >>");
  fixture.SetContent(AContent);
  test::TOpenedFixture opened(fixture);
  fontdump::TFontDumpWalker walker(opened.Document);
  walker.Walk();
  return walker.PageWords.empty() ? std::vector<UnicodeString>{} : walker.PageWords[0];
}

TEST(FontDumpWords, GapsStepsBackAndSizes) {
  const struct {
    const char* Content;
    std::vector<std::u16string> Words;
  } cases[] = {
      {"BT /F1 10 Tf 72 100 Td [(a) -90 (b)] TJ ET", {u"ab"}},  // gaps either side of 0.1 em
      {"BT /F1 10 Tf 72 100 Td [(a) -110 (b)] TJ ET", {u"a", u"b"}},
      {"BT /F1 10 Tf 72 100 Td [(a) 500 (b)] TJ ET", {u"ab"}},  // back, but not before a's start
      {"BT /F1 10 Tf 72 100 Td [(a) 600 (b)] TJ ET", {u"a", u"b"}},
      // across a change of size the larger em counts: 1.5 points are under 0.1 em of 20 points
      {"BT /F1 20 Tf 72 100 Td (a) Tj /F1 10 Tf [-150 (b)] TJ ET", {u"ab"}},
      {"BT /F1 10 Tf 72 100 Td (a) Tj /F1 20 Tf [-120 (b)] TJ ET", {u"a", u"b"}},
      {"BT /F1 10 Tf 72 100 Td (a) Tj 0 6 Td (b) Tj ET", {u"a", u"b"}},  // off the baseline
      {"BT /F1 10 Tf 72 100 Td (a) Tj 5.56 2 Td (b) Tj ET", {u"a", u"b"}},  // a superscript leaves it too
      {"BT /F1 10 Tf 72 100 Td (a) Tj 5.56 0.05 Td (b) Tj ET", {u"ab"}},     // rounding stays on it
      {"BT /F1 10 Tf 1 0 0 1 72 100 Tm (a) Tj 1 0 0 1 77.56 100 Tm (b) Tj ET", {u"ab"}},
      // abutting text objects join as any glyphs do; T* and ' end a word without any gap
      {"BT /F1 10 Tf 72 100 Td (a) Tj ET BT /F1 10 Tf 77.56 100 Td (b) Tj ET", {u"ab"}},
      {"BT /F1 10 Tf 72 100 Td (a) Tj ET BT /F1 10 Tf 79 100 Td (b) Tj ET", {u"a", u"b"}},
      {"BT /F1 10 Tf 72 100 Td (a) Tj 0 TL T* 5.56 0 Td (b) Tj ET", {u"a", u"b"}},
      {"BT /F1 10 Tf 0 TL 72 100 Td (a) Tj (b) ' ET", {u"a", u"b"}},
      {"BT /F1 10 Tf 72 100 Td (e\\264) Tj ET", {u"e\u00B4"}},  // an accent is text as shown
      {"BT /F1 10 Tf 72 100 Td [(a) Tc (b)] TJ ET", {u"ab"}},     // a stray operator in the array shows nothing
      // a stray character in a hex string counts as the digit 0, and the text after it stays
      {"BT /F1 10 Tf 72 100 Td <6z62> Tj (c) Tj ET", {u"`bc"}},
  };
  for (const auto& c : cases) {
    const std::vector<UnicodeString> words = WordsOfContent(c.Content);
    EXPECT_EQ(words, std::vector<UnicodeString>(c.Words.begin(), c.Words.end())) << c.Content;
  }
}

// Any decoded white space ends a word: here an en space and a no-break space that a /ToUnicode map gives.
TEST(FontDumpWords, UnicodeSpacesEndWords) {
  EXPECT_EQ(WordsOfContent("BT /F1 10 Tf 72 100 Td (a\\001b\\002c) Tj ET", "2 beginbfchar <01> <2002> <02> <00A0> endbfchar"),
            (std::vector<UnicodeString>{u"a", u"b", u"c"}));
}

// A Type 3 code without a glyph procedure shows nothing, as in the renderer: neither a character nor a
// word break. Code 98 names a glyph without procedure, code 99 has no name.
TEST(FontDumpWords, Type3CodesWithoutProcedureShowNothing) {
  test::TPdfFixture fixture;
  const int32_t procedure = fixture.AddStream("", "500 0 d0 0 0 100 100 re f");
  fixture.SetResources("<< /Font << /F1 << /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /FontBBox [0 0 500 500]"
                       " /CharProcs << /a " + std::to_string(procedure) + " 0 R >> /Encoding << /Differences [97 /a /b] >>"
                       " /FirstChar 97 /LastChar 99 /Widths [500 0 0] >> >> >>");
  fixture.SetContent("BT /F1 10 Tf 72 100 Td (abaca) Tj ET");
  test::TOpenedFixture opened(fixture);
  fontdump::TFontDumpWalker walker(opened.Document);
  walker.Walk();
  ASSERT_EQ(walker.PageWords.size(), 1u);
  EXPECT_EQ(walker.PageWords[0], (std::vector<UnicodeString>{u"aaa"}));
}

}  // namespace
}  // namespace vl
