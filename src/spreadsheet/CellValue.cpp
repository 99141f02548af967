/*
 * Converts, compares and displays a cell value whose kind tag decides which of its fields count.
 * Numbers, dates, Booleans and error codes share one double, texts use the rich string, and a
 * formula keeps its text there together with its result and span. The typed getters check the tag
 * first, and formulas are reduced to their results before values are ordered.
 */
#include "CellValue.h"

#include <algorithm>
#include <cmath>

#include "HashCoder.h"
#include "WbConvert.h"
#include "WbMessages.h"
#include "WbStringFormat.h"

namespace vl::xls {

namespace {

// Indexed by the number of the TCellType, so the order must follow the enum.
constexpr const char16_t* kCellTypeNames[] = {u"Empty", u"Number", u"DateTime", u"StringValue",
                                              u"Boolean", u"Error", u"Formula"};
constexpr std::u16string_view kWrongKind =
    u"The TCellValue contains a {0} and it can't be automatically converted to {1}";

int32_t CompareNumbers(double a, double b) {
  // The tolerance grows with the smaller magnitude but never falls below 1E-12. Near one million
  // it is about 1E-6, so 1000000 and 1000000.0000001 count as equal.
  const double tolerance = std::max(1E-12, 1E-12 * std::min(std::fabs(a), std::fabs(b)));
  if (std::fabs(a - b) <= tolerance) return 0;
  return a < b ? -1 : 1;
}

// The rank among other kinds that the value takes when it stands on the left.
int32_t CompareKinds(const TCellValue& lhs, const TCellValue& rhs) {
  switch (lhs.Kind()) {
    case TCellType::Number:
      return rhs.IsNumber() ? CompareNumbers(lhs.AsNumber(), rhs.AsNumber()) : -1;
    case TCellType::StringValue: {
      if (rhs.IsNumber()) return 1;
      if (!rhs.IsString()) return -1;
      const UnicodeString a = lhs.AsString().Text();
      const UnicodeString b = rhs.AsString().Text();
      if (a.size() == 1 && b.size() == 1 && a[0] < 32) return static_cast<int32_t>(a[0]) - static_cast<int32_t>(b[0]);
      // Text order follows the current culture, so sorted results can differ between regional
      // settings.
      return LocaleCompare(TRegionalSettings::CurrentCulture(), a, b, true);
    }
    case TCellType::Boolean:
      if (rhs.IsBoolean()) return CompareToValues(lhs.AsBoolean(), rhs.AsBoolean());
      return rhs.IsNumber() || rhs.IsString() ? 1 : 0;
    default: return 0;
  }
}

}  // namespace

UnicodeString TCellTypeRTTI(TCellType kind) {
  // A negative kind becomes a huge unsigned index, so the one upper bound check covers it and
  // gives an empty name.
  const auto index = static_cast<size_t>(kind);
  return index < std::size(kCellTypeNames) ? kCellTypeNames[index] : u"";
}

// The formula text goes into text_, the field that plain strings use; kind_ alone tells them
// apart.
TCellValue::TCellValue(const TFormula& formula)
    : kind_(TCellType::Formula), text_(formula.Text), result_(formula.Result), span_(formula.Span) {}

TCellValue TCellValue::CreateDateTime(TDateTime value) {
  TCellValue result;
  result.kind_ = TCellType::DateTime;
  result.number_ = value;
  return result;
}

TCellValue TCellValue::FromSingleFormulaValue(const TSingleFormulaValue& value) {
  switch (value.Type) {
    case TFormulaValueType::Number: return value.Number;
    // Returning the number directly would select the double constructor and lose the date kind.
    case TFormulaValueType::DateTime: return CreateDateTime(value.Number);
    case TFormulaValueType::StringValue:
    case TFormulaValueType::CellAddress: return value.Text;
    // The comparison yields a bool, so the result becomes a Boolean and not a number.
    case TFormulaValueType::Boolean: return value.Number != 0;
    case TFormulaValueType::Error: {
      // The error code is already a double here, so the kind is set by hand; converting the double
      // would make a plain number.
      TCellValue error;
      error.kind_ = TCellType::Error;
      error.number_ = value.Number;
      return error;
    }
    case TFormulaValueType::Empty: break;
  }
  return {};
}

TSingleFormulaValue TCellValue::ToSingleFormulaValue() const {
  switch (kind_) {
    case TCellType::Number: return TSingleFormulaValue::FromNumber(number_);
    case TCellType::DateTime: return TSingleFormulaValue::FromDateTime(number_);
    case TCellType::StringValue: return TSingleFormulaValue::FromString(text_.Text());
    case TCellType::Boolean: return TSingleFormulaValue::FromBoolean(number_ != 0);
    case TCellType::Error: return {TFormulaValueType::Error, number_, {}};
    // A formula is represented by its stored result, so its text and span do not survive this
    // conversion.
    case TCellType::Formula: return result_;
    case TCellType::Empty: break;
  }
  return {};
}

void TCellValue::CheckKind(TCellType wanted) const {
  // No conversion is attempted, not even between numbers and dates.
  if (kind_ != wanted)
    throw EDudiDurCoreException(StringFormat(kWrongKind, {TCellTypeRTTI(kind_), TCellTypeRTTI(wanted)}));
}

double TCellValue::AsNumber() const {
  CheckKind(TCellType::Number);
  return number_;
}

TDateTime TCellValue::AsDateTime() const {
  CheckKind(TCellType::DateTime);
  return number_;
}

TRichString TCellValue::AsString() const {
  CheckKind(TCellType::StringValue);
  return text_;
}

bool TCellValue::AsBoolean() const {
  CheckKind(TCellType::Boolean);
  return number_ != 0;
}

TWbFormulaErrorValue TCellValue::AsError() const {
  CheckKind(TCellType::Error);
  // The code is held as a double and rounded to the nearest integer before the cast, which alone
  // would cut off a fraction.
  return static_cast<TWbFormulaErrorValue>(static_cast<int32_t>(std::nearbyint(number_)));
}

TFormula TCellValue::AsFormula() const {
  CheckKind(TCellType::Formula);
  return TFormula::Create(text_.Text(), result_, span_);
}

// Resets the fields of every kind, so no old text or formula result stays behind the empty tag.
void TCellValue::ClearValue() {
  kind_ = TCellType::Empty;
  number_ = 0;
  text_.Clear();
  result_ = {};
  span_ = TFormulaSpan::Create(0, 0, false);
}

TRichString TCellValue::Display(const TRegionalSettings& culture) const {
  switch (kind_) {
    case TCellType::Empty: return {};
    case TCellType::Number: return Convert::ToString(number_, culture);
    case TCellType::DateTime: return DateTimeDisplayText(number_, culture);
    case TCellType::StringValue: return text_;
    case TCellType::Boolean: return number_ != 0 ? u"TRUE" : u"FALSE";
    case TCellType::Error: return ErrCodeToString(static_cast<int64_t>(std::nearbyint(number_)));
    // Shows the result of the formula, not its text.
    case TCellType::Formula: return result_.ToString(culture);
  }
  // Reached just for a kind outside the enum.
  return u"ERROR";
}

TRichString TCellValue::ToString() const { return Display(TRegionalSettings::CurrentCulture()); }

TRichString TCellValue::ToStringInvariant() const { return Display(TRegionalSettings::InvariantCulture()); }

bool TCellValue::operator==(const TCellValue& other) const {
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case TCellType::Empty: return true;
    case TCellType::StringValue: return text_ == other.text_;
    case TCellType::Formula: return AsFormula() == other.AsFormula();
    // Numbers are compared exactly here, without the tolerance of CompareNumbers. 1 and 1 + 1E-13
    // are unequal, though CompareCellValues returns 0 for them. The number 1 and TRUE differ
    // already by kind.
    default: return number_ == other.number_;
  }
}

