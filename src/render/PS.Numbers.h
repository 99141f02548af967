#pragma once
// Number operands of content streams: read from their source text and written back, always with
// "." as the decimal separator, whatever the process locale.
#include <cstdint>
#include <string_view>

#include "platform/KV_Strings.h"

namespace vl {

// The largest single-precision value: numbers beyond it are limited to it.
inline constexpr double PsMaxNumber = 3.4028234663852886e38;

// Reads an operand text; a text that is no number gives 0 (after repairing a doubled minus sign),
// the result is limited to +-PsMaxNumber. A text over 65535 characters raises
// "Invalid number (%d digits)".
double PsStrToFloat(std::string_view AText);
// The plain number syntax alone: optional leading blanks and sign, digits with an optional point,
// an optional exponent, nothing after it. A value beyond the range of a double gives
// +-PsMaxNumber, one below it 0.
bool PsTryReadNumber(std::string_view AText, double& AValue);
// Rounds half away from zero at ADecimals decimals or the eighth significant digit, whichever
// comes first; values beyond +-2147483646 and NaN are written as +-2147483647.
RawByteString PsFloatToStr(double AValue, int ADecimals);
// Optional leading blanks and sign, then decimal digits and nothing else.
bool PsTryReadInteger(std::string_view AText, int64_t& AValue);

}  // namespace vl
