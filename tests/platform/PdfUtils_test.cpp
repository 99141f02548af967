#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <unordered_map>

#include "KV_Classes.h"
#include "PdfFontEncode.h"
#include "PdfUtils.h"
#include "TimeZoneGuard.h"

using namespace vl;

namespace {

TDateTime Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  TDateTime date = 0, time = 0;
  EXPECT_TRUE(TryEncodeDate(y, mo, d, date));
  EXPECT_TRUE(TryEncodeTime(h, mi, s, 0, time));
  return date + time;
}

constexpr double HalfMilliSecond = 0.5 / MSecsPerDay;
constexpr double FewSeconds = 5.0 / 86400.0;

}  // namespace

TEST(PdfDates, DateUTCToPdfStringWritesLocalTimeAndZone) {
  struct Case {
    const char* zone;
    TDateTime utc;
    const char16_t* want;
  } cases[] = {
      {"UTC", Utc(2024, 1, 15, 12, 34, 56), u"D:20240115123456Z"},
      {"Asia/Kolkata", Utc(2024, 1, 15, 12, 34, 56), u"D:20240115180456+05'30'"},
      {"America/Los_Angeles", Utc(2024, 1, 15, 2, 0, 5), u"D:20240114180005-08'00'"},
      {"America/Los_Angeles", Utc(2024, 7, 1, 12, 0, 0), u"D:20240701050000-07'00'"},
      {"UTC", Utc(987, 3, 4), u"D:09870304000000Z"},
  };
  for (const Case& c : cases) {
    TimeZoneGuard zone(c.zone);
    EXPECT_EQ(DateUTCToPdfString(c.utc), c.want) << c.zone;
  }
}

TEST(PdfDates, PdfStringToDateUTCAppliesTheOffsetOfTheText) {
  TimeZoneGuard zone("America/Los_Angeles");  // must not matter when the text names its zone
  struct Case {
    const char16_t* text;
    TDateTime want;
  } cases[] = {
      {u"D:20240115123456+02'00'", Utc(2024, 1, 15, 10, 34, 56)},
      {u"D:20240115123456+05'30'", Utc(2024, 1, 15, 7, 4, 56)},   // 23 characters: minutes apply
      {u"D:20240115123456+05'30", Utc(2024, 1, 15, 7, 34, 56)},   // 22 characters: minutes ignored
      {u"D:20240115123456-08'00'", Utc(2024, 1, 15, 20, 34, 56)},
      {u"D:20240115123456Z", Utc(2024, 1, 15, 12, 34, 56)},
      {u"d:20240115123456Z00'00'", Utc(2024, 1, 15, 12, 34, 56)},
      {u"D:20240115129956Z", Utc(2024, 1, 15)},  // bad minutes: midnight stays
  };
  for (const Case& c : cases) EXPECT_NEAR(PdfStringToDateUTC(c.text), c.want, HalfMilliSecond) << StringToUTF8(c.text);
}

TEST(PdfDates, PdfStringToDateUTCReadsPartialDatesAsLocalTime) {
  {
    TimeZoneGuard zone("Asia/Kolkata");
    EXPECT_NEAR(PdfStringToDateUTC(u"20240115"), Utc(2024, 1, 14, 18, 30), HalfMilliSecond);
    const TDateTime utc = Utc(2023, 11, 5, 6, 7, 8);
    EXPECT_NEAR(PdfStringToDateUTC(DateUTCToPdfString(utc)), utc, HalfMilliSecond);
  }
  TimeZoneGuard zone("America/Los_Angeles");
  EXPECT_NEAR(PdfStringToDateUTC(u"D:2024"), Utc(2024, 1, 1, 8), HalfMilliSecond);
  EXPECT_NEAR(PdfStringToDateUTC(u"D:20240701"), Utc(2024, 7, 1, 7), HalfMilliSecond);  // summer time
}

