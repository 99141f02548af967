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

// Switches LC_NUMERIC to a locale with a decimal comma for its lifetime, compiling one into a
// scratch folder when the system has none installed.
class CommaLocale {
 public:
  CommaLocale() {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    saved_ = old ? old : "C";
    const char* locpath = std::getenv("LOCPATH");
    savedLocpath_ = locpath ? locpath : "";
    hadLocpath_ = locpath != nullptr;
    active_ = TrySet() || (CompileLocale() && TrySet());
  }
  ~CommaLocale() {
    std::setlocale(LC_NUMERIC, saved_.c_str());
    if (hadLocpath_)
      setenv("LOCPATH", savedLocpath_.c_str(), 1);
    else
      unsetenv("LOCPATH");
  }
  bool Active() const { return active_; }

 private:
  static bool TrySet() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
      if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',') return true;
    }
    return false;
  }
  static bool CompileLocale() {
    const std::string dir = test::ScratchDir("comma_locale").string();
    const std::string command = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    setenv("LOCPATH", dir.c_str(), 1);
    return true;
  }

  std::string saved_, savedLocpath_;
  bool hadLocpath_ = false;
  bool active_ = false;
};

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
  CommaLocale locale;
  if (!locale.Active()) GTEST_SKIP() << "no locale with a decimal comma available";
  ExpectDoubleToStrCases();
}
