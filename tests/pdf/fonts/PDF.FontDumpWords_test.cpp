// fontdump's word rules on small pages of Helvetica text, at the bounds where pdftotext splits.
#include <gtest/gtest.h>

#include "../../../tools/FontDump.h"
#include "FontFixtures.h"

namespace vl {
namespace {

std::vector<UnicodeString> WordsOfContent(const std::string& AContent) {
  test::TPdfFixture fixture;
  fixture.SetResources("<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >> >> >>");
  fixture.SetContent(AContent);
  test::TOpenedFixture opened(fixture);
  fontdump::TFontDumpWalker walker(opened.Document);
  walker.Walk();
  return walker.PageWords.empty() ? std::vector<UnicodeString>{} : walker.PageWords[0];
}

TEST(FontDumpWords, GapsOverlapsAndAccents) {
  const struct {
    const char* Content;
    std::vector<std::u16string> Words;
  } cases[] = {
      {"BT /F1 10 Tf 72 100 Td [(a) -140 (b)] TJ ET", {u"ab"}},  // gaps either side of 0.15 em
      {"BT /F1 10 Tf 72 100 Td [(a) -160 (b)] TJ ET", {u"a", u"b"}},
      {"BT /F1 10 Tf 72 100 Td [(a) 190 (b)] TJ ET", {u"ab"}},  // overlaps either side of 0.2 em
      {"BT /F1 10 Tf 72 100 Td [(a) 210 (b)] TJ ET", {u"a", u"b"}},
      // after a larger glyph its own em counts: 3 points are 0.15 em of 20 points
      {"BT /F1 20 Tf 72 100 Td (a) Tj /F1 10 Tf [-300 (b)] TJ ET", {u"ab"}},
      {"BT /F1 10 Tf 72 100 Td (a) Tj /F1 20 Tf [-100 (b)] TJ ET", {u"a", u"b"}},
      // an acute shown over the following u, also raised; one beside it stays apart
      {"BT /F1 10 Tf 72 100 Td (M) Tj 1 0 0 1 81.5 100 Tm (\\264) Tj 1 0 0 1 80.3 100 Tm (u) Tj (ller) Tj ET",
       {u"Mu\u0301ller"}},
      {"BT /F1 10 Tf 72 100 Td (a) Tj 1 0 0 1 80.9 103 Tm (\\230) Tj 1 0 0 1 78 100 Tm (X) Tj ET", {u"aX\u0303"}},
      {"BT /F1 10 Tf 72 100 Td (M) Tj 1 0 0 1 90 100 Tm (\\264) Tj 1 0 0 1 80.3 100 Tm (u) Tj ET",
       {u"M", u"\u00B4", u"u"}},
      {"BT /F1 10 Tf 72 100 Td (e\\264) Tj ET", {u"e\u00B4"}},  // an accent at the end of a word stays
  };
  for (const auto& c : cases) {
    const std::vector<UnicodeString> words = WordsOfContent(c.Content);
    EXPECT_EQ(words, std::vector<UnicodeString>(c.Words.begin(), c.Words.end())) << c.Content;
  }
}

}  // namespace
}  // namespace vl
