/*
 * Turns numbers and dates into text, parses integers, and supplies rounding and tolerant
 * comparison. Number text is first made as plain ASCII by std::to_chars, which ignores the C
 * locale, and the culture's separators are put in afterwards. Pattern formatting instead rounds on
 * a string of 15 decimal digits, so binary noise beyond them does not sway the result. The
 * functions keep no state; culture settings arrive as arguments.
 */
#include "WbConvert.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "KV_SysExceptions.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

// Expects ASCII number text, where the point can only be the decimal separator. The culture's
// separator may be longer than one character.
UnicodeString Widened(std::string_view bytes, const TRegionalSettings& culture) {
  UnicodeString out;
  for (char c : bytes) {
    if (c == '.')
      out += culture.DecimalSeparator;
    else
      out += static_cast<char16_t>(c);
  }
  return out;
}

std::string Chars(double value, std::chars_format format, int precision) {
  // Large enough for the scientific and general forms used here, with at most 17 significant
  // digits. The fixed form of a value such as 1e300 would not fit.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  return std::string(buffer, result.ptr);
}

// d.ddde-05 with the given decimals, trailing zeros dropped, as dE-05.
std::string Exponential(double value, int decimals) {
  std::string text = Chars(value, std::chars_format::scientific, decimals);
  const size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  // Zeros are stripped only behind a point, which also stops the loop. 1e14 arrives as
  // 1.00000000000000e+14 and leaves as 1E+14.
  if (mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  return mantissa + 'E' + text.substr(e + 1);
}

bool InExponentialRange(double value) {
  const double magnitude = std::fabs(value);
  // Zero is kept out explicitly, so it is written plainly. Both bounds belong to the range: 0.001
  // gives 1E-03.
  return (magnitude > 0 && magnitude <= 0.001) || magnitude >= 1e14;
}

UnicodeString NonFinite(double value) {
  if (std::isnan(value)) return u"NaN";
  return value < 0 ? u"-Infinity" : u"Infinity";
}

UnicodeString NumberText(double value, int significant, const TRegionalSettings& culture) {
  // Must come first, since an infinity would otherwise pass the magnitude test below.
  if (!std::isfinite(value)) return NonFinite(value);
  // Scientific precision counts the digits after the point, hence one less than the significant
  // digits.
  if (InExponentialRange(value)) return Widened(Exponential(value, significant - 1), culture);
  return Widened(Chars(value, std::chars_format::general, significant), culture);
}

// Reverses Widened and parses the result, so the text is tested in the form the caller will get.
bool ReadsBackExactly(const UnicodeString& text, double value, const TRegionalSettings& culture) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, culture.DecimalSeparator.size(), culture.DecimalSeparator) == 0) {
      bytes += '.';
      // The loop's own increment covers the last character of the separator.
      i += culture.DecimalSeparator.size() - 1;
    } else {
      bytes += static_cast<char>(text[i]);
    }
  }
  double back = 0;
  const auto result = std::from_chars(bytes.data(), bytes.data() + bytes.size(), back);
  // The whole text has to be consumed, and the comparison is exact, without tolerance.
  return result.ec == std::errc() && result.ptr == bytes.data() + bytes.size() && back == value;
}

template <typename T>
bool ParseInteger(std::u16string_view text, T& value) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == u' ' || text[begin] == u'\t')) ++begin;
  while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
  std::string bytes;
  for (size_t i = begin; i < end; ++i) {
    // Checked before narrowing, since the cast would turn U+0131 into the digit 1.
    if (text[i] > 0x7F) return false;
    bytes += static_cast<char>(text[i]);
  }
  // std::from_chars accepts a minus sign but no plus sign.
  if (!bytes.empty() && bytes[0] == '+') bytes.erase(0, 1);
  T parsed = 0;
  const auto result = std::from_chars(bytes.data(), bytes.data() + bytes.size(), parsed);
  if (bytes.empty() || result.ec != std::errc() || result.ptr != bytes.data() + bytes.size()) return false;
  // Written only on success, so the caller's value survives bad or overflowing input.
  value = parsed;
  return true;
}

