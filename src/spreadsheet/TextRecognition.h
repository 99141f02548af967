#pragma once
// What a typed text stands for in a culture: a number (with percent sign, currency symbol or exponent),
// a date or time by the culture's patterns or the caller's, and the built-in or currency format that
// shows it that way.
#include <cstdint>
#include <vector>

#include "KV_DateUtils.h"
#include "KV_Strings.h"
#include "WbRegional.h"

namespace vl::xls {

// The culture's number, currency and date settings.
struct TConversionCulture {
  TRegionalSettings Regional = TRegionalSettings::CurrentCulture();
  UnicodeString PercentSymbol = u"%";
  int32_t CurrencyPositiveFormat = 0;  // 0 to 3
  int32_t CurrencyNegativeFormat = 0;  // 0 to 15
  int32_t CurrencyDecimals = 2;
  UnicodeString AMText = u"AM", PMText = u"PM";
};

struct TParsedNumber {
  double Value = 0;
  bool HasPercent = false, HasCurrency = false, HasExponent = false;
};

// Sign, currency symbol before or after, grouped digits, decimals, exponent and a trailing percent sign.
bool TryParseCultureNumber(std::u16string_view text, const TConversionCulture& culture, TParsedNumber& number);

// By the given .NET-style patterns when there are any, else by the culture's short date and time
// patterns, each alone or a date followed by a time.
bool TryParseCultureDate(std::u16string_view text, const TConversionCulture& culture,
                         const std::vector<UnicodeString>* patterns, TDateTime& value);

// The currency format of the culture; the decimals only when the text holds the decimal separator.
UnicodeString CultureCurrencyFormat(std::u16string_view text, const TConversionCulture& culture);

// The built-in format for a date or time text: 14, 17, 18, 19, 20, 21 or 22.
int32_t CalcInternalFormatId(std::u16string_view text, const TConversionCulture& culture);

}  // namespace vl::xls
