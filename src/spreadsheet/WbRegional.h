#pragma once
// Number and date format settings of a culture: the user's, read once from the locale settings of the
// environment without touching the process locale, and the invariant one of the C locale.
#include <memory>

#include "KV_Strings.h"

namespace vl::xls {

class TRegionalLocale;  // the locale handle behind collation and case changes

struct TRegionalSettings {
  UnicodeString DecimalSeparator = u".";
  UnicodeString ThousandSeparator = u",";
  UnicodeString CurrencyString;
  UnicodeString DateSeparator = u"/";
  UnicodeString TimeSeparator = u":";
  UnicodeString ShortDateFormat = u"MM/dd/yy";  // .NET-style patterns
  UnicodeString LongTimeFormat = u"HH:mm:ss";
  UnicodeString ShortTimeFormat = u"HH:mm";
  std::shared_ptr<const TRegionalLocale> Locale;  // none: the C locale's rules

  // A copy of the user's culture, read on the first call.
  static TRegionalSettings CurrentCulture();
  static TRegionalSettings InvariantCulture();
  // The culture the environment names now (LC_ALL, LC_NUMERIC, LANG, ...), the invariant one when
  // the named locale is not installed.
  static TRegionalSettings FromEnvironment();
};

// Locale-dependent operations under a culture; the C locale's rules when it carries no locale.
int LocaleCompare(const TRegionalSettings& culture, std::u16string_view a, std::u16string_view b, bool ignore_case);
UnicodeString LocaleUpper(const TRegionalSettings& culture, std::u16string_view text);
UnicodeString LocaleLower(const TRegionalSettings& culture, std::u16string_view text);

}  // namespace vl::xls
