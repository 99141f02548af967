#include "RecordLists.h"

#include "HashCoder.h"
#include "WbConvert.h"
#include "WbStrings.h"

namespace vl::xls {

const TObjectCaseInsensitiveComparer& TObjectCaseInsensitiveComparer::Instance() {
  static const TObjectCaseInsensitiveComparer comparer;
  return comparer;
}

int32_t TObjectCaseInsensitiveComparer::Compare(const TCellValue& left, const TCellValue& right) const {
  if (left.Kind() != right.Kind()) return CompareToValues(static_cast<int64_t>(left.Kind()), static_cast<int64_t>(right.Kind()));
  switch (left.Kind()) {
    case TCellType::Number: return CompareToValues(left.AsNumber(), right.AsNumber());
    case TCellType::DateTime: return CompareToValues(left.AsDateTime(), right.AsDateTime());
    case TCellType::StringValue:
      return StringComparer::OrdinalIgnoreCase.Compare(left.AsString().Text(), right.AsString().Text());
    case TCellType::Boolean: return CompareToValues(left.AsBoolean(), right.AsBoolean());
    case TCellType::Error:
      return CompareToValues(static_cast<int64_t>(left.AsError()), static_cast<int64_t>(right.AsError()));
    default: return 0;
  }
}

bool TObjectCaseInsensitiveComparer::Equals(const TCellValue& left, const TCellValue& right) const {
  if (left.Kind() != right.Kind()) return false;
  if (left.IsFormula()) return left.AsFormula() == right.AsFormula();
  return Compare(left, right) == 0;
}

int32_t TObjectCaseInsensitiveComparer::GetHashCode(const TCellValue& value) const {
  if (!value.IsString()) return value.GetHashCode();
  return THashCoder::Of(std::u16string_view(String_ToUpper(value.AsString().Text(), false)));
}

}  // namespace vl::xls