TEST(PdfDates, PdfStringToDateUTCFallsBackToNow) {
  TimeZoneGuard zone("Asia/Kolkata");
  for (const char16_t* text : {u"", u"5", u"X:2024", u"D:", u"D:20241315", u"D:2024x1", u"D:2024\u01311"})
    EXPECT_NEAR(PdfStringToDateUTC(text), NowUTC(), FewSeconds) << StringToUTF8(text);
  // A date that cannot be formed gives today at local midnight.
  const TDateTime local_midnight = static_cast<double>(static_cast<int64_t>(Now()));
  EXPECT_NEAR(PdfStringToDateUTC(u"D:20240230"), local_midnight - 5.5 / 24, HalfMilliSecond);
}

TEST(PdfNames, EscapesDelimitersAndNumberSignsExceptForPdf11) {
  EXPECT_EQ(EncodePdfName(u"A B", 1, 7), u"A#20B");
  EXPECT_EQ(EncodePdfName(u"A B", 1, 1), u"A B");
  EXPECT_EQ(EncodePdfName(u"A#B", 1, 7), u"A#23B");
  EXPECT_EQ(EncodePdfName(u"A#B", 1, 1), u"A#B");
  EXPECT_EQ(EncodePdfName(u"A#B C", 2, 0), u"A#23B#20C");
  EXPECT_EQ(FormatName(UnicodeString(u"\0\t\n\f\r ()/<>[]{}%#\u00E9", 18)),
            u"#00#09#0A#0C#0D#20#28#29#2F#3C#3E#5B#5D#7B#7D#25#23\u00E9");
  EXPECT_EQ(RemoveSlash(u"/Type"), u"Type");
  EXPECT_EQ(RemoveSlash(u"Type"), u"Type");
  EXPECT_EQ(RemoveSlash(u""), u"");
}

