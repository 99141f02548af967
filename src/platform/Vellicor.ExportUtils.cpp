#include "Vellicor.ExportUtils.h"

#include <algorithm>
#include <cmath>

#include "KV_SysUtils.h"

namespace vl {

namespace {

constexpr int kMaxSignificantDigits = 18;

// Fixed notation with at most 18 significant digits; decimals beyond them are written as zeros.
UnicodeString FixedWithSignificantLimit(double value, int decimals) {
  const double magnitude = std::fabs(value);
  const int integerDigits = magnitude >= 1 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 0;
  const int shownDecimals = std::max(0, std::min(decimals, kMaxSignificantDigits - integerDigits));
  UnicodeString text = FloatToStrFixed(value, shownDecimals);
  if (shownDecimals < decimals) {
    if (shownDecimals == 0) text += u'.';
    text.append(decimals - shownDecimals, u'0');
  }
  return text;
}

}  // namespace

UnicodeString DoubleToStr(double value) {
  if (value == 0 || std::isnan(value)) return u"0.0";
  if (value > 2147483646) return u"2147483647";
  if (value < -2147483646) return u"-2147483647";
  return FixedWithSignificantLimit(value, value < 0.0001 ? 10 : 2);
}

uint8_t GetProductType() { return 0; }

}  // namespace vl
