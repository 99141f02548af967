/*
 * Pins the results of the text, character, array, GUID and path helpers that the spreadsheet code
 * builds on. Many text helpers take a number as their last argument that selects the comparison
 * mode, and the same pair of texts is run through several modes to show where they differ. The
 * other checks sit mostly at the edges: starts past the end, empty texts, null pointers, short
 * arrays and characters outside ASCII. The tests share no state, so each can be run alone.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "KV_SysExceptions.h"
#include "WbStrings.h"
#include "WbUtils.h"

using namespace vl;
using namespace vl::xls;

TEST(WbStrings, SearchesAndComparisonsByMode) {
  // Mode 4 compares the characters as they are, while modes 5 and 1 ignore case, so the same
  // search gives -1 in the first and 0 in the other two.
  EXPECT_EQ(IndexOf0(u"Sheet1!A1", u"SHEET", 4), -1);
  EXPECT_EQ(IndexOf0(u"Sheet1!A1", u"SHEET", 5), 0);
  EXPECT_EQ(IndexOf0(u"Sheet1!A1", u"SHEET", 1), 0);
  // With four arguments the last is the mode; with five a count comes before it. Here the search
  // from index 3 finds the second c at 5, while below start 3 and count 2 cover indexes 3 and 4
  // and miss it.
  EXPECT_EQ(IndexOf0(u"abcabc", u"c", 3, 4), 5);
  EXPECT_EQ(IndexOf0(u"abcabc", u"c", 3, 2, 4), -1);  // a match must begin before start + count
  EXPECT_EQ(IndexOf0(u"abc", u"", 4), -1);            // ordinal: the empty text is never found
  EXPECT_EQ(IndexOf0(u"abc", u"", 0), 0);
  EXPECT_EQ(IndexOf0(u"abc", u"a", 9, 4), -1);
  EXPECT_EQ(LastIndexOf0(u"a.b.c", u".", 4), 3);
  EXPECT_EQ(IndexOfAny0(u"a1:b2", u":!", 0), 2);
  EXPECT_EQ(IndexOf0Invariant(u"xyz", u"yz"), 1);
  EXPECT_TRUE(StartsWith(u"=SUM", u"="));
  EXPECT_TRUE(StartsWith(u"Heading 1", u"HEAD", 5));
  EXPECT_FALSE(StartsWith(u"Heading 1", u"HEAD", 4));
  EXPECT_TRUE(EndsWith(u"book.XLSX", u".xlsx", 1));
  EXPECT_FALSE(EndsWith(u"book.XLSX", u".xlsx", 0));

  EXPECT_TRUE(String_Equals(u"Normal", u"NORMAL", 5));
  EXPECT_FALSE(String_Equals(u"Normal", u"NORMAL", 4));
  EXPECT_FALSE(String_Equals(u"\u00E9", u"\u00C9", 1));  // only A to Z fold
  // A mode outside the known ones raises nothing: mode 6 calls even identical texts unequal, and
  // mode 9 below gives 0 for different ones. A 0 from String_Compare therefore means equal only
  // under a known mode.
  EXPECT_FALSE(String_Equals(u"a", u"a", 6));
  // The code of a is 97 and that of B is 66, so mode 0 puts a after B. Mode 5 ignores case and
  // puts it before.
  EXPECT_EQ(String_Compare(u"a", u"B", 0), 1);
  EXPECT_EQ(String_Compare(u"a", u"B", 5), -1);
  EXPECT_EQ(String_Compare(u"a", u"B", 9), 0);
  EXPECT_EQ(String_Compare(u"\t", u"A", 0), -56);  // one character below 32: the difference of the codes
  EXPECT_EQ(String_Compare(u"\t", u"\t", 5), 0);
  // Compares three characters from index 2 of the first text with three from index 0 of the
  // second: Abc against aBC, equal once case is ignored.
  EXPECT_EQ(String_Compare(u"xxAbc", 2, u"aBCd", 0, 3, 1), 0);
}

TEST(WbStrings, TextOperations) {
  // With false as the second argument the letters outside ASCII keep their case, here the a with
  // umlaut in both directions.
  EXPECT_EQ(String_ToUpper(u"ab\u00E4", false), u"AB\u00E4");
  EXPECT_EQ(String_ToLower(u"AB\u00C4", false), u"ab\u00C4");
  EXPECT_EQ(PadLeft(u"7", 3, u'0'), u"007");
  EXPECT_EQ(PadLeft(u"1234", 3, u'0'), u"1234");
  EXPECT_EQ(String_Replace(u"a--b--", u"--", u"+"), u"a+b+");
  EXPECT_EQ(Substring0(u"abcdef", 4), u"ef");
  // Positions count from 0. A length that runs past the end is cut to what is left, and a start
  // past the end gives an empty text instead of an error.
  EXPECT_EQ(Substring0(u"abcdef", 4, 10), u"ef");
  EXPECT_EQ(Substring0(u"abcdef", 9, 2), u"");
  // Empty parts are kept, and an empty text gives one empty part, so the result can be indexed at
  // 0 in both cases.
  EXPECT_EQ(StrSplit(u"a;;b", u';'), (std::vector<UnicodeString>{u"a", u"", u"b"}));
  EXPECT_EQ(StrSplit(u"", u';'), (std::vector<UnicodeString>{u""}));
  // Each character adds eight bits, the first one highest: A is 0x41 and B is 0x42, which gives
  // 0x4142. Characters after the eighth are ignored, so long texts with the same first eight share
  // a value.
  EXPECT_EQ(SwitchString(u"AB"), (0x41u << 8) + 0x42u);
  EXPECT_EQ(SwitchString(u"abcdefghij"), SwitchString(u"abcdefgh"));
  EXPECT_THROW(SwitchString(u"\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF\u00FF"), EIntOverflow);
  EXPECT_EQ(WbboolToStr(true), u"TRUE");
}

TEST(WbStrings, CharacterClasses) {
  EXPECT_TRUE(Char_IsLetterOrDigit(u'\u00E9'));
  EXPECT_TRUE(Char_IsLetterOrDigit(u'7'));
  EXPECT_FALSE(Char_IsLetterOrDigit(u'_'));
  // U+0663 is an Arabic-Indic digit: digits are recognised by their Unicode class, not by the
  // range 0 to 9.
  EXPECT_TRUE(Char_IsDigit(u'\u0663'));
  EXPECT_FALSE(Char_IsDigit(u'x'));
  EXPECT_TRUE(Char_IsWhitespace(u'\u00A0'));
  EXPECT_TRUE(Char_IsWhitespace(u'\u3000'));
  EXPECT_FALSE(Char_IsWhitespace(u'\u200B'));
  EXPECT_EQ(Char_ToUpperInvariant(u'\u00E9'), u'\u00C9');
  EXPECT_EQ(CharUtils::GetUniFromWin1252(0x80), 0x20ACu);
  EXPECT_EQ(CharUtils::GetUniFromWin1252(0x9F), 0x0178u);
  // Windows-1252 assigns no character to these five bytes, so they come back as the code point of
  // the same number. From 0xA0 up, as with 0xE4 below, the code page agrees with Unicode.
  for (uint8_t undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(CharUtils::GetUniFromWin1252(undefined), undefined);
  EXPECT_EQ(CharUtils::GetUniFromWin1252(0xE4), 0xE4u);

  // One type serves as both hasher and equality test. Names that differ just in case must get the
  // same hash, or the lookup would search another bucket and miss.
  std::unordered_set<UnicodeString, TOrdinalIgnoreCaseComparer, TOrdinalIgnoreCaseComparer> names;
  names.insert(u"Sheet1");
  EXPECT_EQ(names.count(u"SHEET1"), 1u);
  EXPECT_LT(StringComparer::OrdinalIgnoreCase.Compare(u"a", u"B"), 0);
}

TEST(WbUtils, UnquoteAndArrays) {
  // The cases pin what happens with uneven quotes. A text that does not start with the quote, or
  // is a single quote, stays as it is; a doubled quote inside becomes one. The closing quote is
  // not checked, so 'abc loses its last letter.
  const struct {
    const char16_t* Text;
    const char16_t* Result;
  } cases[] = {{u"'My Sheet'", u"My Sheet"}, {u"'O''Brien'", u"O'Brien"}, {u"'abc", u"ab"},
               {u"'ab'cd'", u"abcd'"},       {u"x'a'", u"x'a'"},          {u"'", u"'"},
               {u"''", u""},                 {u"", u""}};
  for (const auto& c : cases) EXPECT_EQ(WbUtils::UnQuote(c.Text, u'\''), c.Result) << StringToUTF8(c.Text);

  const TBytes ab{1, 2}, abc{0, 0, 0}, ba{2, 1};
  EXPECT_TRUE(WbUtils::CompareMem(TBytes{}, TBytes{}));
  EXPECT_EQ(WbUtils::CompareArray(nullptr, &ab), -1);
  EXPECT_EQ(WbUtils::CompareArray(static_cast<const TBytes*>(nullptr), nullptr), 0);
  // Length decides before content: two bytes sort before three although 1 is greater than 0.
  // Contents count when the lengths are equal, as in the next line, and null sorts before any
  // array.
  EXPECT_EQ(WbUtils::CompareArray(&ab, &abc), -1);
  EXPECT_EQ(WbUtils::CompareArray(&ba, &ab), 1);
  const std::vector<UnicodeString> x{u"a", u"b"}, y{u"a", u"c"};
  EXPECT_EQ(WbUtils::CompareArray(&x, &y), -1);
  EXPECT_EQ(WbUtils::CompareArray(&y, &y), 0);

  const int one = 1, other = 1;
  // The type is spelled out because two null pointers give the compiler nothing to deduce it from.
  // Two nulls are equal, and the last check compares values behind different addresses.
  EXPECT_TRUE(TDudiDurObject::EqualsObj<int>(nullptr, nullptr));
  EXPECT_FALSE(TDudiDurObject::EqualsObj<int>(&one, nullptr));
  EXPECT_TRUE(TDudiDurObject::EqualsObj(&one, &other));
}

TEST(WbUtils, IdentifiersAndRelativePaths) {
  // The fields hold leading zeros and a last byte of 0x0A, so a formatter that drops padding or
  // uses capitals would fail. The three forms differ in hyphens and braces alone.
  const TGUID guid{0x00C0FFEE, 0xABCD, 0x0012, {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01, 0x02, 0x0A}};
  EXPECT_EQ(GuidToStringD(guid), u"00c0ffee-abcd-0012-dead-beef0001020a");
  EXPECT_EQ(GuidToStringN(guid), u"00c0ffeeabcd0012deadbeef0001020a");
  EXPECT_EQ(GuidToStringB(guid), u"{00c0ffee-abcd-0012-dead-beef0001020a}");

  // Paths are relative to the folder of the base, not to the base itself. From
  // /xl/worksheets/_rels/ two steps up reach /xl/, hence ../../media/image1.png.
  const struct {
    const char16_t *Base, *Target, *Result;
  } paths[] = {{u"/xl/workbook.xml", u"/xl/worksheets/sheet1.xml", u"worksheets/sheet1.xml"},
               {u"/xl/worksheets/sheet1.xml", u"/xl/drawings/drawing1.xml", u"../drawings/drawing1.xml"},
               {u"/xl/worksheets/_rels/sheet1.xml.rels", u"/xl/media/image1.png", u"../../media/image1.png"},
               {u"/[Content_Types].xml", u"/docProps/app.xml", u"docProps/app.xml"}};
  for (const auto& p : paths)
    EXPECT_EQ(TUri::MakeRelativeUri(TUri(p.Base, TUriKind::Absolute), TUri(p.Target, TUriKind::Absolute)).ToString(),
              p.Result);
  EXPECT_TRUE(TUri().IsEmpty());
}
