#pragma once

// The time zone behind local time: UTC unless a test sets one, with the home platform's daylight rules
// (a month, a day of the week and its occurrence, 5 for the last, and a local hour of change).

#include <ctime>

#include "crt/WinTypes.h"

struct TIME_ZONE_INFORMATION {
  LONG Bias = 0;  // minutes: UTC = local time + Bias
  WCHAR StandardName[32] = {};
  SYSTEMTIME StandardDate{};  // wMonth 0: no daylight saving time
  LONG StandardBias = 0;
  WCHAR DaylightName[32] = {};
  SYSTEMTIME DaylightDate{};
  LONG DaylightBias = 0;
};

inline constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
inline constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
inline constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;
inline constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFF;

namespace crt {

// Sets the time zone for its lifetime and puts the previous one back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const TIME_ZONE_INFORMATION& zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  TIME_ZONE_INFORMATION previous_;
};

// Minutes added to UTC to give local time at a UTC instant (100-ns units since 1601).
int64_t LocalOffsetMinutesAt(uint64_t utcFileTime);

}  // namespace crt

// Answers whether daylight saving time is in force now.
DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* zone);
// A null zone means the current one.
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc, SYSTEMTIME* local);
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);

// Seconds since 1970 (UTC) on the installed clock, also stored in `time` when it is not null.
int64_t _time64(int64_t* time);
// Local calendar time of seconds since 1970 in this thread's record, or null before 1970 or past 3000,
// as the home C library answers.
std::tm* _localtime64(const int64_t* time);
// Seconds since 1970 of a local calendar time on the installed zone, its fields normalised in place; a
// negative tm_isdst lets the zone decide (a time skipped by the spring change counts as standard time, a
// time repeated in autumn as daylight time). -1, with the fields untouched, before 1970 or past 3000.
int64_t _mktime64(std::tm* local);
