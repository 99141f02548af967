/*
 * Reduces a cell value to what the cell store or arithmetic accepts. The numeric reading first
 * runs the value through the conversion, so dates and formulas are already plain values when their
 * kind is tested.
 */
#include "ExcelTypes.h"

#include "WbDateTime.h"

namespace vl::xls {

namespace TExcelTypes {

TCellValue ConvertToAllowedObject(const TCellValue& value, bool dates1904) {
  if (value.IsDateTime()) return TWbDateTime::ToOADate(dates1904, value.AsDateTime());
  if (value.IsFormula()) return TCellValue::FromSingleFormulaValue(value.ToSingleFormulaValue());
  return value;
}

double GetNumberFromObject(const TCellValue& value, TCellType& kind, uint8_t& error) {
  const TCellValue allowed = ConvertToAllowedObject(value, true);
  // The kind is taken after the conversion, so a formula reports the kind of its result.
  kind = allowed.Kind();
  error = kNoError;
  if (allowed.IsNumber()) return allowed.AsNumber();
  if (allowed.IsError()) {
    error = static_cast<uint8_t>(allowed.AsError());
    return 0;
  }
  if (allowed.IsBoolean()) return allowed.AsBoolean() ? 1 : 0;
  if (allowed.IsString()) return allowed.AsString().Text().empty() ? 0 : 1;
  return 0;
}

}  // namespace TExcelTypes

}  // namespace vl::xls
