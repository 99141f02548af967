/*
 * Converts day-number values to calendar fields and back, and shifts them between UTC and local
 * time. Decoding and shifting go through whole milliseconds since 1 January 1970, and UnixMSecs
 * checks the range on the way in. Offsets come from the C library: localtime_r for a UTC moment,
 * mktime for a local reading.
 */
#include "KV_DateUtils.h"

#include <cmath>
#include <ctime>

#include "KV_SysUtils.h"
#include "TranslateFmtStr.h"

namespace vl {

namespace {

constexpr int64_t MSecsPerDayInt = 86400000;
// 1 January 0001 and 1 January 10000 as day numbers.
constexpr double MinDateTime = -693593.0;
constexpr double MaxDateTime = 2958466.0;

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table.
int DaysInMonth(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1 January 1970 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // The year is counted from March, so the leap day falls at its end and month lengths follow one
  // formula. 1 March 2000 gives era 5 and day 0 within it: 5 * 146097 - 719468 = 11017.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil. Month index mp starts at 0 for March; 10 and 11 are January and
// February, which belong to the next calendar year.
void CivilFromDays(int64_t z, TDateTimeParts& p) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  p.Day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  p.Month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  p.Year = static_cast<int>(yoe + era * 400 + (p.Month <= 2));
}

void CheckRange(TDateTime value) {
  if (!IsValidDateTime(value))
    throw EConvertError(TranslateText(u"Ungültiges Argument für Datumscodierung"));
}

// Milliseconds since 1 January 1970, rounded.
int64_t UnixMSecs(TDateTime value) {
  CheckRange(value);
  return std::llround((value - UnixDateDelta) * MSecsPerDay);
}

// Rounds down where plain division rounds towards zero: one millisecond before 1970 is day -1,
// leaving 86399999 ms, or 23:59:59.999.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

TDateTime FromUnixMSecs(int64_t ms) { return static_cast<double>(ms) / MSecsPerDay + UnixDateDelta; }

int64_t OffsetOfUnixSeconds(time_t t) {
  struct tm local {};
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  // The month is tested before DaysInMonth uses it. On failure value stays untouched.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
    return false;
  value = static_cast<double>(DaysFromCivil(year, month, day)) + UnixDateDelta;
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    return false;
  // 06:00 is 21600000 ms, giving 0.25.
  value = ((hour * 60 + minute) * 60 + second) * 1000.0 + msec;
  value /= MSecsPerDay;
  return true;
}

bool IsValidDateTime(TDateTime value) {
  // The upper bound is excluded, and NaN and infinities fail.
  return std::isfinite(value) && value >= MinDateTime && value < MaxDateTime;
}

TDateTimeParts DecodeDateTime(TDateTime value) {
  // Rounding to milliseconds before splitting lets a value just short of midnight carry into the
  // next day instead of yielding 1000 ms.
  const int64_t ms = UnixMSecs(value);
  TDateTimeParts p;
  const int64_t days = FloorDiv(ms, MSecsPerDayInt);
  CivilFromDays(days, p);
  int64_t rest = ms - days * MSecsPerDayInt;
  p.MilliSecond = static_cast<int>(rest % 1000);
  rest /= 1000;
  p.Second = static_cast<int>(rest % 60);
  p.Minute = static_cast<int>(rest / 60 % 60);
  p.Hour = static_cast<int>(rest / 3600);
  return p;
}

TDateTime NowUTC() {
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  return FromUnixMSecs(static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

TDateTime Now() { return UTCToLocal(NowUTC()); }

int64_t UTCOffsetSecondsAtUTC(TDateTime utc) {
  return OffsetOfUnixSeconds(static_cast<time_t>(FloorDiv(UnixMSecs(utc), 1000)));
}

TDateTime UTCToLocal(TDateTime utc) {
  // Uses the offset valid at that very moment, so daylight saving time is included.
  return FromUnixMSecs(UnixMSecs(utc) + UTCOffsetSecondsAtUTC(utc) * 1000);
}

int64_t UTCOffsetSecondsAtLocal(TDateTime local) {
  const TDateTimeParts p = DecodeDateTime(local);
  struct tm fields {};
  fields.tm_year = p.Year - 1900;
  fields.tm_mon = p.Month - 1;
  fields.tm_mday = p.Day;
  fields.tm_hour = p.Hour;
  fields.tm_min = p.Minute;
  fields.tm_sec = p.Second;
  // A negative value lets mktime decide whether daylight saving time applies; it also fills in
  // tm_gmtoff, which is read below.
  fields.tm_isdst = -1;
  const time_t t = mktime(&fields);
  return t == static_cast<time_t>(-1) ? 0 : fields.tm_gmtoff;
}

}  // namespace vl
