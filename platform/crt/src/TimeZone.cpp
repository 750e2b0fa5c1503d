#include "crt/TimeZone.h"

#include <chrono>
#include <mutex>

#include "crt/Clock.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"

namespace {

constexpr int64_t kUnitsPerMinute = 600000000LL;
constexpr int64_t kUnitsPerSecond = 10000000LL;
constexpr int64_t kUnixEpochAsFileTime = 116444736000000000LL;
constexpr WORD kLastOccurrence = 5;
constexpr int64_t kYear3001 = 32535215999LL;

std::mutex g_mutex;
TIME_ZONE_INFORMATION g_zone{};

TIME_ZONE_INFORMATION CurrentZone() {
  std::lock_guard guard(g_mutex);
  return g_zone;
}

uint64_t Units(const FILETIME& fileTime) {
  return (static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
}

FILETIME FromUnits(uint64_t units) {
  return FILETIME{static_cast<DWORD>(units & 0xFFFFFFFFU), static_cast<DWORD>(units >> 32)};
}

// A rule is either a fixed date (wYear set) or the wDay-th wDayOfWeek of wMonth in every year, 5 or more
// meaning the last.
bool IsReadableRule(const SYSTEMTIME& rule) {
  const bool recurring = rule.wYear == 0;
  return rule.wMonth >= 1 && rule.wMonth <= 12 && rule.wDay >= 1 && (!recurring || rule.wDayOfWeek <= 6);
}

// A zone whose change rules cannot be read keeps standard time all year rather than guessing the changes.
bool HasDaylightTime(const TIME_ZONE_INFORMATION& zone) {
  return zone.StandardDate.wMonth != 0 && zone.DaylightDate.wMonth != 0 && IsReadableRule(zone.StandardDate) &&
         IsReadableRule(zone.DaylightDate);
}

// The day of `year` a rule names: its wDay-th wDayOfWeek of wMonth, 5 meaning the last one.
WORD RuleDay(int year, const SYSTEMTIME& rule) {
  using namespace std::chrono;
  const year_month ym{std::chrono::year{year}, month{rule.wMonth}};
  const weekday first{sys_days{ym / 1}};
  const unsigned lastDay = static_cast<unsigned>((ym / last).day());
  unsigned day =
      1 + (weekday{rule.wDayOfWeek} - first).count() + (std::min<WORD>(rule.wDay, kLastOccurrence) - 1U) * 7U;
  while (day > lastDay) {
    day -= 7;
  }
  return static_cast<WORD>(day);
}

// The UTC instant of a change of `rule` in `year`, whose hour is read on the clock in force before it.
int64_t ChangeAt(int year, const SYSTEMTIME& rule, LONG biasBefore) {
  SYSTEMTIME local = rule;
  local.wYear = static_cast<WORD>(year);
  local.wDay = rule.wYear != 0 ? rule.wDay : RuleDay(year, rule);
  FILETIME fileTime;
  SystemTimeToFileTime(&local, &fileTime);
  return static_cast<int64_t>(Units(fileTime)) + biasBefore * kUnitsPerMinute;
}

bool IsDaylightAt(const TIME_ZONE_INFORMATION& zone, int64_t utc) {
  if (!HasDaylightTime(zone)) {
    return false;
  }
  SYSTEMTIME standard;
  const FILETIME asStandard = FromUnits(static_cast<uint64_t>(utc - zone.Bias * kUnitsPerMinute));
  FileTimeToSystemTime(&asStandard, &standard);
  const int64_t daylightStarts = ChangeAt(standard.wYear, zone.DaylightDate, zone.Bias + zone.StandardBias);
  const int64_t standardStarts = ChangeAt(standard.wYear, zone.StandardDate, zone.Bias + zone.DaylightBias);
  if (daylightStarts < standardStarts) {
    return utc >= daylightStarts && utc < standardStarts;
  }
  return !(utc >= standardStarts && utc < daylightStarts);
}

int64_t OffsetMinutes(const TIME_ZONE_INFORMATION& zone, int64_t utc) {
  return -static_cast<int64_t>(zone.Bias + (IsDaylightAt(zone, utc) ? zone.DaylightBias : zone.StandardBias));
}

int DayOfYear(const SYSTEMTIME& date) {
  using namespace std::chrono;
  const sys_days day{year{date.wYear} / month{date.wMonth} / std::chrono::day{date.wDay}};
  const sys_days first{year{date.wYear} / January / 1};
  return static_cast<int>((day - first).count());
}

int64_t MonthsSince1900(const std::tm& fields) { return static_cast<int64_t>(fields.tm_year) * 12 + fields.tm_mon; }

// Only these years can give a time the conversions accept, whatever the other fields add.
bool IsConvertibleYear(const std::tm& fields) {
  constexpr int64_t kEarliest = (1600 - 1900) * 12LL;
  constexpr int64_t kLatest = (3100 - 1900) * 12LL;
  const int64_t months = MonthsSince1900(fields);
  return months >= kEarliest && months <= kLatest;
}

// Seconds since 1970 of the fields read as UTC, month and day counted on past their ranges.
int64_t FieldsAsUtcSeconds(const std::tm& fields) {
  using namespace std::chrono;
  const int64_t months = MonthsSince1900(fields);
  const int64_t yearsSince1900 = months >= 0 ? months / 12 : (months - 11) / 12;
  const auto month = static_cast<unsigned>(months - yearsSince1900 * 12 + 1);
  const sys_days first{year{static_cast<int>(1900 + yearsSince1900)} / std::chrono::month{month} / 1};
  const int64_t days = first.time_since_epoch().count() + fields.tm_mday - 1;
  return days * 86400 + static_cast<int64_t>(fields.tm_hour) * 3600 + static_cast<int64_t>(fields.tm_min) * 60 +
         fields.tm_sec;
}

int64_t AsFileTime(int64_t seconds) { return kUnixEpochAsFileTime + seconds * kUnitsPerSecond; }

// The UTC seconds of local seconds, on the clock the daylight flag names or, when it is negative, the one
// in force at that instant.
int64_t LocalToUtcSeconds(const TIME_ZONE_INFORMATION& zone, int64_t local, int isDaylight) {
  const int64_t asStandard = local + (zone.Bias + zone.StandardBias) * 60LL;
  const int64_t asDaylight = local + (zone.Bias + zone.DaylightBias) * 60LL;
  if (isDaylight > 0 && HasDaylightTime(zone)) {
    return asDaylight;
  }
  if (isDaylight == 0 || !HasDaylightTime(zone) || asDaylight < 0) {
    return asStandard;
  }
  return IsDaylightAt(zone, AsFileTime(asDaylight)) ? asDaylight : asStandard;
}

}  // namespace

namespace crt {

ScopedTimeZone::ScopedTimeZone(const TIME_ZONE_INFORMATION& zone) {
  std::lock_guard guard(g_mutex);
  previous_ = g_zone;
  g_zone = zone;
}

ScopedTimeZone::~ScopedTimeZone() {
  std::lock_guard guard(g_mutex);
  g_zone = previous_;
}

int64_t LocalOffsetMinutesAt(uint64_t utcFileTime) {
  return OffsetMinutes(CurrentZone(), static_cast<int64_t>(utcFileTime));
}

}  // namespace crt

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* zone) {
  *zone = CurrentZone();
  if (!HasDaylightTime(*zone)) {
    return TIME_ZONE_ID_UNKNOWN;
  }
  const auto now = static_cast<int64_t>(crt::CurrentClock().SystemFileTime());
  return IsDaylightAt(*zone, now) ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* utc, SYSTEMTIME* local) {
  FILETIME fileTime;
  if (!SystemTimeToFileTime(utc, &fileTime)) {
    return FALSE;
  }
  const auto units = static_cast<int64_t>(Units(fileTime));
  const int64_t offset = OffsetMinutes(zone ? *zone : CurrentZone(), units);
  const FILETIME localTime = FromUnits(static_cast<uint64_t>(units + offset * kUnitsPerMinute));
  return FileTimeToSystemTime(&localTime, local);
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
  const auto units = static_cast<int64_t>(Units(*utc));
  *local = FromUnits(static_cast<uint64_t>(units + crt::LocalOffsetMinutesAt(Units(*utc)) * kUnitsPerMinute));
  return TRUE;
}

