#pragma once
// Numbers as text for packages and messages, text to numbers, rounding and three-way comparisons.
#include <cstdint>

#include "KV_DateUtils.h"
#include "KV_Strings.h"
#include "WbRegional.h"

namespace vl::xls {

namespace Convert {

UnicodeString ToString(int64_t value);
// General form with 15 significant digits; exponential ("1E+14", "1E-03") when 0 < |x| <= 0.001 or
// |x| >= 1e14.
UnicodeString ToString(double value, const TRegionalSettings& culture);
// The same text when it reads back to the same double, else the 17-digit form.
UnicodeString ToStringRoundtrip(const TRegionalSettings& culture, double value);
// Nearest integer, halves to even; ERangeError outside 32 bits.
int32_t ToInt32(double value);
// Decimal integer texts; EConvertError on bad input or overflow.
int32_t ToInt32(std::u16string_view text);
int64_t ToInt64(std::u16string_view text);
bool IsInfinity(double value);
UnicodeString ToShortDateString(const TRegionalSettings& culture, TDateTime value);
UnicodeString ToShortTimeString(const TRegionalSettings& culture, TDateTime value);

}  // namespace Convert

UnicodeString IntToString(int64_t value);

// A number shown through a pattern of "0" (digit), "#" (optional digit), "," (grouping) and "."
// (decimal point), other characters before and after the digits kept as they are.
UnicodeString FormatNumberPattern(double value, std::u16string_view pattern, const TRegionalSettings& culture);
// A date-time shown through a .NET-style pattern (d, M, y, H, h, m, s, tt; "/" and ":" as the
// culture's separators; text in quotes kept).
UnicodeString FormatDatePattern(TDateTime value, std::u16string_view pattern, const TRegionalSettings& culture);

namespace WbMisc {

bool TryParse(std::u16string_view text, int32_t& value);
bool TryParse(std::u16string_view text, int64_t& value);
double DecimalFromOACurrency(int64_t value);

}  // namespace WbMisc

inline bool TryParse(std::u16string_view text, int32_t& value) { return WbMisc::TryParse(text, value); }

namespace WbMath {

double Round(double x);     // halves to even
double Ceiling(double x);
double Floor(double x);
double Truncate(double x);
double Modulus(double a, double b);  // remainder with the sign of a

}  // namespace WbMath

// -1, 0 or 1 in ascending order; doubles within max(1e-12 * min(|a|, |b|), 1e-12) are equal.
int CompareToValues(int64_t a, int64_t b);
int CompareToValues(double a, double b);
inline int CompareToValues(int32_t a, int32_t b) { return CompareToValues(int64_t{a}, int64_t{b}); }
inline int CompareToValues(uint8_t a, uint8_t b) { return CompareToValues(int64_t{a}, int64_t{b}); }
inline int CompareToValues(uint16_t a, uint16_t b) { return CompareToValues(int64_t{a}, int64_t{b}); }
inline int CompareToValues(bool a, bool b) { return CompareToValues(int64_t{a}, int64_t{b}); }

}  // namespace vl::xls
