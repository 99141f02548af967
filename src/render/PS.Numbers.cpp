#include "render/PS.Numbers.h"

#include <locale.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/KV_SysUtils.h"
#include "platform/KV_Utils.h"

namespace vl {

namespace {

constexpr std::array<double, 16> kPowersOfTen{1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Kept out of line: the short numbers that are most of them need no frame for its string.
[[gnu::noinline]] double ReadLongDecimal(std::string_view s) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  std::string text(s);
  // A point that no digit follows gets a 0: strtod takes neither a lone point nor ".e5". Digits after
  // the point stay where they are.
  const size_t point = text.find('.');
  const bool digitFollows = point != std::string::npos && point + 1 < text.size() && IsDigit(text[point + 1]);
  if (point != std::string::npos && !digitFollows) text.insert(point + 1, "0");
  errno = 0;
  const double value = strtod_l(text.c_str(), nullptr, cLocale);
  if (errno == ERANGE) {
    if (std::isinf(value)) return value < 0 ? -PsMaxNumber : PsMaxNumber;
    return 0;
  }
  return value;
}

// Numbers read are never NaN, so a clamp limits them as fmin and fmax would, without their calls.
double Limited(double AValue) { return std::clamp(AValue, -PsMaxNumber, PsMaxNumber); }

// One pass checks the syntax and gathers the digits: up to 15 of them without exponent read as an
// exact integer and one correctly rounded division, longer ones and exponents through strtod.
// Inlined into both readers: most operands are numbers.
[[gnu::always_inline]] inline bool ReadNumber(std::string_view AText, double& AValue) {
  const char* p = AText.data();
  const char* const end = p + AText.size();
  while (p != end && *p == ' ') ++p;
  if (p == end) return false;
  const char* const numberStart = p;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  const char* const mantissaStart = p;
  uint64_t mantissa = 0;
  for (; p != end && IsDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
  size_t digits = static_cast<size_t>(p - mantissaStart), fractionDigits = 0;
  if (p != end && *p == '.') {
    const char* const fractionStart = ++p;
    for (; p != end && IsDigit(*p); ++p) mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    fractionDigits = static_cast<size_t>(p - fractionStart);
    digits += fractionDigits;
  }
  if (p == mantissaStart) return false;
  bool isLong = digits > 15;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const char* const exponentStart = p;
    while (p != end && IsDigit(*p)) ++p;
    if (p == exponentStart) return false;
    isLong = true;
  }
  if (p != end) return false;
  if (isLong) {
    AValue = ReadLongDecimal(std::string_view(numberStart, static_cast<size_t>(end - numberStart)));
    return true;
  }
  const double value = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
  AValue = negative ? -value : value;
  return true;
}

}  // namespace

bool PsTryReadNumber(std::string_view AText, double& AValue) { return ReadNumber(AText, AValue); }

double PsStrToFloat(std::string_view AText) {
  if (AText.size() > 65535)
    throw Exception(Format(u"Invalid number (%d digits)", {static_cast<int64_t>(AText.size())}));
  double value = 0;
  if (ReadNumber(AText, value)) return Limited(value);
  const size_t doubled = AText.find("--");
  if (doubled != std::string_view::npos && PsTryReadNumber(AText.substr(doubled + 1), value)) return Limited(value);
  return 0;
}

bool PsTryReadInteger(std::string_view AText, int64_t& AValue) {
  size_t i = AText.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  const bool negative = AText[i] == '-';
  if (AText[i] == '+' || AText[i] == '-') ++i;
  const std::string_view digits = AText.substr(i);
  if (digits.empty()) return false;
  for (char c : digits)
    if (!IsDigit(c)) return false;
  int64_t magnitude = 0;
  // Beyond 64 bits the value reads as 0, like a text that is no number.
  if (std::from_chars(digits.data(), digits.data() + digits.size(), magnitude).ec != std::errc()) magnitude = 0;
  AValue = negative ? -magnitude : magnitude;
  return true;
}

namespace {

// The fixed form of Mantissa * 10^Exponent with trailing zeros of the fraction removed.
RawByteString FixedText(bool ANegative, uint64_t AMantissa, int AExponent) {
  RawByteString digits = std::to_string(AMantissa);
  RawByteString text;
  if (AExponent >= 0) {
    text = digits + RawByteString(static_cast<size_t>(AExponent), '0');
  } else {
    const size_t fraction = static_cast<size_t>(-AExponent);
    if (digits.size() <= fraction) digits.insert(0, fraction - digits.size() + 1, '0');
    RawByteString integral = digits.substr(0, digits.size() - fraction);
    RawByteString decimals = digits.substr(digits.size() - fraction);
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    text = decimals.empty() ? integral : integral + "." + decimals;
  }
  return ANegative ? "-" + text : text;
}

RawByteString ExponentText(bool ANegative, uint64_t AMantissa, int AExponent) {
  RawByteString digits = std::to_string(AMantissa);
  const int exponent = AExponent + static_cast<int>(digits.size()) - 1;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  RawByteString text = digits.substr(0, 1);
  if (digits.size() > 1) text += "." + digits.substr(1);
  text += "E" + std::to_string(exponent);
  return ANegative ? "-" + text : text;
}

}  // namespace

RawByteString PsFloatToStr(double AValue, int ADecimals) {
  if (std::isnan(AValue) || AValue > 2147483646) return "2147483647";
  if (AValue < -2147483646) return "-2147483647";
  if (AValue == std::trunc(AValue) && std::fabs(AValue) < 1e8) {
    const auto whole = static_cast<int64_t>(AValue);
    return std::to_string(whole);
  }
  // The first 18 significant digits decide the rounding.
  std::array<char, 40> buffer{};
  const auto written =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), AValue, std::chars_format::scientific, 17);
  const std::string_view text(buffer.data(), static_cast<size_t>(written.ptr - buffer.data()));
  const bool negative = text[0] == '-';
  const std::string_view body = negative ? text.substr(1) : text;
  const size_t e = body.find('e');
  int exponent = 0;
  std::from_chars(body.data() + e + (body[e + 1] == '+' ? 2 : 1), body.data() + body.size(), exponent);
  RawByteString digits;
  for (char c : body.substr(0, e))
    if (IsDigit(c)) digits += c;
  const int keep = std::min(8, exponent + ADecimals + 1);
  if (keep < 0) return "0";
  uint64_t mantissa = 0;
  for (int i = 0; i < keep; ++i) mantissa = mantissa * 10 + static_cast<uint64_t>(digits[static_cast<size_t>(i)] - '0');
  if (digits[static_cast<size_t>(keep)] >= '5') ++mantissa;
  if (mantissa == 0) return "0";
  const int scale = exponent + 1 - keep;
  const double magnitude = static_cast<double>(mantissa) * std::pow(10.0, scale);
  if (magnitude < 1e8) return FixedText(negative, mantissa, scale);
  return ExponentText(negative, mantissa, scale);
}

}  // namespace vl
