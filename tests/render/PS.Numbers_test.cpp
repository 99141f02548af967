/*
 * Checks how numbers of page content are written and read, mainly through two tables of value and
 * text. The tables run a second time under a locale with a decimal comma, because the format uses
 * a point whatever the locale says.
 */
#include "render/PS.Numbers.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/KV_SysUtils.h"

namespace vl {
namespace {

struct TWriteCase {
  double Value;
  int Decimals;
  const char* Written;
};

// The second value is an upper limit for decimals, and closing zeros are dropped. No more than
// eight significant digits remain, so 12345.678901 becomes 12345.679. A value that rounds to
// 100000000 switches to the exponent form, while 3000000000 and not-a-number are written as
// 2147483647.
constexpr TWriteCase WriteCases[] = {
    {1.5, 5, "1.5"},          {2, 5, "2"},
    {-0.25, 5, "-0.25"},      {1.0 / 3, 5, "0.33333"},
    {1.0 / 3, 3, "0.333"},    {1.0 / 3, 2, "0.33"},
    {0.000004, 5, "0"},       {-0.000004, 5, "0"},
    {0.000005, 5, "0.00001"}, {0.0004, 3, "0"},
    {123.456789, 5, "123.45679"}, {12345.678901, 5, "12345.679"},
    {99999999.4, 5, "99999999"},  {99999999.5, 5, "1E8"},
    {100000000, 5, "1E8"},        {123456789, 5, "1.2345679E8"},
    {2147483646, 3, "2.1474836E9"}, {3000000000.0, 2, "2147483647"},
    {3000000000.0, 5, "2147483647"}, {-3000000000.0, 5, "-2147483647"},
    {std::numeric_limits<double>::quiet_NaN(), 3, "2147483647"},
};

struct TReadCase {
  const char* Text;
  double Value;
};

// Malformed text reads as 0 and does not raise, a trailing blank included, though a leading one is
// skipped. Results too large are held at PsMaxNumber with their sign.
constexpr TReadCase ReadCases[] = {
    {".5", 0.5},  {"5.", 5},       {".", 0},        {"--5", -5},     {"1--2", -2},
    {" 1", 1},    {"1 ", 0},       {"1,5", 0},      {"", 0},         {"-", 0},
    {"+3", 3},    {"1.2.3", 0},    {"2e3", 2000},   {"abc", 0},      {"1e39", PsMaxNumber},
    {"-1e39", -PsMaxNumber},       {"1e400", PsMaxNumber},           {"-1e400", -PsMaxNumber},
    {"1e-400", 0}, {"123456789012345678", 123456789012345678.0},
    {"-1234567890.12345", -1234567890.12345}, {"-12345678901234567890", -12345678901234567890.0},
    {"1.5e3", 1500}, {"-.25E1", -2.5}, {"5.e1", 50}, {"-0.123456789012345", -0.123456789012345},
    {"11.87999999999999900", 11.87999999999999900},
};

void ExpectTables() {
  for (const TWriteCase& c : WriteCases)
    EXPECT_EQ(PsFloatToStr(c.Value, c.Decimals), c.Written) << c.Value << " with " << c.Decimals;
  for (const TReadCase& c : ReadCases) EXPECT_EQ(PsStrToFloat(c.Text), c.Value) << '"' << c.Text << '"';
}

TEST(PsNumbers, WriteAndReadTables) { ExpectTables(); }

TEST(PsNumbers, TablesHoldUnderADecimalCommaLocale) {
  test::ScopedCommaLocale locale;
  if (!locale.Active()) GTEST_SKIP() << "no decimal-comma locale";
  ExpectTables();
}

TEST(PsNumbers, OverlongNumberRaises) {
  // Length is the one thing that raises here: 65535 characters still pass, although their value is
  // far beyond a double.
  EXPECT_THROW(PsStrToFloat(std::string(65536, '1')), Exception);
  EXPECT_NO_THROW(PsStrToFloat(std::string(65535, '1')));
}

TEST(PsNumbers, WholeNumbers) {
  int64_t value = 0;
  // A whole number too large for 64 bits still reports success, with the value 0; a decimal point
  // makes the read fail.
  EXPECT_TRUE(PsTryReadInteger(" -12", value));
  EXPECT_EQ(value, -12);
  EXPECT_FALSE(PsTryReadInteger("1.0", value));
  EXPECT_TRUE(PsTryReadInteger("99999999999999999999", value));
  EXPECT_EQ(value, 0);
}

}  // namespace
}  // namespace vl
