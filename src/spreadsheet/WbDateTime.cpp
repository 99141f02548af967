#include "WbDateTime.h"

#include <cmath>

#include "KV_SysExceptions.h"
#include "WbMessages.h"

namespace vl::xls {

namespace {

constexpr double kDays1904 = 1462.0;
constexpr double kFileTimeEpoch = -109205.0;  // 1601-01-01

bool IsValidDateTime(double value) { return value > TWbDateTime::MinDateTime && value < TWbDateTime::MaxDateTime; }

[[noreturn]] void RaiseInvalidDate(double value) {
  TWbMessages::ThrowException(WbErr::feParamOutOfRange,
                              {u"Date", value, int32_t{-657435}, int32_t{2958466}});
}

double Serial(bool dates1904, TDateTime value) {
  if (dates1904) return value - kDays1904;
  return value > 1 && value < 60 ? value - 1 : value;
}

TDateTime DateTimeOf(bool dates1904, double serial) {
  if (dates1904) return serial + kDays1904;
  return serial < 60 ? serial + 1 : serial;
}

UnicodeString Digits(int value, size_t width) {
  UnicodeString text;
  for (; width > 0; --width, value /= 10) text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
  return text;
}

}  // namespace

double TWbDateTime::ToOADate(bool dates1904, TDateTime value) {
  double serial = 0;
  if (!TryToOADate(dates1904, value, serial)) RaiseInvalidDate(value);
  return serial;
}

bool TWbDateTime::TryToOADate(bool dates1904, TDateTime value, double& serial) {
  if (!IsValidDateTime(value)) return false;
  serial = Serial(dates1904, value);
  return true;
}

TDateTime TWbDateTime::FromOADate(bool dates1904, double serial) {
  TDateTime value = 0;
  if (!TryFromOADate(dates1904, serial, value)) RaiseInvalidDate(serial);
  return value;
}

bool TWbDateTime::TryFromOADate(bool dates1904, double serial, TDateTime& value) {
  value = 0;
  const TDateTime result = DateTimeOf(dates1904, serial);
  if (!IsValidDateTime(result)) return false;
  value = result;
  return true;
}

bool TWbDateTime::IsValidDate(bool dates1904, double serial) { return IsValidDateTime(DateTimeOf(dates1904, serial)); }

TDateTime TWbDateTime::FromFileTimeUtc(int64_t file_time) {
  return kFileTimeEpoch + static_cast<double>(file_time / 10000) / MSecsPerDay;
}

int64_t TWbDateTime::ToFileTimeUtc(TDateTime value) {
  const double milliseconds = std::round((value - kFileTimeEpoch) * MSecsPerDay);
  constexpr double kLimit = 9223372036854775807.0 / 10000.0;
  if (!(std::fabs(milliseconds) <= kLimit)) throw EIntOverflow(u"Integer overflow");
  return static_cast<int64_t>(milliseconds) * 10000;
}

UnicodeString TWbDateTime::ToISO8601(TDateTime value) {
  const TDateTimeParts p = DecodeDateTime(value);
  return Digits(p.Year, 4) + u'-' + Digits(p.Month, 2) + u'-' + Digits(p.Day, 2) + u'T' + Digits(p.Hour, 2) + u':' +
         Digits(p.Minute, 2) + u':' + Digits(p.Second, 2) + u'Z';
}

}  // namespace vl::xls
