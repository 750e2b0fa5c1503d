/*
 * Checks local time conversion in both directions against two zones with opposite seasons, on a
 * clock the tests set themselves. A ScopedTimeZone supplies the rules and a ManualClock the
 * present moment, and both last only for their scope, so tests without a zone of their own run in
 * UTC. The parameterised tables concentrate on the minutes around a daylight change, where an
 * error in the order of offset and rule shows. The rest cover defaults, unusable rules, file
 * times, and normalised or refused input.
 */
#include "crt/TimeZone.h"

#include <gtest/gtest.h>

#include "crt/Clock.h"

namespace {

// Central Europe: one hour east of UTC, summer time from the last Sunday of March at 2:00 to the last
// Sunday of October at 3:00.
TIME_ZONE_INFORMATION CentralEurope() {
  TIME_ZONE_INFORMATION zone;
  // Bias is the number of minutes added to local time to get UTC, so zones east of Greenwich have
  // a negative one.
  zone.Bias = -60;
  // The fields run year, month, weekday, day, hour. Year 0 makes it a yearly rule, in which the
  // day counts occurrences of the weekday: month 10, weekday 0, day 5 is the last Sunday of
  // October. The hour is on the local clock in force just before the change.
  zone.StandardDate = SYSTEMTIME{0, 10, 0, 5, 3, 0, 0, 0};
  zone.DaylightDate = SYSTEMTIME{0, 3, 0, 5, 2, 0, 0, 0};
  // Added to Bias during summer time: -60 and -60 make -120, so 12:00 UTC reads 14:00.
  zone.DaylightBias = -60;
  return zone;
}

// South Australia: nine and a half hours east, summer time from the first Sunday of October to the first
// Sunday of April, across the turn of the year.
TIME_ZONE_INFORMATION SouthAustralia() {
  TIME_ZONE_INFORMATION zone;
  zone.Bias = -570;
  // The return to standard time in April comes earlier in the year than the start in October, so
  // January lies inside summer time. A plain check for a date between start and end would get this
  // zone wrong.
  zone.StandardDate = SYSTEMTIME{0, 4, 0, 1, 3, 0, 0, 0};
  zone.DaylightDate = SYSTEMTIME{0, 10, 0, 1, 2, 0, 0, 0};
  zone.DaylightBias = -60;
  return zone;
}

// One UTC moment and what the local clock of the zone must show then. The zone is held as a
// function, so the row builds it when the test runs.
struct LocalCase {
  const char* name;
  TIME_ZONE_INFORMATION (*zone)();
  SYSTEMTIME utc;
  WORD localDay;
  WORD localHour;
  WORD localMinute;
  int isDaylight;
};

class LocalTime : public testing::TestWithParam<LocalCase> {};

TEST_P(LocalTime, FollowsTheDaylightRules) {
  const auto& row = GetParam();
  crt::ScopedTimeZone zone(row.zone());
  crt::ManualClock clock;
  crt::ScopedClock install(clock);
  // GetLocalTime and GetTimeZoneInformation take no time as argument, so the moment under test has
  // to be set on the installed clock first.
  clock.SetSystemTime(row.utc);
  SYSTEMTIME local;
  GetLocalTime(&local);
  EXPECT_EQ(local.wDay, row.localDay);
  EXPECT_EQ(local.wHour, row.localHour);
  EXPECT_EQ(local.wMinute, row.localMinute);
  TIME_ZONE_INFORMATION current;
  EXPECT_EQ(GetTimeZoneInformation(&current), row.isDaylight ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD);
  // Bias stays the standard offset in summer too; only the return value tells which half of the
  // year applies.
  EXPECT_EQ(current.Bias, row.zone().Bias);
}

// The change rows sit one minute apart in UTC. In spring 00:59 gives 1:59 and 01:00 gives 3:00,
// skipping an hour; in autumn 00:59 gives 2:59 and 01:00 gives 2:00, repeating one.
INSTANTIATE_TEST_SUITE_P(
    Zones, LocalTime,
    testing::Values(LocalCase{"winter", CentralEurope, {2024, 1, 0, 15, 12, 0, 0, 0}, 15, 13, 0, false},
                    LocalCase{"summer", CentralEurope, {2024, 7, 0, 15, 12, 0, 0, 0}, 15, 14, 0, true},
                    LocalCase{"before spring change", CentralEurope, {2024, 3, 0, 31, 0, 59, 0, 0}, 31, 1, 59, false},
                    LocalCase{"at spring change", CentralEurope, {2024, 3, 0, 31, 1, 0, 0, 0}, 31, 3, 0, true},
                    LocalCase{"before autumn change", CentralEurope, {2024, 10, 0, 27, 0, 59, 0, 0}, 27, 2, 59, true},
                    LocalCase{"at autumn change", CentralEurope, {2024, 10, 0, 27, 1, 0, 0, 0}, 27, 2, 0, false},
                    LocalCase{"southern summer", SouthAustralia, {2024, 1, 0, 15, 0, 0, 0, 0}, 15, 10, 30, true},
                    LocalCase{"southern winter", SouthAustralia, {2024, 7, 0, 15, 0, 0, 0, 0}, 15, 9, 30, false}),
    [](const testing::TestParamInfo<LocalCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so spaces are
      // replaced: "at spring change" becomes "at_spring_change".
      std::string name = info.param.name;
      for (char& c : name) {
        c = c == ' ' ? '_' : c;
      }
      return name;
    });

TEST(TimeZone, IsUtcByDefault) {
  TIME_ZONE_INFORMATION zone;
  // A zone without daylight rules answers UNKNOWN rather than STANDARD.
  EXPECT_EQ(GetTimeZoneInformation(&zone), TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(zone.Bias, 0);
  const int64_t time = 1700000000;
  const std::tm* local = _localtime64(&time);
  ASSERT_NE(local, nullptr);
  // The moment is 2023-11-14 22:13:20 UTC. Years count from 1900, and months, weekdays and days of
  // the year from 0, so November is 10, Tuesday is 2 and the 318th day is 317.
  EXPECT_EQ(local->tm_year, 123);
  EXPECT_EQ(local->tm_mon, 10);
  EXPECT_EQ(local->tm_mday, 14);
  EXPECT_EQ(local->tm_hour, 22);
  EXPECT_EQ(local->tm_min, 13);
  EXPECT_EQ(local->tm_sec, 20);
  EXPECT_EQ(local->tm_wday, 2);
  EXPECT_EQ(local->tm_yday, 317);
}

TEST(TimeZone, LocalTime64FollowsTheZoneAndRefusesTimesBefore1970) {
  crt::ScopedTimeZone zone(CentralEurope());
  const int64_t summer = 1720958400;  // 2024-07-14 12:00 UTC
  const std::tm* local = _localtime64(&summer);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->tm_hour, 14);
  EXPECT_EQ(local->tm_isdst, 1);
  const int64_t before = -1;
  EXPECT_EQ(_localtime64(&before), nullptr);
}

// Occurrence 0, a weekday past Saturday or a month past December name no day: such a zone keeps standard time.
TEST(TimeZone, AZoneWithAnUnreadableChangeRuleKeepsStandardTime) {
  for (const SYSTEMTIME rule :
       {SYSTEMTIME{0, 3, 0, 0, 2, 0, 0, 0}, SYSTEMTIME{0, 3, 9, 5, 2, 0, 0, 0}, SYSTEMTIME{0, 13, 0, 5, 2, 0, 0, 0}}) {
    TIME_ZONE_INFORMATION broken = CentralEurope();
    // Only the start of summer time is spoilt; the October rule stays valid. One unusable rule
    // must be enough to switch daylight time off, so 12:00 UTC reads 13:00 and not 14:00.
    broken.DaylightDate = rule;
    crt::ScopedTimeZone zone(broken);
    const int64_t summer = 1720958400;  // 2024-07-14 12:00 UTC
    const std::tm* local = _localtime64(&summer);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->tm_hour, 13) << rule.wMonth << " " << rule.wDayOfWeek << " " << rule.wDay;
    EXPECT_EQ(local->tm_isdst, 0);
  }
}

