#pragma once
// The value of one cell: empty, number, date, rich text, Boolean, error or formula.
#include <cstdint>
#include <vector>

#include "FormulaValues.h"
#include "RichString.h"

namespace vl::xls {

enum class TCellType : int32_t { Empty = 0, Number, DateTime, StringValue, Boolean, Error, Formula };
UnicodeString TCellTypeRTTI(TCellType kind);  // "Empty", "Number", ...

class TCellValue {
 public:
  TCellValue() = default;
  TCellValue(double value) : kind_(TCellType::Number), number_(value) {}                     // NOLINT
  TCellValue(long double value) : TCellValue(static_cast<double>(value)) {}                  // NOLINT
  TCellValue(int32_t value) : TCellValue(static_cast<double>(value)) {}                      // NOLINT
  TCellValue(int64_t value) : TCellValue(static_cast<double>(value)) {}                      // NOLINT
  TCellValue(bool value) : kind_(TCellType::Boolean), number_(value ? 1 : 0) {}              // NOLINT
  TCellValue(const UnicodeString& text) : TCellValue(TRichString(text)) {}                   // NOLINT
  TCellValue(const char16_t* text) : TCellValue(TRichString(text)) {}                        // NOLINT
  TCellValue(const TRichString& text) : kind_(TCellType::StringValue), text_(text) {}        // NOLINT
  TCellValue(TWbFormulaErrorValue error) : kind_(TCellType::Error), number_(static_cast<double>(error)) {}  // NOLINT
  TCellValue(const TFormula& formula);                                                       // NOLINT
  static TCellValue Create(double value) { return value; }
  static TCellValue Create(int64_t value) { return value; }
  static TCellValue Create(bool value) { return value; }
  static TCellValue Create(const UnicodeString& text) { return text; }
  static TCellValue Create(const TRichString& text) { return text; }
  static TCellValue Create(TWbFormulaErrorValue error) { return error; }
  static TCellValue Create(const TFormula& formula) { return formula; }
  // A date and time is a double too, so it has a constructor of its own.
  static TCellValue CreateDateTime(TDateTime value);
  static TCellValue Empty() { return {}; }
  static TCellValue FromSingleFormulaValue(const TSingleFormulaValue& value);
  static TCellValue FromFormulaValue(const TFormulaValue& value) { return FromSingleFormulaValue(value.Value); }
  TSingleFormulaValue ToSingleFormulaValue() const;
  TFormulaValue ToFormulaValue() const { return {ToSingleFormulaValue()}; }

  TCellType Kind() const { return kind_; }
  // Each raises EDudiDurCoreException when the value is of another kind.
  double AsNumber() const;
  TDateTime AsDateTime() const;
  TRichString AsString() const;
  bool AsBoolean() const;
  TWbFormulaErrorValue AsError() const;
  TFormula AsFormula() const;
  explicit operator double() const { return AsNumber(); }
  explicit operator bool() const { return AsBoolean(); }
  explicit operator UnicodeString() const { return AsString().Text(); }
  explicit operator TRichString() const { return AsString(); }

  bool IsEmpty() const { return kind_ == TCellType::Empty; }
  bool HasValue() const { return !IsEmpty(); }
  bool IsNumber() const { return kind_ == TCellType::Number; }
  bool IsDateTime() const { return kind_ == TCellType::DateTime; }
  bool IsString() const { return kind_ == TCellType::StringValue; }
  bool IsBoolean() const { return kind_ == TCellType::Boolean; }
  bool IsError() const { return kind_ == TCellType::Error; }
  bool IsFormula() const { return kind_ == TCellType::Formula; }
  void ClearValue();

  TRichString ToString() const;
  TRichString ToStringInvariant() const;
  UnicodeString ToSimpleString() const { return ToString().Text(); }

  bool operator==(const TCellValue& other) const;
  bool operator!=(const TCellValue& other) const { return !(*this == other); }
  int32_t GetHashCode() const;

 private:
  void CheckKind(TCellType wanted) const;
  TRichString Display(const TRegionalSettings& culture) const;

  TCellType kind_ = TCellType::Empty;
  double number_ = 0;
  TRichString text_;
  TSingleFormulaValue result_;
  TFormulaSpan span_;
};

// Numbers, then texts, Booleans, errors and empty values; two one-character texts below code 32 give the
// difference of their codes.
int32_t CompareCellValues(const TCellValue& lhs, const TCellValue& rhs);

// Rows for dimension 0, the length of the first row for dimension 1, else 0.
size_t GetArrayLength(const std::vector<std::vector<TCellValue>>& values, int32_t dimension);

}  // namespace vl::xls
