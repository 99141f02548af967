/*
 * Checks how regional settings are read from the user's locale, and how upper-casing and
 * comparison follow them. The tests point LOCPATH at a generated German locale folder and choose
 * the locale through LC_ALL, so both variables must be set before a culture is read.
 * CurrentCulture is checked in a child process, while FromEnvironment is called directly, twice in
 * one process with different values of LC_ALL. Both tests skip when the German locale cannot be
 * built, and both check that reading a culture leaves the C library's own locale as it was.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "TestSupport.h"
#include "WbRegional.h"

using namespace vl;
using namespace vl::xls;

// Weak references resolve to null when the program is linked without the leak sanitizer, so the
// class below tests each address before the call.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

// The C library's newlocale keeps the folder list it builds from LOCPATH: not the code's leak.
class ScopedLeakCheckPause {
 public:
  ScopedLeakCheckPause() {
    if (__lsan_disable) __lsan_disable();
  }
  ~ScopedLeakCheckPause() {
    if (__lsan_enable) __lsan_enable();
  }
};

// The user's culture read in a fresh process with the given locale, so that the culture the test
// program read first does not stand in the way.
#define EXPECT_CULTURE_IN_FRESH_PROCESS(locale, check)                                     \
  do {                                                                                     \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                                        \
    const test::ScopedEnv all("LC_ALL", locale);                                           \
    EXPECT_EXIT(                                                                           \
        {                                                                                  \
          const std::string before = std::setlocale(LC_ALL, nullptr);                      \
          const ScopedLeakCheckPause pause;                                                \
          const TRegionalSettings culture = TRegionalSettings::CurrentCulture();           \
          const bool unchanged = before == std::setlocale(LC_ALL, nullptr);                \
          std::exit(unchanged && (check) ? 0 : 1);                                         \
        },                                                                                 \
        ::testing::ExitedWithCode(0), "");                                                 \
  } while (0)

}  // namespace

TEST(WbRegional, CurrentCultureFollowsTheUsersLocale) {
  const std::string folder = test::GermanLocaleFolder();
  if (folder.empty()) GTEST_SKIP() << "localedef could not build de_DE";
  const test::ScopedEnv path("LOCPATH", folder.c_str());
  // The check is pasted into the child process, where culture is a local variable of the macro.
  // The child reports through its exit code alone, so a failure does not tell which field was
  // wrong.
  EXPECT_CULTURE_IN_FRESH_PROCESS("de_DE.UTF-8", culture.DecimalSeparator == u"," && culture.ThousandSeparator == u"." &&
                                                     culture.CurrencyString == u"\u20AC" &&
                                                     culture.DateSeparator == u"." &&
                                                     culture.ShortDateFormat == u"dd.MM.yyyy");
  EXPECT_CULTURE_IN_FRESH_PROCESS("C.UTF-8", culture.DecimalSeparator == u"." && culture.CurrencyString.empty() &&
                                                 culture.DateSeparator == u"/");
}

TEST(WbRegional, EnvironmentCultureAndLocaleOperations) {
  const std::string folder = test::GermanLocaleFolder();
  if (folder.empty()) GTEST_SKIP() << "localedef could not build de_DE";
  // The name is copied into a string because a later setlocale call may overwrite the buffer it
  // returns.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  const test::ScopedEnv path("LOCPATH", folder.c_str());
  const test::ScopedEnv all("LC_ALL", "de_DE.UTF-8");
  const ScopedLeakCheckPause pause;
  const TRegionalSettings german = TRegionalSettings::FromEnvironment();
  EXPECT_EQ(german.DecimalSeparator, u",");
  EXPECT_EQ(german.LongTimeFormat, u"HH:mm:ss");
  EXPECT_EQ(german.ShortTimeFormat, u"HH:mm");
  EXPECT_EQ(LocaleUpper(german, u"\u00E4b"), u"\u00C4B");
  EXPECT_LT(LocaleCompare(german, u"\u00E4pfel", u"birne", false), 0);  // the code-unit order says otherwise
  EXPECT_EQ(LocaleCompare(german, u"ABC", u"abc", true), 0);
  EXPECT_EQ(before, std::setlocale(LC_ALL, nullptr));

  // This hides the German LC_ALL set above. A locale that cannot be found gives the dot and the
  // comma instead of an error.
  const test::ScopedEnv missing("LC_ALL", "xx_XX.UTF-8");
  const TRegionalSettings fallback = TRegionalSettings::FromEnvironment();
  EXPECT_EQ(fallback.DecimalSeparator, u".");
  EXPECT_EQ(fallback.ThousandSeparator, u",");
}
