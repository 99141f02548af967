#pragma once
// Day-based floating date-time values (days since 30 December 1899, the fraction the time of day)
// and their conversion between UTC and local time by the system's time zone rules.
#include <cstdint>

namespace vl {

using TDateTime = double;

constexpr double MSecsPerDay = 86400000.0;
constexpr double UnixDateDelta = 25569.0;  // 1 January 1970

struct TDateTimeParts {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, MilliSecond = 0;
};

// Fails for a year outside 1-9999 or a day the month does not have.
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& value);
// Raises EConvertError for a value outside the years 1-9999 or not finite.
TDateTimeParts DecodeDateTime(TDateTime value);
// Whether DecodeDateTime takes the value.
bool IsValidDateTime(TDateTime value);

TDateTime NowUTC();
TDateTime Now();  // local time

// Raise EConvertError for a value outside the years 1-9999.
TDateTime UTCToLocal(TDateTime utc);
// Offset of local time from UTC in seconds at the given UTC moment (local minus UTC).
int64_t UTCOffsetSecondsAtUTC(TDateTime utc);
// The same at the moment whose local reading is the given value.
int64_t UTCOffsetSecondsAtLocal(TDateTime local);

}  // namespace vl
