#pragma once
// Cell values as the cell store and the calculation accept them, and their numeric reading.
#include <cstdint>

#include "CellValue.h"

namespace vl::xls {

namespace TExcelTypes {

// The error code that stands for no error.
inline constexpr uint8_t kNoError = 255;

// A date-time becomes its serial number in the workbook's date system, a formula the value of its
// cached result; every other value is returned unchanged.
TCellValue ConvertToAllowedObject(const TCellValue& value, bool dates1904);

// A double for arithmetic: a number itself, an error 0 with its code, a Boolean 1 or 0, a text 1
// when it is not empty, anything else 0.
double GetNumberFromObject(const TCellValue& value, TCellType& kind, uint8_t& error);

}  // namespace TExcelTypes

}  // namespace vl::xls
