/*
 * Checks how DoubleToStr chooses its decimals by magnitude and clamps large values, running one
 * table of cases twice: in the locale the program has, and in one with a decimal comma.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "TestSupport.h"
#include "Vellicor.ExportUtils.h"

using namespace vl;

namespace {

// The clamp is symmetric: -3e9 gives -2147483647, not -2147483648, while 2147483646 still passes
// with its decimals. NaN reads like zero.
void ExpectDoubleToStrCases() {
  struct Case {
    double value;
    const char16_t* text;
  } cases[] = {
      {12.5, u"12.50"},
      {1234.567, u"1234.57"},
      {0.0001, u"0.00"},  // not below 0.0001: two decimals
      {0.00005, u"0.0000500000"},
      {-3.5, u"-3.5000000000"},                    // below 0.0001, so ten decimals
      {-123456789.123, u"-123456789.1229999960"},  // 18 significant digits, then zeros
      {0, u"0.0"},
      {std::numeric_limits<double>::quiet_NaN(), u"0.0"},
      {2147483646, u"2147483646.00"},
      {3e9, u"2147483647"},
      {1e30, u"2147483647"},
      {std::numeric_limits<double>::infinity(), u"2147483647"},
      {-3e9, u"-2147483647"},
      {-1e30, u"-2147483647"},
  };
  for (const Case& c : cases) EXPECT_EQ(DoubleToStr(c.value), c.text) << c.value;
}

}  // namespace

TEST(DoubleToStr, FixedDecimalsByMagnitudeAndClampedRange) { ExpectDoubleToStrCases(); }

TEST(DoubleToStr, IgnoresADecimalCommaLocale) {
  // Has to stay alive while the cases run, since its lifetime bounds the locale change.
  test::ScopedCommaLocale locale;
  if (!locale.Active()) GTEST_SKIP() << "no locale with a decimal comma available";
  ExpectDoubleToStrCases();
}
