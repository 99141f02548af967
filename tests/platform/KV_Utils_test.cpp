#include <gtest/gtest.h>

#include "KV_Utils.h"
#include "RawByteStringList.h"
#include "TimeZoneGuard.h"

using namespace vl;

TEST(KVUtils, HexRoundTripAndOddOrInvalidDigits) {
  EXPECT_EQ(EncodeBinToHex(std::string("\x00\xAB\x7F", 3)), "00AB7F");
  EXPECT_EQ(EncodeBinToHexStr("\xFF"), u"FF");
  EXPECT_EQ(DecodeHexToBin("00ab7f"), std::string("\x00\xAB\x7F", 3));
  EXPECT_EQ(DecodeHexToBin("ABC"), "\xAB");
  EXPECT_EQ(DecodeHexToBin("<>"), "");
  EXPECT_EQ(DecodeHexToBin("G1"), "\x01");
  EXPECT_EQ(DecodeHexStrToBin(u"\u0141F"), "\xAF");  // only the low byte (0x41, "A") counts
}

TEST(KVUtils, IntegerByteStrings) {
  EXPECT_EQ(IntToRawByteString(INT32_MIN), "-2147483648");
  EXPECT_EQ(IntToRawByteString(0), "0");
  EXPECT_EQ(LWToBEString(1), std::string("\0\0\0\x01", 4));
  EXPECT_EQ(LWToLEString(1), std::string("\x01\0\0\0", 4));
  EXPECT_EQ(LWToBEString(0x12345678), "\x12\x34\x56\x78");
  EXPECT_EQ(SwapEndian(uint32_t{1}), 16777216u);
  EXPECT_EQ(SwapEndian(uint16_t{1}), 256);
}

TEST(KVUtils, BlanksAndComparison) {
  EXPECT_EQ(RemoveWhiteSpace(u" a\tb c\n"), u"a\tbc\n");
  EXPECT_EQ(RemoveWhiteSpaceRawByteString(" x y "), "xy");
  EXPECT_LT(CompareRawByteString("a", "b"), 0);
  EXPECT_EQ(CompareRawByteString("ab", "ab"), 0);
  EXPECT_GT(CompareRawByteString("a", "A"), 0);
  // 0x80 widens to the euro sign (U+20AC), above 0xE4 (U+00E4).
  EXPECT_GT(CompareRawByteString("\x80", "\xE4"), 0);
}

TEST(KVUtils, LocalDateTimeTextCarriesWholeHoursOfTheZone) {
  TDateTime date = 0, time = 0;
  ASSERT_TRUE(TryEncodeDate(2024, 1, 15, date));
  ASSERT_TRUE(TryEncodeTime(12, 0, 0, 0, time));
  struct Case {
    const char* zone;
    const char16_t* want;
  } cases[] = {
      {"UTC", u"2024-01-15 12:00:00"},
      {"EST5", u"2024-01-15 07:00:00 UTC-5h"},
      {"Asia/Kolkata", u"2024-01-15 17:30:00 UTC+5h"},
  };
  for (const Case& c : cases) {
    TimeZoneGuard zone(c.zone);
    EXPECT_EQ(UtcDateTimeToLocalDateTimeStr(date + time), c.want) << c.zone;
  }
  EXPECT_EQ(UtcDateTimeToLocalDateTimeStr(0), u"--");
}

TEST(RawByteStringList, KeepsBinaryEntriesOrderAndObjects) {
  TRawByteStringList list;
  int tag = 0;
  EXPECT_EQ(list.Add(std::string("\x00\xFF", 2)), 0);
  EXPECT_EQ(list.AddObject("", &tag), 1);
  list.Add(std::string("\x00\xFF", 2));
  EXPECT_EQ(list.GetItem(0), std::string("\x00\xFF", 2));
  EXPECT_EQ(list.GetItem(1), "");
  EXPECT_EQ(list.GetObject(1), &tag);
  EXPECT_EQ(list.GetObject(0), nullptr);

  TRawByteStringList copy;
  copy.Add("old");
  copy.Assign(list);
  ASSERT_EQ(copy.GetCount(), 3);
  EXPECT_EQ(copy.GetItem(2), std::string("\x00\xFF", 2));
  EXPECT_EQ(copy.GetObject(1), &tag);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_THROW(list.GetItem(0), std::out_of_range);
}