int32_t TCellValue::GetHashCode() const {
  switch (kind_) {
    case TCellType::Empty: return 17;
    case TCellType::Number:
    case TCellType::DateTime: return THashCoder::Of(number_);
    case TCellType::StringValue:
    // The result and span of a formula do not enter the hash, so formulas with the same text share
    // a code.
    case TCellType::Formula: return THashCoder::Of(std::u16string_view(text_.Text()));
    case TCellType::Boolean: return THashCoder::Of(int64_t{number_ != 0});
    case TCellType::Error: return THashCoder::Of(static_cast<int64_t>(std::nearbyint(number_)));
  }
  return 0;
}

int32_t CompareCellValues(const TCellValue& lhs_in, const TCellValue& rhs_in) {
  auto settled = [](const TCellValue& value) {
    // The replacement cannot be a formula again, so the comparisons below never meet that kind.
    return value.IsFormula() ? TCellValue::FromSingleFormulaValue(value.ToSingleFormulaValue()) : value;
  };
  const TCellValue lhs = settled(lhs_in), rhs = settled(rhs_in);
  // Empty values are settled before errors, which puts them last: an error compared with an empty
  // value gives -1. Two errors are ordered by their codes.
  if (lhs.IsEmpty()) return rhs.IsEmpty() ? 0 : 1;
  if (rhs.IsEmpty()) return -1;
  if (lhs.IsError()) return rhs.IsError() ? CompareToValues(static_cast<int64_t>(lhs.AsError()), static_cast<int64_t>(rhs.AsError())) : 1;
  if (rhs.IsError()) return -1;
  return CompareKinds(lhs, rhs);
}

size_t GetArrayLength(const std::vector<std::vector<TCellValue>>& values, int32_t dimension) {
  if (dimension == 0) return values.size();
  // Rows may differ in length, and just the first is measured; without rows the result is 0.
  if (dimension == 1) return values.empty() ? 0 : values.front().size();
  return 0;
}

}  // namespace vl::xls