TEST(TimeZone, ConvertsFileTimesAndSystemTimes) {
  crt::ScopedTimeZone zone(CentralEurope());
  const SYSTEMTIME utc{2024, 7, 0, 15, 23, 30, 0, 0};
  SYSTEMTIME local;
  // A null zone means the installed one. 23:30 UTC plus two hours crosses midnight to 1:30 on the
  // 16th.
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
  EXPECT_EQ(local.wDay, 16);
  EXPECT_EQ(local.wHour, 1);
  const TIME_ZONE_INFORMATION south = SouthAustralia();
  // A zone passed in takes precedence over the installed one. July is winter there, so 23:30 plus
  // 9:30 gives 9:00.
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&south, &utc, &local));
  EXPECT_EQ(local.wHour, 9);

  crt::ManualClock clock;
  crt::ScopedClock install(clock);
  // Windows converts file times with the offset in force now, not the one at the file time's own
  // date, so the clock must stand in July for the summer offset to apply.
  clock.SetSystemTime(utc);
  FILETIME utcFile;
  FILETIME localFile;
  FILETIME back;
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &utcFile));
  ASSERT_TRUE(FileTimeToLocalFileTime(&utcFile, &localFile));
  ASSERT_TRUE(LocalFileTimeToFileTime(&localFile, &back));
  // Both halves are compared, so the way there and back must be exact to the last 100 ns unit.
  EXPECT_EQ(back.dwLowDateTime, utcFile.dwLowDateTime);
  EXPECT_EQ(back.dwHighDateTime, utcFile.dwHighDateTime);
  SYSTEMTIME viaFile;
  FileTimeToSystemTime(&localFile, &viaFile);
  EXPECT_EQ(viaFile.wHour, 1);
}

}  // namespace

