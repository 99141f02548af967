#pragma once
// Cell values as the cell store and the calculation accept them, and their numeric reading.
#include <cstdint>

#include "WbDateTime.h"

namespace vl::xls {

namespace TExcelTypes {

// The error code that stands for no error.
inline constexpr uint8_t kNoError = 255;

// TValue gives the kind tests IsDateTime, IsFormula, IsNumber, IsError, IsBoolean and IsString, the
// accessors AsDateTime, AsNumber, AsBoolean, ErrorCode and Text, FormulaResult (the cached result
// of a formula as a value), Kind, and is made from a double as a number.
//
// A date-time becomes its serial number, a formula the value of its cached result; every other
// value is returned unchanged.
template <typename TValue>
TValue ConvertToAllowedObject(const TValue& value, bool dates1904) {
  if (value.IsDateTime()) return TValue(TWbDateTime::ToOADate(dates1904, value.AsDateTime()));
  if (value.IsFormula()) return value.FormulaResult();
  return value;
}

// A double for arithmetic: a number itself, an error 0 with its code, a Boolean 1 or 0, a text 1
// when it is not empty, anything else 0.
template <typename TValue, typename TKind>
double GetNumberFromObject(const TValue& value, TKind& kind, uint8_t& error) {
  const TValue allowed = ConvertToAllowedObject(value, true);
  kind = allowed.Kind();
  error = kNoError;
  if (allowed.IsNumber()) return allowed.AsNumber();
  if (allowed.IsError()) {
    error = allowed.ErrorCode();
    return 0;
  }
  if (allowed.IsBoolean()) return allowed.AsBoolean() ? 1 : 0;
  if (allowed.IsString()) return allowed.Text().empty() ? 0 : 1;
  return 0;
}

}  // namespace TExcelTypes

}  // namespace vl::xls
