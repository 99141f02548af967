#include "FormulaValues.h"

#include <cmath>

#include "WbConvert.h"

namespace vl::xls {

namespace {

constexpr const char16_t* kErrorTexts[] = {
    u"#NULL!", u"", u"", u"", u"", u"", u"", u"#DIV/0!", u"", u"", u"", u"", u"", u"", u"", u"#VALUE!",
    u"", u"", u"", u"", u"", u"", u"", u"#REF!", u"", u"", u"", u"", u"", u"#NAME?", u"", u"",
    u"", u"", u"", u"", u"#NUM!", u"", u"", u"", u"", u"", u"#N/A"};
static_assert(std::size(kErrorTexts) == 43);

}  // namespace

bool TWbFormulaErrorValueRTTI(int64_t code) {
  return code >= 0 && code < static_cast<int64_t>(std::size(kErrorTexts)) && kErrorTexts[code][0] != 0;
}

UnicodeString ErrCodeToString(int64_t code) {
  if (code < 0 || code >= static_cast<int64_t>(std::size(kErrorTexts))) return {};
  return kErrorTexts[code];
}

UnicodeString DateTimeDisplayText(TDateTime value, const TRegionalSettings& culture) {
  UnicodeString text = Convert::ToShortDateString(culture, value);
  if (value - std::floor(value) != 0) text += u" " + FormatDatePattern(value, culture.LongTimeFormat, culture);
  return text;
}

UnicodeString TSingleFormulaValue::ToString(const TRegionalSettings& culture) const {
  switch (Type) {
    case TFormulaValueType::Number: return Convert::ToString(Number, culture);
    case TFormulaValueType::DateTime: return DateTimeDisplayText(Number, culture);
    case TFormulaValueType::StringValue:
    case TFormulaValueType::CellAddress: return Text;
    case TFormulaValueType::Boolean: return Number != 0 ? u"TRUE" : u"FALSE";
    case TFormulaValueType::Error: return ErrCodeToString(static_cast<int64_t>(Number));
    case TFormulaValueType::Empty: break;
  }
  return {};
}

bool TSingleFormulaValue::operator==(const TSingleFormulaValue& other) const {
  if (Type != other.Type) return false;
  switch (Type) {
    case TFormulaValueType::Empty: return true;
    case TFormulaValueType::StringValue:
    case TFormulaValueType::CellAddress: return Text == other.Text;
    default: return Number == other.Number;
  }
}

}  // namespace vl::xls