TEST(TimeZone, Time64CountsSecondsSince1970OnTheInstalledClock) {
  crt::ManualClock clock;
  crt::ScopedClock installed(clock);
  constexpr int64_t kClockStart = 1735689600;  // 2025-01-01 00:00 UTC
  int64_t stored = 0;
  EXPECT_EQ(_time64(&stored), kClockStart);
  EXPECT_EQ(stored, kClockStart);
  // The clock advances in milliseconds and the half second is dropped: 90'500 gives 90.
  clock.Advance(90'500);
  EXPECT_EQ(_time64(nullptr), kClockStart + 90);
}

namespace {

// Takes the calendar year and a month from 1, and shifts them to what std::tm holds. Nothing is
// checked, so month 13 or day 32 reaches the conversion as given. The default -1 for daylight
// leaves it to the conversion to decide which time is in force.
std::tm LocalFields(int year, int month, int day, int hour, int minute, int isDaylight = -1) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_isdst = isDaylight;
  return fields;
}

// A local time, the UTC seconds it must convert to, and the hour and daylight flag the conversion
// must write back.
struct MakeTimeCase {
  const char* name;
  std::tm local;
  int64_t utc;
  int normalisedHour;
  int isDaylight;
};

class MakeTime : public testing::TestWithParam<MakeTimeCase> {};

TEST_P(MakeTime, ConvertsLocalTimeAcrossTheDaylightChanges) {
  const auto& row = GetParam();
  crt::ScopedTimeZone zone(CentralEurope());
  // The conversion rewrites its argument, so it works on a copy of the row.
  std::tm local = row.local;
  EXPECT_EQ(_mktime64(&local), row.utc);
  EXPECT_EQ(local.tm_hour, row.normalisedHour);
  EXPECT_EQ(local.tm_isdst, row.isDaylight);
}

// 2024: summer time from 31 March 01:00 UTC to 27 October 01:00 UTC.
INSTANTIATE_TEST_SUITE_P(
    Zones, MakeTime,
    testing::Values(MakeTimeCase{"winter", LocalFields(2024, 1, 15, 13, 0), 1705320000, 13, 0},
                    MakeTimeCase{"summer", LocalFields(2024, 7, 14, 14, 0), 1720958400, 14, 1},
                    MakeTimeCase{"before spring change", LocalFields(2024, 3, 31, 1, 59), 1711846740, 1, 0},
                    MakeTimeCase{"after spring change", LocalFields(2024, 3, 31, 3, 0), 1711846800, 3, 1},
                    MakeTimeCase{"skipped in spring", LocalFields(2024, 3, 31, 2, 30), 1711848600, 3, 1},
                    MakeTimeCase{"repeated in autumn", LocalFields(2024, 10, 27, 2, 30), 1729989000, 2, 1},
                    MakeTimeCase{"after autumn change", LocalFields(2024, 10, 27, 3, 0), 1729994400, 3, 0},
                    MakeTimeCase{"told standard in summer", LocalFields(2024, 7, 14, 14, 0, 0), 1720962000, 15, 1},
                    MakeTimeCase{"told daylight in winter", LocalFields(2024, 1, 15, 13, 0, 1), 1705316400, 12, 0}),
    [](const testing::TestParamInfo<MakeTimeCase>& info) {
      // The same naming rule as for the zone table above applies here.
      std::string name = info.param.name;
      for (char& c : name) {
        c = c == ' ' ? '_' : c;
      }
      return name;
    });

TEST(TimeZone, MakeTimeNormalisesFieldsOutOfRange) {
  // The excess carries upwards: month 13 is January 2024, day 32 is 1 February, hour 24 is
  // midnight of the 2nd, and minute 61 makes it 01:01.
  std::tm local = LocalFields(2023, 13, 32, 24, 61);  // 2024-02-02 01:01 UTC
  EXPECT_EQ(_mktime64(&local), 1706835660);
  EXPECT_EQ(local.tm_year, 124);
  EXPECT_EQ(local.tm_mon, 1);
  EXPECT_EQ(local.tm_mday, 2);
  EXPECT_EQ(local.tm_hour, 1);
  EXPECT_EQ(local.tm_min, 1);
  EXPECT_EQ(local.tm_wday, 5);
  // Month 0 becomes tm_mon -1, which borrows from the year.
  std::tm backwards = LocalFields(2024, 0, 1, 0, 0);  // December 2023
  EXPECT_EQ(_mktime64(&backwards), 1701388800);
}

TEST(TimeZone, MakeTimeRefusesTimesBefore1970AndPast3000AndLeavesTheFields) {
  crt::ScopedTimeZone zone(CentralEurope());
  // The limit applies to the UTC moment, not the local year: 0:59 on 1 January 1970 is still 23:59
  // UTC the day before. The years around two billion come to more days than 32 bits hold.
  for (const std::tm refused :
       {LocalFields(1969, 12, 31, 23, 0), LocalFields(1970, 1, 1, 0, 59), LocalFields(3001, 1, 2, 0, 0),
        LocalFields(2000000000, 1, 1, 0, 0), LocalFields(-2000000000, 1, 1, 0, 0)}) {
    std::tm local = refused;
    EXPECT_EQ(_mktime64(&local), -1) << refused.tm_year;
    EXPECT_EQ(local.tm_year, refused.tm_year);
    EXPECT_EQ(local.tm_hour, refused.tm_hour);
  }
  // 1:00 local time is exactly second 0, the earliest moment accepted.
  std::tm first = LocalFields(1970, 1, 1, 1, 0);
  EXPECT_EQ(_mktime64(&first), 0);
  EXPECT_EQ(_mktime64(nullptr), -1);
}

}  // namespace
