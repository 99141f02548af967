#include "TextRecognition.h"

#include <charconv>
#include <cmath>
#include <ctime>

#include "WbMessages.h"

namespace vl::xls {

namespace {

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool HasPrefix(std::u16string_view text, std::u16string_view prefix) {
  return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}

bool HasSuffix(std::u16string_view text, std::u16string_view suffix) {
  return !suffix.empty() && text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A thousands separator counts only between digits and before exactly three of them.
bool IsGroupSeparator(std::u16string_view text, size_t at, std::u16string_view separator) {
  if (separator.empty() || text.substr(at, separator.size()) != separator) return false;
  const size_t next = at + separator.size();
  for (size_t k = 0; k < 3; ++k)
    if (next + k >= text.size() || !IsAsciiDigit(text[next + k])) return false;
  return next + 3 == text.size() || !IsAsciiDigit(text[next + 3]);
}

bool ToDouble(const std::string& ascii, double& value) {
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  return error == std::errc() && end == ascii.data() + ascii.size() && std::isfinite(value);
}

// The digits, decimals and exponent of the text as an invariant number text; false when anything is left.
bool MantissaAndExponent(std::u16string_view t, const TRegionalSettings& culture, std::string& ascii, bool& exponent) {
  size_t i = 0;
  bool digits = false, decimal = false;
  while (i < t.size()) {
    if (IsAsciiDigit(t[i])) {
      ascii += static_cast<char>(t[i++]);
      digits = true;
    } else if (!decimal && HasPrefix(t.substr(i), culture.DecimalSeparator)) {
      decimal = true;
      ascii += '.';
      i += culture.DecimalSeparator.size();
    } else if (!decimal && digits && IsGroupSeparator(t, i, culture.ThousandSeparator)) {
      i += culture.ThousandSeparator.size();
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
    size_t j = i + 1;
    ascii += 'e';
    if (j < t.size() && (t[j] == u'+' || t[j] == u'-')) ascii += static_cast<char>(t[j++]);
    const size_t first = j;
    while (j < t.size() && IsAsciiDigit(t[j])) ascii += static_cast<char>(t[j++]);
    if (j == first) return false;
    exponent = true;
    i = j;
  }
  return i == t.size();
}

struct TDateFields {
  int Year = -1, Month = -1, Day = -1, Hour = -1, Minute = -1, Second = -1, AmPm = -1;
};

// One or two digits (up to four for years) at the position.
bool ReadNumber(std::u16string_view text, size_t& pos, size_t max_digits, int& value, size_t& digits) {
  digits = 0;
  value = 0;
  while (pos < text.size() && digits < max_digits && IsAsciiDigit(text[pos])) {
    value = value * 10 + (text[pos++] - u'0');
    ++digits;
  }
  return digits > 0;
}

bool MatchText(std::u16string_view text, size_t& pos, std::u16string_view expected) {
  if (text.substr(pos, expected.size()) != expected) return false;
  pos += expected.size();
  return true;
}

bool MatchAmPm(std::u16string_view text, size_t& pos, const TConversionCulture& culture, int& am_pm) {
  const UnicodeString rest = LocaleUpper(culture.Regional, text.substr(pos));
  for (int k = 0; k < 2; ++k) {
    const UnicodeString marker = LocaleUpper(culture.Regional, k == 0 ? culture.AMText : culture.PMText);
    if (HasPrefix(rest, marker)) {
      am_pm = k;
      pos += marker.size();
      return true;
    }
  }
  return false;
}

bool MatchField(std::u16string_view text, size_t& pos, char16_t letter, size_t run, TDateFields& fields,
                const TConversionCulture& culture) {
  size_t digits = 0;
  switch (letter) {
    case u'd':
      return run <= 2 && ReadNumber(text, pos, 2, fields.Day, digits);
    case u'M':
      return run <= 2 && ReadNumber(text, pos, 2, fields.Month, digits);
    case u'y':
      if (!ReadNumber(text, pos, 4, fields.Year, digits) || digits == 3) return false;
      if (digits <= 2) fields.Year += fields.Year < 30 ? 2000 : 1900;
      return true;
    case u'H':
    case u'h':
      return ReadNumber(text, pos, 2, fields.Hour, digits);
    case u'm':
      return ReadNumber(text, pos, 2, fields.Minute, digits);
    case u's':
      return ReadNumber(text, pos, 2, fields.Second, digits);
    case u't':
      return MatchAmPm(text, pos, culture, fields.AmPm);
    default:
      return false;
  }
}

bool MatchPattern(std::u16string_view text, std::u16string_view pattern, const TConversionCulture& culture,
                  TDateFields& fields) {
  size_t pos = 0;
  for (size_t p = 0; p < pattern.size();) {
    const char16_t c = pattern[p];
    size_t run = 1;
    while (p + run < pattern.size() && pattern[p + run] == c) ++run;
    if (std::u16string_view(u"dMyHhmst").find(c) != std::u16string_view::npos) {
      if (!MatchField(text, pos, c, run, fields, culture)) return false;
      p += run;
      continue;
    }
    if (std::u16string_view(u"fFzgK").find(c) != std::u16string_view::npos) return false;
    ++p;
    if (c == u' ') {
      while (pos < text.size() && text[pos] == u' ') ++pos;
    } else if (c == u'/') {
      if (!MatchText(text, pos, culture.Regional.DateSeparator)) return false;
    } else if (c == u':') {
      if (!MatchText(text, pos, culture.Regional.TimeSeparator)) return false;
    } else if (c == u'\'' || c == u'"') {
      const size_t close = pattern.find(c, p);
      if (close == std::u16string_view::npos || !MatchText(text, pos, pattern.substr(p, close - p))) return false;
      p = close + 1;
    } else if (c == u'\\') {
      if (p >= pattern.size() || !MatchText(text, pos, pattern.substr(p++, 1))) return false;
    } else if (!MatchText(text, pos, pattern.substr(p - 1, 1))) {
      return false;
    }
  }
  return pos == text.size();
}

int CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

bool FieldsToDateTime(TDateFields f, TDateTime& value) {
  const bool has_date = f.Day >= 0 || f.Month >= 0 || f.Year >= 0;
  const bool has_time = f.Hour >= 0 || f.Minute >= 0 || f.Second >= 0;
  if (!has_date && !has_time) return false;
  TDateTime date = 0, time = 0;
  if (has_date) {
    if (f.Month < 0) return false;
    if (!TryEncodeDate(f.Year >= 0 ? f.Year : CurrentYear(), f.Month, f.Day >= 0 ? f.Day : 1, date)) return false;
  }
  if (has_time) {
    int hour = std::max(f.Hour, 0);
    if (f.AmPm >= 0) {
      if (hour < 1 || hour > 12) return false;
      hour = hour % 12 + (f.AmPm == 1 ? 12 : 0);
    }
    if (!TryEncodeTime(hour, std::max(f.Minute, 0), std::max(f.Second, 0), 0, time)) return false;
  }
  value = date + time;
  return true;
}

// The short date pattern without its day: the month and year of a text with one date separator.
UnicodeString MonthYearPattern(const UnicodeString& short_date) {
  UnicodeString pattern;
  for (char16_t c : short_date)
    if (c != u'd') pattern += c;
  while (!pattern.empty() && !(pattern.front() == u'M' || pattern.front() == u'y')) pattern.erase(0, 1);
  while (!pattern.empty() && !(pattern.back() == u'M' || pattern.back() == u'y')) pattern.pop_back();
  for (size_t at; (at = pattern.find(u"//")) != UnicodeString::npos;) pattern.erase(at, 1);
  return pattern;
}

std::vector<UnicodeString> CulturePatterns(const TConversionCulture& culture) {
  const TRegionalSettings& r = culture.Regional;
  const std::vector<UnicodeString> dates{r.ShortDateFormat, MonthYearPattern(r.ShortDateFormat)};
  const std::vector<UnicodeString> times{r.LongTimeFormat, r.ShortTimeFormat, u"h:mm tt", u"h:mm:ss tt"};
  std::vector<UnicodeString> patterns = dates;
  patterns.insert(patterns.end(), times.begin(), times.end());
  for (const UnicodeString& date : dates)
    for (const UnicodeString& time : times) patterns.push_back(date + u" " + time);
  return patterns;
}

// Occurrences of the separator from the position on, at most three; the position after the last one.
int CountSeparators(std::u16string_view text, std::u16string_view separator, size_t from, size_t& after_last) {
  int count = 0;
  after_last = from;
  if (separator.empty()) return 0;
  for (size_t at = text.find(separator, from); at != std::u16string_view::npos && count < 3;
       at = text.find(separator, at + separator.size())) {
    ++count;
    after_last = at + separator.size();
  }
  return count;
}

}  // namespace

bool TryParseCultureNumber(std::u16string_view text, const TConversionCulture& culture, TParsedNumber& number) {
  number = {};
  UnicodeString t = Trim(text);
  if (HasSuffix(t, culture.PercentSymbol)) {
    number.HasPercent = true;
    t = Trim(std::u16string_view(t).substr(0, t.size() - culture.PercentSymbol.size()));
  }
  bool negative = false, signed_number = false;
  const auto take_sign = [&] {
    if (signed_number || t.empty() || (t[0] != u'-' && t[0] != u'+')) return;
    negative = t[0] == u'-';
    signed_number = true;
    t = Trim(std::u16string_view(t).substr(1));
  };
  take_sign();
  const UnicodeString& currency = culture.Regional.CurrencyString;
  if (HasPrefix(t, currency)) {
    number.HasCurrency = true;
    t = Trim(std::u16string_view(t).substr(currency.size()));
    take_sign();
  } else if (HasSuffix(t, currency)) {
    number.HasCurrency = true;
    t = Trim(std::u16string_view(t).substr(0, t.size() - currency.size()));
  }
  std::string ascii = negative ? "-" : "";
  if (!MantissaAndExponent(t, culture.Regional, ascii, number.HasExponent) || !ToDouble(ascii, number.Value)) return false;
  if (number.HasPercent) number.Value /= 100;
  return true;
}

bool TryParseCultureDate(std::u16string_view text, const TConversionCulture& culture,
                         const std::vector<UnicodeString>* patterns, TDateTime& value) {
  const UnicodeString trimmed = Trim(text);
  const std::vector<UnicodeString> tried = patterns && !patterns->empty() ? *patterns : CulturePatterns(culture);
  for (const UnicodeString& pattern : tried) {
    TDateFields fields;
    if (!pattern.empty() && MatchPattern(trimmed, pattern, culture, fields) && FieldsToDateTime(fields, value)) return true;
  }
  return false;
}

UnicodeString CultureCurrencyFormat(std::u16string_view text, const TConversionCulture& culture) {
  const TRegionalSettings& r = culture.Regional;
  UnicodeString n = u"###,###";
  if (text.find(r.DecimalSeparator) != std::u16string_view::npos && culture.CurrencyDecimals > 0)
    n += u"." + UnicodeString(static_cast<size_t>(culture.CurrencyDecimals), u'0');
  const UnicodeString& s = r.CurrencyString;
  const UnicodeString sp = u"\\ ", red = u";[Red]", paren = u"_)" + red;
  UnicodeString positive;
  switch (culture.CurrencyPositiveFormat) {
    case 1: positive = n + s; break;
    case 2: positive = s + sp + n; break;
    case 3: positive = n + sp + s; break;
    default: positive = s + n; break;
  }
  UnicodeString negative;
  switch (culture.CurrencyNegativeFormat) {
    case 1: negative = red + u"-" + s + n; break;
    case 2: negative = red + s + u"-" + n; break;
    case 3: negative = red + s + n + u"-"; break;
    case 4: negative = paren + u"\\(" + n + s + u"\\)"; break;
    case 5: negative = red + u"-" + n + s; break;
    case 6: negative = red + n + u"-" + s; break;
    case 7: negative = red + n + s + u"-"; break;
    case 8: negative = red + u"-" + n + sp + s; break;
    case 9: negative = red + u"-" + s + sp + n; break;
    case 10: negative = red + n + sp + s + u"-"; break;
    case 11: negative = red + s + sp + n + u"-"; break;
    case 12: negative = red + s + sp + u"-" + n; break;
    case 13: negative = red + n + u"-" + sp + s; break;
    case 14: negative = paren + u"\\(" + s + sp + n + u"\\)"; break;
    case 15: negative = paren + u"\\(" + n + sp + s + u"\\)"; break;
    default: negative = paren + u"\\(" + s + n + u"\\)"; break;
  }
  return positive + negative;
}

int32_t CalcInternalFormatId(std::u16string_view text, const TConversionCulture& culture) {
  size_t after_dates = 0, after_times = 0;
  const int dates = CountSeparators(text, culture.Regional.DateSeparator, 0, after_dates);
  const int times = CountSeparators(text, culture.Regional.TimeSeparator, dates == 3 ? after_dates : 0, after_times);
  const UnicodeString upper = LocaleUpper(culture.Regional, text);
  const auto found_after_first = [&](const UnicodeString& marker, WbMessage fallback) {
    const UnicodeString m = LocaleUpper(culture.Regional, marker.empty() ? TWbMessages::GetString(fallback) : marker);
    const size_t at = upper.find(m, 1);
    return !m.empty() && at != UnicodeString::npos;
  };
  const bool am_pm = found_after_first(culture.AMText, WbMessage::fmAM) || found_after_first(culture.PMText, WbMessage::fmPM);
  if (dates >= 2) return times == 0 ? 14 : 22;
  if (dates == 1) return times == 0 ? 17 : 22;
  if (times == 0) return 22;
  if (times == 1) return am_pm ? 18 : 20;
  return am_pm ? 19 : 21;
}

}  // namespace vl::xls