// The home platform converts local to UTC with the bias in force now, not at the instant converted.
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
  const auto now = static_cast<int64_t>(crt::CurrentClock().SystemFileTime());
  const int64_t offset = OffsetMinutes(CurrentZone(), now);
  *utc = FromUnits(static_cast<uint64_t>(static_cast<int64_t>(Units(*local)) - offset * kUnitsPerMinute));
  return TRUE;
}

int64_t _time64(int64_t* time) {
  const int64_t now =
      (static_cast<int64_t>(crt::CurrentClock().SystemFileTime()) - kUnixEpochAsFileTime) / kUnitsPerSecond;
  if (time != nullptr) {
    *time = now;
  }
  return now;
}

std::tm* _localtime64(const int64_t* time) {
  thread_local std::tm result;
  if (!time || *time < 0 || *time > kYear3001) {
    return nullptr;
  }
  const int64_t utc = kUnixEpochAsFileTime + *time * kUnitsPerSecond;
  const TIME_ZONE_INFORMATION zone = CurrentZone();
  const FILETIME localTime = FromUnits(static_cast<uint64_t>(utc + OffsetMinutes(zone, utc) * kUnitsPerMinute));
  SYSTEMTIME local;
  FileTimeToSystemTime(&localTime, &local);
  result = std::tm{};
  result.tm_year = local.wYear - 1900;
  result.tm_mon = local.wMonth - 1;
  result.tm_mday = local.wDay;
  result.tm_hour = local.wHour;
  result.tm_min = local.wMinute;
  result.tm_sec = local.wSecond;
  result.tm_wday = local.wDayOfWeek;
  result.tm_yday = DayOfYear(local);
  result.tm_isdst = IsDaylightAt(zone, utc) ? 1 : 0;
  return &result;
}

int64_t _mktime64(std::tm* local) {
  if (local == nullptr || !IsConvertibleYear(*local)) {
    return -1;
  }
  const int64_t time = LocalToUtcSeconds(CurrentZone(), FieldsAsUtcSeconds(*local), local->tm_isdst);
  if (time < 0 || time > kYear3001) {
    return -1;
  }
  *local = *_localtime64(&time);
  return time;
}
