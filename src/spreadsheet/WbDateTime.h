#pragma once
// Serial dates of the 1900 and 1904 date systems, file times and ISO 8601 texts.
#include <cstdint>

#include "KV_DateUtils.h"
#include "KV_Strings.h"

namespace vl::xls {

struct TWbDateTime {
  // The valid date-times lie strictly between these.
  static constexpr double MinDateTime = -657435.0;  // 1 January 100
  static constexpr double MaxDateTime = 2958466.0;  // 1 January 10000

  // feParamOutOfRange ("Date", value, limits) for invalid input.
  static double ToOADate(bool dates1904, TDateTime value);
  static bool TryToOADate(bool dates1904, TDateTime value, double& serial);
  static TDateTime FromOADate(bool dates1904, double serial);
  static bool TryFromOADate(bool dates1904, double serial, TDateTime& value);
  static bool IsValidDate(bool dates1904, double serial);

  // 100-nanosecond intervals since 1601-01-01 00:00.
  static TDateTime FromFileTimeUtc(int64_t file_time);
  static int64_t ToFileTimeUtc(TDateTime value);  // EIntOverflow when it does not fit
  // yyyy-MM-ddTHH:mm:ssZ, the time written as it is.
  static UnicodeString ToISO8601(TDateTime value);
};

}  // namespace vl::xls