// The 15 significant digits of |value| and the power of ten of the first one.
struct TDigits {
  std::string Digits;
  int Exponent = 0;
};

// For 1234.5 the text is 1.23450000000000e+03, giving the digits 123450000000000 and the exponent
// 3. The argument must not be negative, or the sign would land among the digits.
TDigits SignificantDigits(double magnitude) {
  const std::string text = Chars(magnitude, std::chars_format::scientific, 14);
  const size_t e = text.find('e');
  TDigits digits;
  for (size_t i = 0; i < e; ++i)
    if (text[i] != '.') digits.Digits += text[i];
  digits.Exponent = std::stoi(text.substr(e + 1));
  return digits;
}

// Integer and decimal digits of a digit run whose first `point` digits stand before the point.
std::pair<std::string, std::string> SplitAtPoint(const std::string& digits, int point) {
  // For digits 125, a point of -1 gives the decimals 0125, a point of 1 gives 1 and 25, and a
  // point of 5 gives 12500 with no decimals.
  if (point <= 0) return {"", std::string(static_cast<size_t>(-point), '0') + digits};
  if (point >= static_cast<int>(digits.size()))
    return {digits + std::string(static_cast<size_t>(point) - digits.size(), '0'), ""};
  return {digits.substr(0, static_cast<size_t>(point)), digits.substr(static_cast<size_t>(point))};
}

// The digits of the integer part and of at most `decimals` decimals of |value| read with 15
// significant digits, rounded half away from zero; leading zeros of the integer part dropped.
std::pair<std::string, std::string> RoundedParts(double magnitude, int decimals) {
  // Zero has no significant digits; the caller pads both parts to what its pattern demands.
  if (magnitude == 0) return {"", ""};
  const TDigits d = SignificantDigits(magnitude);
  int point = d.Exponent + 1;
  // The number of digits that survive. Below zero, the value is less than a tenth of the last
  // decimal place and rounds to nothing.
  const int keep = point + decimals;
  if (keep < 0) return {"", ""};
  std::string digits = d.Digits;
  if (keep < static_cast<int>(digits.size())) {
    // Looks at the decimal digit, not the binary value: 1.005 with two decimals keeps 100, sees 5
    // and becomes 1.01, although the double lies slightly below 1.005.
    const bool up = digits[static_cast<size_t>(keep)] >= '5';
    digits.resize(static_cast<size_t>(keep));
    int at = keep - 1;
    while (up && at >= 0 && digits[static_cast<size_t>(at)] == '9') digits[static_cast<size_t>(at--)] = '0';
    if (up && at >= 0) ++digits[static_cast<size_t>(at)];
    // The carry ran off the front, so a new leading digit moves the point. 9.99 with one decimal
    // goes from 99 to 00 to 100, read as 10.0. It also covers keep being 0: 0.06 becomes 0.1.
    if (up && at < 0) {
      digits.insert(digits.begin(), '1');
      ++point;
    }
  }
  auto parts = SplitAtPoint(digits, point);
  const size_t first = parts.first.find_first_not_of('0');
  parts.first.erase(0, first == std::string::npos ? parts.first.size() : first);
  return parts;
}

UnicodeString Grouped(const std::string& digits, const UnicodeString& separator) {
  UnicodeString out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // Counts from the right end, so 1234567 gets separators before the 2 and the 5. The test on i
    // keeps one from leading 123456.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += static_cast<char16_t>(digits[i]);
  }
  return out;
}

bool IsDigitPlaceholder(char16_t c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; }

// Pads with zeros up to width and never shortens; the year is passed with a width of 4.
UnicodeString TwoDigits(int value, size_t width) {
  UnicodeString text = IntToString(value);
  while (text.size() < width) text.insert(text.begin(), u'0');
  return text;
}

}  // namespace

