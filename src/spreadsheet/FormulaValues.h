#pragma once
// The error values of cells and the small values of formulas: text, cached result and array span.
#include <cstdint>

#include "KV_DateUtils.h"
#include "KV_Strings.h"
#include "WbRegional.h"

namespace vl::xls {

enum class TWbFormulaErrorValue : int32_t {
  ErrNull = 0, ErrDiv0 = 7, ErrValue = 15, ErrRef = 23, ErrName = 29, ErrNum = 36, ErrNA = 42
};
// Whether the code is one of the seven error values.
bool TWbFormulaErrorValueRTTI(int64_t code);
// "#DIV/0!" and so on; empty for codes between them and outside them.
UnicodeString ErrCodeToString(int64_t code);

enum class TFormulaValueType : int32_t { Empty = 0, Number, DateTime, StringValue, Boolean, Error, CellAddress };

// The last calculated result of a formula.
struct TSingleFormulaValue {
  TFormulaValueType Type = TFormulaValueType::Empty;
  double Number = 0;   // number, date serial, 1 or 0, error code
  UnicodeString Text;  // text, or the text of a cell address

  static TSingleFormulaValue Empty() { return {}; }
  static TSingleFormulaValue FromNumber(double value) { return {TFormulaValueType::Number, value, {}}; }
  static TSingleFormulaValue FromDateTime(TDateTime value) { return {TFormulaValueType::DateTime, value, {}}; }
  static TSingleFormulaValue FromString(const UnicodeString& text) { return {TFormulaValueType::StringValue, 0, text}; }
  static TSingleFormulaValue FromBoolean(bool value) { return {TFormulaValueType::Boolean, value ? 1.0 : 0.0, {}}; }
  static TSingleFormulaValue FromError(TWbFormulaErrorValue error) {
    return {TFormulaValueType::Error, static_cast<double>(error), {}};
  }
  static TSingleFormulaValue FromCellAddress(const UnicodeString& address) {
    return {TFormulaValueType::CellAddress, 0, address};
  }
  // The display text of the result.
  UnicodeString ToString(const TRegionalSettings& culture) const;
  bool operator==(const TSingleFormulaValue& other) const;
};

// The general value of the formula engine; here always one value.
struct TFormulaValue {
  TSingleFormulaValue Value;
  bool operator==(const TFormulaValue& other) const { return Value == other.Value; }
};

struct TFormulaSpan {
  int32_t RowCount = 1;
  int32_t ColCount = 1;
  bool IsTopLeft = false;  // of an array formula

  static TFormulaSpan Create(int32_t rows, int32_t cols, bool top_left) { return {rows, cols, top_left}; }
  bool operator==(const TFormulaSpan& other) const {
    return RowCount == other.RowCount && ColCount == other.ColCount && IsTopLeft == other.IsTopLeft;
  }
};

struct TFormula {
  UnicodeString Text;
  TSingleFormulaValue Result;
  TFormulaSpan Span;

  static TFormula Create(const UnicodeString& text, const TSingleFormulaValue& result = {},
                         const TFormulaSpan& span = {}) {
    return {text, result, span};
  }
  bool operator==(const TFormula& other) const {
    return Text == other.Text && Result == other.Result && Span == other.Span;
  }
};

// The date and time text: the short date, then the long time when the time of day is not zero.
UnicodeString DateTimeDisplayText(TDateTime value, const TRegionalSettings& culture);

}  // namespace vl::xls
