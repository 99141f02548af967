/*
 * Pins the exact texts and numbers that the conversion, rounding, comparison and date-pattern
 * helpers give. Most tests are plain tables of input against expected result, so a changed digit
 * or separator shows up directly. One test instead feeds random doubles through the roundtrip text
 * and parses them back, using the digit counter in the unnamed namespace as a second check. The
 * tests share no state, and cultures are built afresh from the invariant one in each test that
 * needs them.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "KV_SysExceptions.h"
#include "WbConvert.h"
#include "WbUtils.h"

using namespace vl;
using namespace vl::xls;

namespace {

TRegionalSettings CommaCulture() {
  TRegionalSettings comma = TRegionalSettings::InvariantCulture();
  comma.DecimalSeparator = u",";
  comma.ThousandSeparator = u".";
  return comma;
}

// Counts from the first nonzero digit and ignores the exponent. With a decimal point, trailing
// zeros are dropped: "0.0015" gives the digits 00015 and the count 2. Without one they count, so
// "100" gives 3. Zero has no nonzero digit and counts as 1.
int SignificantDigits(const std::string& text) {
  const std::string mantissa = text.substr(0, text.find('E'));
  std::string digits;
  for (char c : mantissa)
    if (c >= '0' && c <= '9') digits += c;
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 1;
  const size_t last = digits.find_last_not_of('0');
  return static_cast<int>(mantissa.find('.') == std::string::npos ? digits.size() - first : last - first + 1);
}

}  // namespace

TEST(WbConvert, NumberTextsForPackages) {
  const TRegionalSettings invariant = TRegionalSettings::InvariantCulture();
  // Fifteen digits are used where they read back exactly, otherwise 17: 0.1 stays short, while 0.1
  // + 0.2 needs 0.30000000000000004. The rows also fix the switch to an exponent: 99999999999999
  // is written out but 1e14 is not, and 0.001 becomes 1E-03 while 0.0015 stays plain.
  const struct {
    double Value;
    const char16_t* Text;
  } cases[] = {{0.1, u"0.1"},          {1e14, u"1E+14"},          {0.001, u"1E-03"},
               {0.0, u"0"},            {0.1 + 0.2, u"0.30000000000000004"},
               {-2.5e-7, u"-2.5E-07"}, {123456789012345.0, u"1.23456789012345E+14"},
               {1e300, u"1E+300"},     {99999999999999.0, u"99999999999999"},
               {0.0015, u"0.0015"},    {1.0 / 3, u"0.33333333333333331"},
               {5e-324, u"4.94065645841247E-324"}, {1e14 + 0.015625, u"1.0000000000000002E+14"}};
  for (const auto& c : cases) EXPECT_EQ(Convert::ToStringRoundtrip(invariant, c.Value), c.Text) << c.Value;
  // The ordinary text stops at 15 digits, so the rounding error of 0.1 + 0.2 disappears here.
  EXPECT_EQ(Convert::ToString(0.1 + 0.2, invariant), u"0.3");
  EXPECT_EQ(Convert::ToString(1.0 / 3, invariant), u"0.333333333333333");
  EXPECT_EQ(Convert::ToString(2.5, CommaCulture()), u"2,5");
  EXPECT_EQ(Convert::ToString(std::numeric_limits<double>::infinity(), invariant), u"Infinity");
  EXPECT_EQ(Convert::ToString(int64_t{-42}), u"-42");
}

TEST(WbConvert, RoundtripTextsReadBackExactlyForAllExponents) {
  const TRegionalSettings invariant = TRegionalSettings::InvariantCulture();
  const TRegionalSettings comma = CommaCulture();
  std::mt19937_64 random(20240517);
  int failures = 0;
  for (int i = 0; i < 100000 && failures < 5; ++i) {
    double value = 0;
    // Random bit patterns reach very small and very large exponents alike, which a uniform range
    // of values would not. Patterns that form an infinity or NaN are skipped below.
    const uint64_t bits = random();
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string text = StringToUTF8(Convert::ToStringRoundtrip(invariant, value));
    double back = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), back);
    // The parse must also consume the whole text, as from_chars would otherwise accept a valid
    // number followed by stray characters.
    const bool exact = read.ec == std::errc() && read.ptr == text.data() + text.size() && back == value &&
                       SignificantDigits(text) <= 17;
    if (!exact) ADD_FAILURE() << ++failures << ": " << text;
    if (i % 100 == 0) {
      const UnicodeString local = Convert::ToStringRoundtrip(comma, value);
      EXPECT_EQ(local.find(u'.'), UnicodeString::npos) << StringToUTF8(local);
      EXPECT_EQ(text.find(','), std::string::npos) << text;
      // Swapping the comma back must give the invariant text, so the culture may change the
      // decimal separator and nothing else.
      UnicodeString same(local);
      std::replace(same.begin(), same.end(), u',', u'.');
      EXPECT_EQ(StringToUTF8(same), text);
    }
  }
}

TEST(WbConvert, IntegersFromDoublesAndTexts) {
  // Halves go to the even neighbour, and the range is checked after rounding: -2147483648.4 still
  // fits, 2147483647.6 becomes 2147483648 and raises.
  EXPECT_EQ(Convert::ToInt32(2.5), 2);
  EXPECT_EQ(Convert::ToInt32(3.5), 4);
  EXPECT_EQ(Convert::ToInt32(-2147483648.4), INT32_MIN);
  EXPECT_THROW(Convert::ToInt32(2147483647.6), ERangeError);
  EXPECT_THROW(Convert::ToInt32(NAN), ERangeError);
  EXPECT_EQ(Convert::ToInt32(u" -17 "), -17);
  EXPECT_EQ(Convert::ToInt64(u"+9223372036854775807"), INT64_MAX);
  for (const char16_t* bad : {u"", u"1x", u"2147483648", u"1 2", u"--1", u"\u0661"})
    EXPECT_THROW(Convert::ToInt32(bad), EConvertError) << StringToUTF8(bad);
  int64_t big = 0;
  EXPECT_TRUE(WbMisc::TryParse(u"2147483648", big));
  // The preset 9 shows that a failed parse leaves the output alone.
  int32_t small = 9;
  EXPECT_FALSE(TryParse(u"2147483648", small));
  EXPECT_EQ(small, 9);
  EXPECT_EQ(WbMisc::DecimalFromOACurrency(123456), 12.3456);
  EXPECT_TRUE(Convert::IsInfinity(-HUGE_VAL));
  EXPECT_FALSE(Convert::IsInfinity(NAN));
}

TEST(WbConvert, RoundingAndRemainders) {
  EXPECT_EQ(WbMath::Round(126.5), 126);
  EXPECT_EQ(WbMath::Round(127.5), 128);
  EXPECT_EQ(WbMath::Ceiling(-1.5), -1);
  EXPECT_EQ(WbMath::Ceiling(2.0), 2);
  EXPECT_EQ(WbMath::Ceiling(2.1), 3);
  EXPECT_EQ(WbMath::Floor(-1.5), -2);
  EXPECT_EQ(WbMath::Floor(2.0), 2);
  EXPECT_EQ(WbMath::Truncate(-1.9), -1);
  // Modulus takes the sign of the dividend, MathMod that of the divisor: -7 is -2 * 3 - 1, whereas
  // -1 is -1 * 3 + 2.
  EXPECT_EQ(WbMath::Modulus(-7, 3), -1);
  EXPECT_EQ(WbMath::Modulus(7, -3), 1);
  EXPECT_EQ(WbUtils::MathMod(-1, 3), 2);
  EXPECT_EQ(WbUtils::MathMod(1, -3), -2);
  EXPECT_EQ(WbUtils::MathMod(7, 3), 1);
}

TEST(WbConvert, ThreeWayComparisons) {
  // The tolerance grows with the operands: a gap of 1e-7 is equality at 1e6, yet 2e-12 is a
  // difference next to zero.
  EXPECT_EQ(CompareToValues(1.0, 1.0 + 1e-13), 0);
  EXPECT_EQ(CompareToValues(1e6, 1e6 + 1e-7), 0);
  EXPECT_EQ(CompareToValues(1e6, 1e6 + 1e-5), -1);
  EXPECT_EQ(CompareToValues(0.0, 2e-12), -1);
  EXPECT_EQ(CompareToValues(3, 2), 1);
  EXPECT_EQ(CompareToValues(false, true), -1);
  EXPECT_EQ(CompareToValues(uint16_t{7}, uint16_t{7}), 0);
}

TEST(WbConvert, DateAndTimeTextsFollowTheCulture) {
  TRegionalSettings german = TRegionalSettings::InvariantCulture();
  german.ShortDateFormat = u"dd.MM.yyyy";
  german.DateSeparator = u".";
  german.ShortTimeFormat = u"HH:mm";
  TRegionalSettings us = TRegionalSettings::InvariantCulture();
  us.ShortDateFormat = u"M/d/yyyy";
  us.ShortTimeFormat = u"h:mm tt";
  const TDateTime value = 45292.75;  // 2024-01-01 18:00
  EXPECT_EQ(Convert::ToShortDateString(german, value), u"01.01.2024");
  EXPECT_EQ(Convert::ToShortTimeString(german, value), u"18:00");
  EXPECT_EQ(Convert::ToShortDateString(us, value), u"1/1/2024");
  EXPECT_EQ(Convert::ToShortTimeString(us, value), u"6:00 PM");
  // Quoted text is copied literally, so the Q stays and the M after it is still the month.
  EXPECT_EQ(FormatDatePattern(value, u"yy-'Q'M", us), u"24-Q1");
}