namespace Convert {

UnicodeString ToString(int64_t value) { return IntToString(value); }

UnicodeString ToString(double value, const TRegionalSettings& culture) { return NumberText(value, 15, culture); }

UnicodeString ToStringRoundtrip(const TRegionalSettings& culture, double value) {
  UnicodeString text = NumberText(value, 15, culture);
  // 0.1 stays 0.1, whereas the sum 0.1 + 0.2 reads 0.3 at 15 digits, fails the check and is
  // written as 0.30000000000000004. NaN never equals itself, so non-finite values skip the check.
  if (!std::isfinite(value) || ReadsBackExactly(text, value, culture)) return text;
  return NumberText(value, 17, culture);
}

int32_t ToInt32(double value) {
  // Rounding precedes the range test: 2147483647.4 is accepted, 2147483647.5 rounds up and throws.
  const double rounded = std::nearbyint(value);
  // Phrased as a negation so that NaN, for which both comparisons are false, throws too.
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) throw ERangeError(u"Range check error");
  return static_cast<int32_t>(rounded);
}

int32_t ToInt32(std::u16string_view text) {
  int32_t value = 0;
  if (!WbMisc::TryParse(text, value)) throw EConvertError(u"'" + UnicodeString(text) + u"' is not a valid integer value");
  return value;
}

int64_t ToInt64(std::u16string_view text) {
  int64_t value = 0;
  if (!WbMisc::TryParse(text, value)) throw EConvertError(u"'" + UnicodeString(text) + u"' is not a valid integer value");
  return value;
}

bool IsInfinity(double value) { return std::isinf(value); }

UnicodeString ToShortDateString(const TRegionalSettings& culture, TDateTime value) {
  return FormatDatePattern(value, culture.ShortDateFormat, culture);
}

UnicodeString ToShortTimeString(const TRegionalSettings& culture, TDateTime value) {
  return FormatDatePattern(value, culture.ShortTimeFormat, culture);
}

}  // namespace Convert

UnicodeString IntToString(int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return UnicodeString(buffer, result.ptr);
}

UnicodeString FormatNumberPattern(double value, std::u16string_view pattern, const TRegionalSettings& culture) {
  if (!std::isfinite(value)) return NonFinite(value);
  // The body runs from the first placeholder to the last; the text on either side is emitted
  // unchanged.
  size_t first = 0;
  while (first < pattern.size() && !IsDigitPlaceholder(pattern[first])) ++first;
  size_t last = pattern.size();
  while (last > first && !IsDigitPlaceholder(pattern[last - 1])) --last;
  const std::u16string_view body = pattern.substr(first, last - first);
  const size_t point = body.find(u'.');
  const std::u16string_view whole = body.substr(0, point);
  const std::u16string_view decimals = point == std::u16string_view::npos ? std::u16string_view() : body.substr(point + 1);
  size_t min_whole = 0, min_decimals = 0, max_decimals = 0;
  for (char16_t c : whole) min_whole += c == u'0';
  for (char16_t c : decimals) {
    min_decimals += c == u'0';
    max_decimals += c == u'0' || c == u'#';
  }
  auto [digits, fraction] = RoundedParts(std::fabs(value), static_cast<int>(max_decimals));
  // Pads to the longest fraction allowed, then drops zeros down to the required count. With 0.0#,
  // 1.5 becomes 50 and then 5, while 1.25 keeps 25.
  fraction.resize(max_decimals, '0');
  while (fraction.size() > min_decimals && fraction.back() == '0') fraction.pop_back();
  // Runs before grouping, so padding zeros are grouped as well: 5 through 0,000 gives 0,005 with a
  // comma separator.
  if (digits.size() < min_whole) digits.insert(0, min_whole - digits.size(), '0');
  // Judged after rounding, so -0.001 through 0.00 shows as 0.00 without a minus sign.
  const bool zero = digits.find_first_not_of('0') == std::string::npos &&
                    fraction.find_first_not_of('0') == std::string::npos;
  UnicodeString out(pattern.substr(0, first));
  if (value < 0 && !zero) out += u'-';
  // One comma anywhere in the whole part turns on groups of three; its position has no effect.
  out += whole.find(u',') != std::u16string_view::npos ? Grouped(digits, culture.ThousandSeparator)
                                                       : UnicodeString(digits.begin(), digits.end());
  if (!fraction.empty()) out += culture.DecimalSeparator + UnicodeString(fraction.begin(), fraction.end());
  out += pattern.substr(last);
  return out;
}

