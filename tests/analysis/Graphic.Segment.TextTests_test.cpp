/*
 * Checks the text predicates and small parsers that decide whether a string is an amount, a
 * contents line, a list label, a page label or a date, and the tab width taken from a font. Most
 * tests run a table of strings against expected answers and print the failing string as UTF-8.
 * Several functions return a second result through a reference argument, so the tests pass copies
 * and look at what is left in them.
 */
#include "analysis/Graphic.Segment.TextTests.h"

#include <gtest/gtest.h>

#include <memory>

#include "graphic/GraphicTestSupport.h"
#include "graphic/Graphic.Text.h"

namespace vl {
namespace {

struct TTextCase {
  const char16_t* Text;
  bool Expected;
};

TEST(SegmentTextTests, NumbersWithCurrenciesSignsAndSeparators) {
  // A currency may stand before or after the number but not on both sides. Codes must be known
  // ones, so ZZZ fails where ZWD passes, and case counts for some: dm is taken, usd is not.
  const TTextCase cases[] = {
      {u"1.234,56 \u20AC", true}, {u"$ 12.50", true}, {u"-5", true},       {u"50 %", true},
      {u"12,-", true},            {u"DM 20", true},   {u"EUR 100", true},  {u"dm 5", true},
      {u"12-15", false},          {u"\u20AC 5 $", false}, {u"5 kg", false}, {u"abc", false},
      {u"12a", false},            {u"usd 5", false},  {u"", false},        {u"100 SFr", true},
      {u"--5", false},            {u"5..", false},    {u"AED 7", true},    {u"ZWD 3", true},
      {u"ZZZ 3", false},          {u"5 EUR", true},   {u"USD5", true},     {u"EU 5", false},
      {u"5 US", false},
  };
  for (const auto& c : cases) EXPECT_EQ(TextContainsNumber(c.Text), c.Expected) << StringToUTF8(c.Text);
}

TEST(SegmentTextTests, TocLeadersAndPageNumbers) {
  // A line needs a title, leaders of one kind, a tab and a page number. Three dots are enough
  // after Intro but not after Int, and dots mixed with underscores fail. The number may have up to
  // four digits and no leading zero.
  const TTextCase lines[] = {
      {u"Introduction.....\t12", true}, {u"Introduction ... \t3-4", true}, {u"Intro...\t12", true},
      {u"Int...\t12", false},           {u"Introduction.....\t012", false}, {u"Introduction.....\t12345", false},
      {u"Introduction____\t7", true},   {u"Introduction.....", false},      {u"Introduction . . .\t12", true},
      {u"Introduction.._..\t12", false}, {u"Introduction._._._\t12", false},
      // Leaders found past whole blocks of four characters, in the rest behind them, at the first
      // and at the last place of blocks only, or not at all among characters that differ from a dot
      // or an underscore only in their high byte.
      {u"Abcdefghijklmnop...\t9", true}, {u"Abcdefghijklmnopqrs...\t5", true},
      {u"Abcdefghijklmnop.   .   .\t9", true}, {u"Abcdefghijklmnopqrs_   _   _\t9", true},
      {u"Abcdefg.hijk_lmn..\t9", false}, {u"Abcd\u012E\u015F\u012E\u015F\u2E2E\u5F5F\t5", false},
  };
  for (const auto& c : lines) {
    UnicodeString page;
    // The first call fills page with the text behind the leaders and the second one checks it, so
    // the order of the two operands matters.
    EXPECT_EQ(IsTOC_TextDotText(c.Text, page) && IsTOCPageNumberText(page), c.Expected) << StringToUTF8(c.Text);
  }
  // Ranges must rise, as 7-9 does and 9-7 does not. The last row has numbers too large for 32 bits
  // and must be refused, not wrapped.
  const TTextCase numbers[] = {{u"12", true},   {u"7-9", true},   {u"3-5-7", true}, {u"9-7", false},
                               {u"-3", false},  {u"3-", false},   {u"3--4", false}, {u"", false},
                               {u"1234", true}, {u"12345", false}, {u"99999999999-99999999999", false}};
  for (const auto& c : numbers) EXPECT_EQ(IsTOCPageNumberText(c.Text), c.Expected) << StringToUTF8(c.Text);
}

TEST(SegmentTextTests, IndexLabels) {
  const TTextCase cases[] = {{u"(a)", true},      {u"[12]", false}, {u"(IV)", true}, {u"(iv)", true},
                             {u"(A1)", false},    {u"(abcde)", false}, {u"()", false}, {u"((a)", false},
                             {u"(a))", false},    {u"(.)", false}};
  for (const auto& c : cases) {
    // The argument is changed by the call, which strips the brackets, so each row works on its own
    // copy.
    UnicodeString t = c.Text;
    EXPECT_EQ(IsIndexLetterOrDecimal(u'(', u')', t), c.Expected) << StringToUTF8(c.Text);
  }
  UnicodeString square = u"[12]";
  EXPECT_TRUE(IsIndexLetterOrDecimal(u'[', u']', square));
  EXPECT_EQ(square, u"12");
}

TEST(SegmentTextTests, EnumerationStarts) {
  // The closing dot is required, an empty part between two dots fails, and so does a leading 0.
  const TTextCase cases[] = {{u"2.1.", true}, {u"10.3.1.", true}, {u"2.1", false},
                             {u"0.1.", false}, {u"1..", false},   {u"1..2.", false}};
  for (const auto& c : cases) EXPECT_EQ(IsEnumerationText(c.Text), c.Expected) << StringToUTF8(c.Text);
}

TEST(SegmentTextTests, PageLabels) {
  EXPECT_TRUE(IsPageFromPagesText(u"3/10"));
  EXPECT_FALSE(IsPageFromPagesText(u"10/3"));
  EXPECT_FALSE(IsPageFromPagesText(u"3/"));
  // One or two dashes are allowed, with the same number on both sides.
  EXPECT_TRUE(IsBorderedPageText(u"-3-"));
  EXPECT_TRUE(IsBorderedPageText(u"--3--"));
  EXPECT_FALSE(IsBorderedPageText(u"---3---"));
  EXPECT_FALSE(IsBorderedPageText(u"-3--"));
  EXPECT_FALSE(IsBorderedPageText(u"--"));
  EXPECT_TRUE(PageLabelPageCombination(u"Seite 5"));
  EXPECT_TRUE(PageLabelPageCombination(u"page 3/10"));
  EXPECT_FALSE(PageLabelPageCombination(u"Seite"));
  EXPECT_FALSE(PageLabelPageCombination(u"Kapitel 5"));
}

TEST(SegmentTextTests, DatesAndTimes) {
  // Two time parts give 2 points and a full date 3. Month and year alone, a three-digit year or a
  // fourth part give 0.
  EXPECT_EQ(DateTimeValuePoints(u"12:30", u':'), 2);
  EXPECT_EQ(DateTimeValuePoints(u"12.2020", u'.'), 0);
  EXPECT_EQ(DateTimeValuePoints(u"12.05.2020", u'.'), 3);
  EXPECT_EQ(DateTimeValuePoints(u"1.2.345", u'.'), 0);
  EXPECT_EQ(DateTimeValuePoints(u"12.05.20201", u'.'), 0);  // 11 characters
  EXPECT_EQ(DateTimeValuePoints(u"12.05.20.20", u'.'), 0);
  EXPECT_EQ(DateTimeValuePoints(u"2020", u'.'), 0);
}

TEST(SegmentTextTests, CutNextFromText) {
  UnicodeString text = u" Seite  5", part;
  // The cut ends at the first separator and removes just that one. The leading blank therefore
  // gives an empty part, and of the two blanks before the 5 one remains in the text.
  CutNextFromText(text, u' ', part);
  EXPECT_EQ(part, u"");
  EXPECT_EQ(text, u"Seite  5");
  CutNextFromText(text, u' ', part);
  EXPECT_EQ(part, u"Seite");
  // There is no slash left, so the whole rest becomes the part and the text ends up empty. A loop
  // can use that as its end.
  CutNextFromText(text, u'/', part);
  EXPECT_EQ(part, u" 5");
  EXPECT_TRUE(text.empty());
}

TEST(SegmentTextTests, TabWidthFromTheFontsSpace) {
  TPdfText text;
  text.FFontSize = 10;
  // A tab is three spaces wide. Without a font, or with one that has no space, the fixed width
  // applies: 0.27783203125 * 10 * 3 is about 8.33.
  EXPECT_DOUBLE_EQ(GetTabWidth(text), 0.27783203125 * 10 * 3);
  auto font = std::make_shared<test::TTestFontItem>();
  font->HasSpace = false;
  text.FFontInfo.FFont = font;
  EXPECT_DOUBLE_EQ(GetTabWidth(text), 0.27783203125 * 10 * 3);
  // The text shares this font object, so the change is seen without assigning the font again. The
  // width becomes 0.25 * 10 * 3 = 7.5.
  font->HasSpace = true;
  font->SpaceWidth = 0.25;
  EXPECT_DOUBLE_EQ(GetTabWidth(text), 0.25 * 10 * 3);
}

}  // namespace
}  // namespace vl
