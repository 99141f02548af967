#pragma once
// Number text for coordinates and sizes in text-based output files, and the product variant.
#include <cstdint>

#include "KV_Strings.h"

namespace vl {

// Fixed notation with '.' whatever the locale: 10 decimals below 0.0001 (negative values included),
// else 2; 0 and NaN give "0.0"; values beyond ±2147483646 are clamped to ±2147483647.
UnicodeString DoubleToStr(double value);

// The product variant fixed at build time; this system is variant 0.
uint8_t GetProductType();

}  // namespace vl