UnicodeString FormatDatePattern(TDateTime value, std::u16string_view pattern, const TRegionalSettings& culture) {
  const TDateTimeParts parts = DecodeDateTime(value);
  UnicodeString out;
  for (size_t i = 0; i < pattern.size();) {
    const char16_t c = pattern[i];
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    // Escapes and quotes are handled before the switch, so letters inside them are not taken for
    // date fields. A lone backslash at the end is printed as it is.
    if (c == u'\\' && i + 1 < pattern.size()) {
      out += pattern[i + 1];
      i += 2;
      continue;
    }
    if (c == u'\'' || c == u'"') {
      const size_t close = pattern.find(c, i + 1);
      // A quote that is never closed runs to the end of the pattern.
      const size_t end = close == std::u16string_view::npos ? pattern.size() : close;
      out += pattern.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    const size_t width = run > 1 ? 2 : 1;
    switch (c) {
      case u'd': out += TwoDigits(parts.Day, width); break;
      case u'M': out += TwoDigits(parts.Month, width); break;
      // One or two letters give the last two digits, longer runs four: 2007 becomes 07 or 2007.
      case u'y': out += run <= 2 ? TwoDigits(parts.Year % 100, 2) : TwoDigits(parts.Year, 4); break;
      case u'H': out += TwoDigits(parts.Hour, width); break;
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      case u'h': out += TwoDigits(parts.Hour % 12 == 0 ? 12 : parts.Hour % 12, width); break;
      case u'm': out += TwoDigits(parts.Minute, width); break;
      case u's': out += TwoDigits(parts.Second, width); break;
      case u't': {
        const UnicodeString marker = TWbMessages::GetString(parts.Hour < 12 ? WbMessage::fmAM : WbMessage::fmPM);
        out += run > 1 ? marker : marker.substr(0, 1);
        break;
      }
      // Resetting run consumes a single character, so a doubled slash yields two separators.
      case u'/': out += culture.DateSeparator; run = 1; break;
      case u':': out += culture.TimeSeparator; run = 1; break;
      default: out += UnicodeString(run, c); break;
    }
    i += run;
  }
  return out;
}

namespace WbMisc {

bool TryParse(std::u16string_view text, int32_t& value) { return ParseInteger(text, value); }
bool TryParse(std::u16string_view text, int64_t& value) { return ParseInteger(text, value); }
// The integer counts ten-thousandths: 12345 gives 1.2345.
double DecimalFromOACurrency(int64_t value) { return static_cast<double>(value) / 10000.0; }

}  // namespace WbMisc

namespace WbMath {

double Round(double x) { return std::nearbyint(x); }
double Ceiling(double x) {
  const double whole = std::trunc(x);
  // Truncation already rounds negative values up, so only positive fractions need the step: 2.1
  // gives 3, -2.1 gives -2.
  return x > whole ? whole + 1 : whole;
}
double Floor(double x) {
  const double whole = std::trunc(x);
  // The mirror case, where only negative fractions step down: -2.1 gives -3.
  return x >= whole ? whole : whole - 1;
}
double Truncate(double x) { return std::trunc(x); }
// b times the fractional part of a / b, computed exactly.
double Modulus(double a, double b) { return std::fmod(a, b); }

}  // namespace WbMath

// Compares instead of subtracting, since a difference of two 64-bit values can overflow.
int CompareToValues(int64_t a, int64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

int CompareToValues(double a, double b) {
  // Relative to the smaller magnitude, with a fixed floor once that is below 1. Near 1000000 the
  // tolerance is about 1e-6, so a gap of 5e-7 counts as equal.
  const double tolerance = std::max(1e-12 * std::min(std::fabs(a), std::fabs(b)), 1e-12);
  if (std::fabs(a - b) <= tolerance) return 0;
  return a < b ? -1 : 1;
}

}  // namespace vl::xls
