/*
 * Pins the behaviour of the basic string, set, format, number and stream classes, mostly with
 * tables of input and expected result. The cases sit at the edges: broken UTF-8, the top bit of a
 * one-byte set, the switch to exponents, reads beyond the end. The tests share no objects, and the
 * one that writes a file removes it before and after.
 */
#include <gtest/gtest.h>

#include "KV_Classes.h"
#include "UserMemoryStream.h"
#include "KV_Set.h"
#include "KV_Strings.h"
#include "KV_SysUtils.h"
#include "TestSupport.h"

using namespace vl;

TEST(Strings, Utf8RoundTripKeepsSurrogatesAndReplacesBrokenBytes) {
  const std::string text = "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";  // A ä € 😀
  const UnicodeString wide = UTF8ToString(text);
  // U+1F600 needs two units: less 0x10000 it is 0xF600, whose upper ten bits 0x3D give 0xD83D and
  // whose lower ten bits 0x200 give 0xDE00.
  EXPECT_EQ(wide, (UnicodeString{u'A', 0xE4, 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(StringToUTF8(wide), text);
  EXPECT_EQ(UTF8ToString("a\xC3"), (UnicodeString{u'a', 0xFFFD}));
  // C0 80 is an overlong form of the null character. It must not decode to one; both bytes are
  // replaced singly.
  EXPECT_EQ(UTF8ToString("\xC0\x80"), (UnicodeString{0xFFFD, 0xFFFD}));
}

TEST(Strings, Utf8ReplacesLoneSurrogatesAndAppendsAfterExistingBytes) {
  // EF BF BD is U+FFFD, the replacement for half a pair. In the third case the first 0xD83D is
  // followed by a letter and replaced, while the second one has its partner and becomes four
  // bytes.
  const struct {
    UnicodeString wide;
    std::string utf8;
  } cases[] = {
      {UnicodeString{0xD83D}, "\xEF\xBF\xBD"},
      {UnicodeString{0xDE00, u'a'}, "\xEF\xBF\xBD" "a"},
      {UnicodeString{0xD83D, u'a', 0xD83D, 0xDE00}, "\xEF\xBF\xBD" "a\xF0\x9F\x98\x80"},
      {UnicodeString{0x7F, 0x80, 0x7FF, 0x800, 0xFFFF}, "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      // ASCII taken four units at a time: a unit with a high byte but an ASCII low byte is no ASCII.
      {u"abcdefghi", "abcdefghi"},
      {u"abcde\u0141fghijklm\u00E9", "abcde\xC5\x81" "fghijklm\xC3\xA9"},
      {u"abc\u0100", "abc\xC4\x80"},
      // ASCII after other characters is taken the fast way again.
      {u"\u00E9\u00E9abcdefgh\u00E9" u"ab\U0001F600" u"abcde",
       "\xC3\xA9\xC3\xA9" "abcdefgh\xC3\xA9" "ab\xF0\x9F\x98\x80" "abcde"},
  };
  for (const auto& c : cases) {
    // The leading x shows that the function appends and doesn't overwrite what the caller has
    // already collected.
    std::string out = "x";
    AppendUTF8(out, c.wide);
    EXPECT_EQ(out, "x" + c.utf8);
    EXPECT_EQ(StringToUTF8(c.wide), c.utf8);
  }
}

TEST(Strings, Win1252MapsTheHighControlRange) {
  EXPECT_EQ(Win1252ToString("\x80\x9F\xE4"), (UnicodeString{0x20AC, 0x0178, 0xE4}));
  // A character that Windows-1252 lacks becomes a question mark.
  EXPECT_EQ(StringToWin1252(UnicodeString{0x20AC, 0xE4, 0x4E00}), "\x80\xE4?");
}

enum class TColour { cRed, cGreen, cBlue, cViolet = 7 };  // violet: the top bit of a one-byte set

template <typename TColours>
void ExpectSetOperations() {
  TColours s{TColour::cRed};
  s.Include(TColour::cBlue).Include(TColour::cViolet);
  EXPECT_TRUE(s.Contains(TColour::cBlue));
  EXPECT_FALSE(s.Contains(TColour::cGreen));
  // Red, blue and violet are the bits 0, 2 and 7: 1 + 4 + 128 = 133, or 0x85.
  EXPECT_EQ(s.Bits(), 0x85u);
  EXPECT_EQ(s - (TColours{TColour::cRed, TColour::cViolet}), TColours{TColour::cBlue});
  // Exclude changes the set it is called on, so it works on a copy; the checks below still need s
  // with its three colours.
  EXPECT_EQ(TColours(s).Exclude(TColour::cRed), (TColours{TColour::cBlue, TColour::cViolet}));
  TColours rest = s;
  rest -= TColours{TColour::cBlue};
  EXPECT_EQ(rest, (TColours{TColour::cRed, TColour::cViolet}));
  EXPECT_TRUE(TColours{TColour::cRed}.SubsetOf(s));
  EXPECT_FALSE(TColours{TColour::cGreen}.SubsetOf(s));
  EXPECT_TRUE((s * TColours{TColour::cGreen}).Empty());
}

TEST(Set, IncludeExcludeAndOperators) {
  ExpectSetOperations<TSet<TColour>>();
  static_assert(sizeof(TSet<TColour, uint8_t>) == 1);
  ExpectSetOperations<TSet<TColour, uint8_t>>();
}

TEST(Format, DirectivesWidthsPrecisionsAndIndexes) {
  // Indexes count from 0, a star takes the width from the arguments before the value, hex digits
  // are upper case, and %f without a precision gives two decimals.
  struct Case {
    UnicodeString got, want;
  } cases[] = {
      {Format(u"%s=%d", {u"x", 42}), u"x=42"},
      {Format(u"%5d|%-5d|", {7, 7}), u"    7|7    |"},
      {Format(u"%.3d", {7}), u"007"},
      {Format(u"%x", {255}), u"FF"},
      {Format(u"%.4x", {255}), u"00FF"},
      {Format(u"%1:s %0:s", {u"a", u"b"}), u"b a"},
      {Format(u"%.2f", {3.14159}), u"3.14"},
      {Format(u"%f", {2.0}), u"2.00"},
      {Format(u"%n", {1234567.5}), u"1,234,567.50"},
      {Format(u"%g", {0.1}), u"0.1"},
      {Format(u"%e", {1234.5}), u"1.23450000000000E+003"},
      {Format(u"%*d", {4, 1}), u"   1"},
      {Format(u"100%%", {}), u"100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringToUTF8(c.got), StringToUTF8(c.want));
  // A value of the wrong type and a missing argument both throw instead of leaving a gap in the
  // text.
  EXPECT_THROW(Format(u"%d", {u"x"}), EConvertError);
  EXPECT_THROW(Format(u"%s %s", {u"x"}), EConvertError);
}

TEST(Numbers, FloatToStrIsShortestGeneralAndLocaleFree) {
  test::ScopedCommaLocale locale;  // the results must not depend on it
  // At most 15 significant digits are written: 1e14 still fits as a plain number, 1e15 needs 16
  // and gets an exponent.
  struct Case {
    double v;
    const char16_t* want;
  } cases[] = {{0.1, u"0.1"},       {1.0, u"1"},         {-2.5, u"-2.5"},   {1e20, u"1E20"},
               {123.456, u"123.456"}, {0.0001, u"0.0001"}, {1e-5, u"1E-5"}, {1.0 / 3, u"0.333333333333333"},
               {1e14, u"100000000000000"}, {1e15, u"1E15"}, {0.0, u"0"}};
  for (const auto& c : cases) EXPECT_EQ(StringToUTF8(FloatToStr(c.v)), StringToUTF8(c.want)) << c.v;
  double v = 0;
  EXPECT_TRUE(TryStrToFloat(u" 1.5e3 ", v));
  EXPECT_EQ(v, 1500);
  EXPECT_FALSE(TryStrToFloat(u"1,5", v));
}

TEST(Numbers, IntegerText) {
  EXPECT_EQ(StrToInt64(u"-12"), -12);
  EXPECT_EQ(StrToInt64(u"$ff"), 255);
  // The number is too large for 32 bits, so the default comes back and not a cut-off value.
  EXPECT_EQ(StrToIntDef(u"99999999999", 5), 5);
  EXPECT_EQ(StrToInt64Def(u"12x", -1), -1);
  EXPECT_EQ(StrToIntDef(u"\u0131", -1), -1);  // its low byte would read as a digit
  EXPECT_EQ(IntToHex(0xAB, 4), u"00AB");
}

TEST(Streams, MemoryStreamReadWriteSeek) {
  TMemoryStream m;
  m.WriteString("hello");
  m.SetPosition(1);
  char buf[3];
  m.ReadBuffer(buf, 3);
  EXPECT_EQ(std::string(buf, 3), "ell");
  // The read before ended at position 4, with one byte left. ReadBuffer needs the full count and
  // throws.
  EXPECT_THROW(m.ReadBuffer(buf, 3), EReadError);
  m.Seek(-1, TSeekOrigin::soEnd);
  m.WriteString("!!");
  // Writing at position 4 replaces the "o" and extends the stream by one byte.
  EXPECT_EQ(m.Data(), "hell!!");
  m.SetSize(2);
  // The position was 6 and is pulled back to the new end.
  EXPECT_EQ(m.GetPosition(), 2);
}

TEST(Streams, FileStreamCreateNewIsExclusiveAndOpenDoesNotCreate) {
  const std::string dir = testing::TempDir();
  const UnicodeString name = UTF8ToString(dir + "vellicor_stream_test.bin");
  // A file left by an earlier run would make the open below succeed.
  std::remove(StringToUTF8(name).c_str());
  EXPECT_THROW(TFileStream(name, TFileMode::fmOpenRead), EFOpenError);
  {
    TFileStream f(name, TFileMode::fmCreateNew);
    f.WriteString("abc");
    EXPECT_EQ(f.GetSize(), 3);
  }
  EXPECT_THROW(TFileStream(name, TFileMode::fmCreateNew), EFCreateError);
  EXPECT_EQ(ReadFileBytes(name), "abc");
  std::remove(StringToUTF8(name).c_str());
}

TEST(UserMemoryStream, ReadsTheMemoryAndWritesNothing) {
  const char memory[] = "abcdef";
  vl::TUserMemoryStream stream(memory, 6);
  char buffer[8] = {};
  EXPECT_EQ(stream.Write("xyz", 3), 0);
  EXPECT_EQ(stream.Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  // Two of the six bytes are left, so Read returns 2 though 8 were asked for.
  EXPECT_EQ(stream.Read(buffer, 8), 2);
  // Seeks beyond either end stop there: at 0 here, at 6 below.
  EXPECT_EQ(stream.Seek(-10, vl::TSeekOrigin::soEnd), 0);
  EXPECT_EQ(stream.Seek(100, vl::TSeekOrigin::soCurrent), 6);
  EXPECT_EQ(stream.GetSize(), 6);
  EXPECT_EQ(std::string(memory), "abcdef");
}