TEST(PdfTextStrings, DecodeByByteOrderMark) {
  struct Case {
    std::string bytes;
    UnicodeString want;
  } cases[] = {
      {std::string("\xFE\xFF\x00\x41\x00\x42", 6), u"AB"},
      {std::string("\xFE\xFF\x00\x41\x00", 5), UnicodeString(u"A\0", 2)},
      {std::string("\xFF\xFE\x41\x00\xAC\x20", 6), u"A\u20AC"},
      {"\x80\xE4", u"\u20AC\u00E4"},  // no mark: Windows-1252
      {"\xFE", u"\u00FE"},
      {"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodePdfUnicodeString(c.bytes), c.want);
  const UnicodeString text = u"a\u20AC\U0001F600";
  EXPECT_EQ(EncodePdfUnicodeString(u"A\u20AC"), std::string("\xFE\xFF\x00\x41\x20\xAC", 6));
  EXPECT_EQ(DecodePdfUnicodeString(EncodePdfUnicodeString(text)), text);
}

TEST(PdfTextStrings, PdfDocEncodingOfSingleCharacters) {
  struct Case {
    char16_t character;
    bool found;
    uint8_t byte;
  } cases[] = {
      {u'A', true, 0x41}, {u'\n', true, 0x0A}, {0x00E9, true, 0xE9}, {0x20AC, true, 0xA0},
      {0x2019, true, 0x90}, {0x2022, true, 0x80}, {0xFB02, true, 0x94}, {0x02C6, true, 0x1A},
      {0x00A0, false, 0}, {0x00AD, false, 0}, {0x007F, false, 0}, {0x0007, false, 0}, {0x4E00, false, 0},
  };
  for (const Case& c : cases) {
    uint8_t byte = 0;
    EXPECT_EQ(UnicodeToPdfDocEncoding(c.character, byte), c.found) << int(c.character);
    if (c.found) {
      EXPECT_EQ(byte, c.byte) << int(c.character);
    }
  }
}

TEST(PdfLiteralStrings, WinAnsiDecodeEscapes) {
  struct Case {
    std::string body, want;
  } cases[] = {
      {"a\\101b", "aAb"},
      {"a\\\\b", "a\\b"},
      {"a\\\nb", "ab"},
      {"a\\\r\nb", "ab"},
      {"a\\\rb", "ab"},
      {"a\\\r", "a"},
      {"\\(", "("},
      {"\\)x\\(", ")x("},
      {"\\b\\f\\n\\r\\t", "\b\f\n\r\t"},
      {"\\0053", "\x05" "3"},  // at most three digits
      {"\\18", "\x01" "8"},    // only octal digits belong to the escape
      {"\\9", "9"},
      {"\\400", std::string(1, '\0')},  // the low 8 bits
      {"a\\q", "aq"},
      {std::string("a\\\x01" "b"), "ab"},
      {"a\\\xFF" "b", "ab"},
      {"a\\", "a"},
      // An end of line, CR or CR LF, reads as LF with or without escapes around it.
      {"\\n\r\nz\r", "\n\nz\n"},
      {"x\ry\r\nz", "x\ny\nz"},
  };
  for (const Case& c : cases) EXPECT_EQ(WinAnsiDecode(c.body), c.want) << c.body;
}

TEST(PdfLiteralStrings, OctalToDecimalReadsDecimalDigitsAsOctal) {
  EXPECT_EQ(OctalToDecimal(101), 65);
  EXPECT_EQ(OctalToDecimal(7), 7);
  EXPECT_EQ(OctalToDecimal(377), 255);
  EXPECT_EQ(OctalToDecimal(777), 255);  // 511 kept to 8 bits
  EXPECT_EQ(OctalToDecimal(89), 73);
}

TEST(PdfLiteralStrings, EncodeTextRoundTripsThroughWinAnsiDecode) {
  EXPECT_EQ(EncodeText("\x07"), "\\007");
  EXPECT_EQ(EncodeText("\xE9"), "\\351");
  EXPECT_EQ(EncodeText("(a)\\\x7F\x1F\n"), "\\(a\\)\\\\\x7F\\037\\n");
  EXPECT_EQ(EncodeTextStr("\xFF"), u"\\377");
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(WinAnsiDecode(EncodeText(all)), all);
}

TEST(PdfLiteralStrings, EncodePsTextNarrowsThroughWindows1252) {
  EXPECT_EQ(EncodePsText(u"(\u20AC)\u0001\t\\"), "\\(\x80\\)\\001\\t\\\\");
  EXPECT_EQ(EncodePsText(u"\u4E00\u00E9"), "?\xE9");
}

namespace {

std::string RandomBytes(size_t size, unsigned seed, char alphabet) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> dist(0, alphabet - 'a');
  std::string s(size, 'a');
  for (char& c : s) c = static_cast<char>('a' + dist(gen));
  return s;
}

}  // namespace

TEST(PdfStreamSearch, BruteSearchFindsAcrossTheBlockBoundary) {
  std::string data(200000, 'x');
  data.replace(65530, 9, "startxref");
  TMemoryStream stream(data);
  EXPECT_EQ(BruteSearch(stream, "startxref"), 65530);
  EXPECT_EQ(stream.GetPosition(), 65530);
  stream.SetPosition(65531);
  EXPECT_EQ(BruteSearch(stream, "startxref"), -1);
  EXPECT_EQ(stream.GetPosition(), stream.GetSize());

  TMemoryStream small("%PDF-1.4 %PDF");
  EXPECT_EQ(BruteSearch(small, "%PDF"), 0);
  small.SetPosition(small.GetSize());
  EXPECT_EQ(BruteSearchReverse(small, "%PDF"), 9);
  small.SetPosition(8);
  EXPECT_EQ(BruteSearchReverse(small, "%PDF"), 0);
  EXPECT_EQ(small.GetPosition(), 0);
  small.SetPosition(0);
  EXPECT_EQ(BruteSearch(small, std::string(65537, 'x')), -1);
  EXPECT_EQ(BruteSearch(small, ""), -1);
  TMemoryStream empty;
  EXPECT_EQ(BruteSearch(empty, "a"), -1);
  EXPECT_EQ(BruteSearchReverse(empty, "a"), -1);
}

TEST(PdfStreamSearch, LongPeriodicPatterns) {
  TMemoryStream stream(std::string(100000, 'a') + "b");
  EXPECT_EQ(BruteSearch(stream, std::string(65536, 'a')), 0);
  stream.SetPosition(1);
  EXPECT_EQ(BruteSearch(stream, std::string(30000, 'a') + "b"), 70000);
  stream.SetPosition(stream.GetSize());
  EXPECT_EQ(BruteSearchReverse(stream, std::string(300, 'a')), 99700);
}

TEST(PdfStreamSearch, BothSearchesAgreeWithPlainFind) {
  // Small alphabets give many near matches, which exercise the shift tables.
  const std::string data = RandomBytes(140000, 7, 'c');
  std::mt19937 gen(11);
  std::uniform_int_distribution<size_t> start(0, data.size());
  for (const char* pattern : {"a", "ab", "abab", "aaaa", "cabbac", "bcbcbcbc", "abcabcaab"}) {
    for (int round = 0; round < 6; ++round) {
      const size_t from = start(gen);
      TMemoryStream stream(data);
      stream.SetPosition(static_cast<int64_t>(from));
      const size_t fwd = data.find(pattern, from);
      EXPECT_EQ(BruteSearch(stream, pattern), fwd == std::string::npos ? -1 : int64_t(fwd)) << pattern << " from " << from;

      const size_t m = std::strlen(pattern);
      const size_t last = std::min(from, data.size() - 1);
      const size_t back = last + 1 >= m ? data.rfind(pattern, last + 1 - m) : std::string::npos;
      stream.SetPosition(static_cast<int64_t>(from));
      EXPECT_EQ(BruteSearchReverse(stream, pattern), back == std::string::npos ? -1 : int64_t(back)) << pattern << " back from " << from;
    }
  }
}

TEST(PdfLines, DeHyphenateLines) {
  struct Case {
    UnicodeString first, second;
    bool joined;
    UnicodeString first_after, second_after;
  } cases[] = {
      {u"Kinder-", u"Garten", true, u"Kinder", u"garten"},
      {u"Bau\u00AD", u"\u00C4rger", true, u"Bau", u"\u00E4rger"},
      {u"x\u2010", u"\u0416", true, u"x", u"\u0436"},
      {u"Kinder", u"Garten", false, u"Kinder", u"Garten"},
      {u"-", u"", false, u"-", u""},
      {u"", u"A", false, u"", u"A"},
  };
  for (Case& c : cases) {
    EXPECT_EQ(DeHyphenateLines(c.first, c.second), c.joined);
    EXPECT_EQ(c.first, c.first_after);
    EXPECT_EQ(c.second, c.second_after);
  }
}

TEST(PdfLines, LineEndHyphenationGoesOnInLowerCaseAndIsNoSuspendedCompound) {
  const struct {
    const char16_t *first, *second;
    bool hyphenated;
  } cases[] = {
      {u"pre-", u"liminary", true},          {u"Stra\u00DFen\u00AD", u"bahn", true},
      {u"\u0434\u043E\u2010", u"\u043C\u0430", true},  // Cyrillic, hyphen U+2010
      {u"pre-", u"and post-war", false},     {u"Ein-", u"und Ausgang", false},
      {u"Anglo-", u"Saxon", false},          {u"1990-", u"ies", false},
      {u"x", u"y", false},                   {u"-", u"y", false},
      {u"well-", u"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLineEndHyphenation(c.first, c.second), c.hyphenated) << StringToUTF8(c.first);
}

TEST(PdfCaseInsensitiveComparer, EqualityHashAndUseAsHashKey) {
  EXPECT_TRUE(TCaseInsensitiveComparer::Equals(u".docx", u".DOCX"));
  EXPECT_EQ(TCaseInsensitiveComparer::GetHashCode(u".docx"), TCaseInsensitiveComparer::GetHashCode(u".DocX"));
  EXPECT_FALSE(TCaseInsensitiveComparer::Equals(u"", u".doc"));
  EXPECT_TRUE(TCaseInsensitiveComparer::Equals(u"", u""));
  EXPECT_EQ(TCaseInsensitiveComparer::GetHashCode(u""), 0);
  std::unordered_map<UnicodeString, int, TCaseInsensitiveComparer, TCaseInsensitiveComparer> map;
  map[u".PDF"] = 1;
  EXPECT_EQ(map.count(u".pdf"), 1u);
  // Published check values of the hash.
  EXPECT_EQ(BobJenkinsHash("", 0, 0), 0xDEADBEEFu);
  EXPECT_EQ(BobJenkinsHash("Four score and seven years ago", 30, 0), 0x17770551u);
  EXPECT_EQ(BobJenkinsHash("Four score and seven years ago", 30, 1), 0xCD628161u);
}
