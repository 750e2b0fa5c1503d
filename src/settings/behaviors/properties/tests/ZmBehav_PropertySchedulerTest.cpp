/*
 * Checks a schedule form whose value is a number of seconds: an offset into the day, week or month
 * for a repeating type, a UTC time stamp for Once. Reading goes by the type shown in the combo,
 * writing by the one stored in shced_type_value, so tests call Show before Get and Store before
 * Set. The first fixture fixes the time zone, on which the expected Once values depend. The second
 * runs on a whole application and counts in its journal how often the clean-up schedule was
 * applied.
 */
#include "settings/behaviors/properties/ZmBehav_PropertyScheduler.h"

#include <string>

#include <gtest/gtest.h>

#include "AdapterTestSupport.h"
#include "PropertyPage.h"
#include "app/base/testing/OfflineContext.h"
#include "crt/Clock.h"
#include "crt/TimeZone.h"
#include "crt/Utf.h"
#include "hlengine/Value.h"

namespace {

using settings::testing::CallGetValue;
using settings::testing::CallSetValue;
using settings::testing::PropertyPage;

// Central Europe: one hour east of UTC, summer time from the last Sunday of March to the last of October.
TIME_ZONE_INFORMATION CentralEurope() {
  TIME_ZONE_INFORMATION zone;
  // The bias is in minutes and is added to local time to get UTC, hence negative east of
  // Greenwich. In summer both -60 add up to two hours.
  zone.Bias = -60;
  // With year 0 the rule repeats every year. The third field 0 is Sunday, and day 5 means the last
  // one of the month, here at 3:00 in October.
  zone.StandardDate = SYSTEMTIME{0, 10, 0, 5, 3, 0, 0, 0};
  zone.DaylightDate = SYSTEMTIME{0, 3, 0, 5, 2, 0, 0, 0};
  zone.DaylightBias = -60;
  return zone;
}

class ZmBehav_PropertySchedulerTest : public ::testing::Test {
 protected:
  std::u16string Get() { return CallGetValue(scheduler_, page_.Find(u"schedule")); }
  void Set(std::u16string_view text) { ASSERT_TRUE(CallSetValue(scheduler_, page_.Find(u"schedule"), text)); }
  void Put(std::u16string_view id, std::u16string_view text) { page_.Find(id).set_value(json::value(text)); }
  void Show(std::u16string_view type, std::u16string_view hour, std::u16string_view minute) {
    Put(u"schedule_type_combo", type);
    Put(u"hour", hour);
    Put(u"minute", minute);
  }
  void Store(std::u16string_view type) { Put(u"shced_type_value", type); }
  // The presence of the attribute counts, whatever its value.
  bool Actual(std::u16string_view row) const { return page_.Find(row).get_attribute("actual") != nullptr; }

  // Declared first, so the zone is in force before the other members are built and until they are
  // gone.
  crt::ScopedTimeZone zone_{CentralEurope()};
  PropertyPage page_{"scheduler.htm"};
  apptest::OfflineContext application_;
  ZmBehav_PropertyScheduler scheduler_{application_};
};

TEST_F(ZmBehav_PropertySchedulerTest, ReadsSecondsIntoThePeriodOfTheShownType) {
  struct Case {
    const char16_t* type;
    const char16_t* hour;
    const char16_t* minute;
    const char16_t* weekday;
    const char16_t* launchDay;
    const char16_t* value;
  };
  // Days count from one: weekday 3 at 14:30 is 2 * 86400 + 52200 = 225000. An empty weekday counts
  // as 0 and gives -86400 + 52200 = -34200, while an empty or zero launch day counts as the first.
  // 25:75 is limited to 23:59, which is 86340, and an hour of -1 reads as 23. Daily and the empty
  // type ignore both day inputs.
  const Case cases[] = {
      {u"Weekly", u"14", u"30", u"3", u"", u"225000"}, {u"Weekly", u"14", u"30", u"", u"", u"-34200"},
      {u"Monthly", u"14", u"30", u"", u"0", u"52200"}, {u"Monthly", u"14", u"30", u"", u"", u"52200"},
      {u"Monthly", u"0", u"0", u"", u"3", u"172800"},  {u"Daily", u"25", u"75", u"3", u"3", u"86340"},
      {u"Daily", u"-1", u"", u"", u"", u"82800"},      {u"", u"1", u"1", u"3", u"3", u"3660"},
  };
  for (const Case& c : cases) {
    Show(c.type, c.hour, c.minute);
    Put(u"weekday", c.weekday);
    Put(u"launch_day", c.launchDay);
    EXPECT_EQ(Get(), c.value) << crt::Utf16ToUtf8(c.type) << " " << crt::Utf16ToUtf8(c.hour);
  }
}

TEST_F(ZmBehav_PropertySchedulerTest, WritesTheDayAndTimeOfTheStoredType) {
  Store(u"Weekly");
  Set(u"225000");
  EXPECT_EQ(page_.ValueOf(u"weekday"), u"3");
  EXPECT_EQ(page_.ValueOf(u"hour"), u"14");
  EXPECT_EQ(page_.ValueOf(u"minute"), u"30");
  EXPECT_EQ(page_.ValueOf(u"schedule_type_combo"), u"Weekly");
  EXPECT_TRUE(Actual(u"row_weekly"));

  Store(u"Monthly");
  Set(u"52200");
  EXPECT_EQ(page_.ValueOf(u"launch_day"), u"1");
  // Rounded toward zero, -90000 seconds are -1 whole days, and -1 + 1 gives day 0.
  Set(u"-90000");
  EXPECT_EQ(page_.ValueOf(u"launch_day"), u"1") << "day 0 shows as the first";
}

TEST_F(ZmBehav_PropertySchedulerTest, AOnceScheduleRoundTripsThroughLocalCalendarTime) {
  Show(u"Once", u"8", u"5");
  // This date lies before the last Sunday of March, so winter time applies and 8:05 local is one
  // hour ahead of UTC.
  Put(u"date", u"2014-3-7");
  EXPECT_EQ(Get(), u"1394175900");  // 2014-03-07 07:05 UTC

  // Other values are put in first, so that what is found below can only come from Set. The last
  // Get reads a time stamp again because Set also moves the combo to the stored type.
  Show(u"Daily", u"0", u"0");
  Put(u"date", u"");
  Store(u"Once");
  Set(u"1394175900");
  EXPECT_EQ(page_.ValueOf(u"date"), u"2014-3-7");
  EXPECT_EQ(page_.ValueOf(u"hour"), u"8");
  EXPECT_EQ(page_.ValueOf(u"minute"), u"5");
  EXPECT_EQ(Get(), u"1394175900");
}

TEST_F(ZmBehav_PropertySchedulerTest, AnEmptyValueOfAOnceScheduleShowsTheClocksLocalTime) {
  crt::ManualClock clock;
  crt::ScopedClock install(clock);
  // The clock is set in UTC. July has summer time, so 12:34 shows as 14:34.
  clock.SetSystemTime(SYSTEMTIME{2024, 7, 0, 14, 12, 34, 0, 0});
  Store(u"Once");
  Set(u"");
  EXPECT_EQ(page_.ValueOf(u"date"), u"2024-7-14");
  EXPECT_EQ(page_.ValueOf(u"hour"), u"14");
  EXPECT_EQ(page_.ValueOf(u"minute"), u"34");
}

TEST_F(ZmBehav_PropertySchedulerTest, AnEmptyStoredTypeWritesLikeOnce) {
  // Writing differs from reading here: an empty type in the combo reads like Daily, but an empty
  // stored type is written as a date and time.
  Store(u"");
  Set(u"1394175900");
  EXPECT_EQ(page_.ValueOf(u"date"), u"2014-3-7");
  EXPECT_EQ(page_.ValueOf(u"hour"), u"8");
}

TEST_F(ZmBehav_PropertySchedulerTest, AnUnreadableOnceDateKeepsTheDailyTime) {
  Show(u"Once", u"1", u"0");
  // Two parts make no date, so the value falls back to the seconds of the day, 1 * 3600.
  Put(u"date", u"2014-3");
  EXPECT_EQ(Get(), u"3600");
}

TEST_F(ZmBehav_PropertySchedulerTest, WithoutItsTypeElementsTheValueIsUnanswered) {
  std::u16string text;
  PropertyPage lonely("scheduler.htm");
  // Reading needs the combo and writing the stored type, so both are removed to make both
  // directions fail.
  lonely.Find(u"schedule_type_combo").destroy();
  lonely.Find(u"shced_type_value").destroy();
  EXPECT_EQ(scheduler_.getValue(lonely.Find(u"schedule"), text), ZmBehav_PropertyControl::kPartMissing);
  EXPECT_EQ(CallGetValue(scheduler_, lonely.Find(u"schedule")), u"(unanswered)");
  EXPECT_EQ(scheduler_.setValue(lonely.Find(u"schedule"), u"60"), ZmBehav_PropertyControl::kPartMissing);
  // 60 seconds would show as minute 1. The input is still empty, so nothing was written before the
  // missing part was noticed.
  EXPECT_EQ(lonely.ValueOf(u"minute"), u"");
}

TEST_F(ZmBehav_PropertySchedulerTest, ChoosingATypeMovesTheActualRowAndTheStoredTypeAndKeepsTravelling) {
  // A first write marks the Once row, which gives the event below a mark to move.
  Store(u"Once");
  Set(u"0");
  ASSERT_TRUE(Actual(u"row_once"));
  Put(u"schedule_type_combo", u"Monthly");
  BEHAVIOR_EVENT_PARAMS event;
  // HANDLED marks an event that another handler has already processed. The scheduler must still
  // act on it, and FALSE lets it travel on.
  event.cmd = SELECT_SELECTION_CHANGED | HANDLED;
  event.heTarget = page_.Find(u"schedule_type_combo");
  EXPECT_FALSE(scheduler_.handle_event(page_.Find(u"schedule"), event));
  EXPECT_FALSE(Actual(u"row_once"));
  EXPECT_TRUE(Actual(u"row_monthly"));
  EXPECT_EQ(page_.ValueOf(u"shced_type_value"), u"Monthly");

  // The combo already says Weekly, but the event comes from the hour input. Rows and stored type
  // must go by the event's target and stay at Monthly.
  Put(u"schedule_type_combo", u"Weekly");
  event.heTarget = page_.Find(u"hour");
  EXPECT_FALSE(scheduler_.handle_event(page_.Find(u"schedule"), event));
  EXPECT_TRUE(Actual(u"row_monthly")) << "a change elsewhere leaves the rows";
  EXPECT_EQ(page_.ValueOf(u"shced_type_value"), u"Monthly");
}

TEST_F(ZmBehav_PropertySchedulerTest, ATypeThatIsNoPlainNameMarksNoRow) {
  // Put into a row selector unchecked, this text could name the weekly row as well as the once
  // row.
  Store(u"Once], tr[Weekly");
  Set(u"0");
  EXPECT_FALSE(Actual(u"row_once"));
  EXPECT_FALSE(Actual(u"row_weekly"));
}

class ZmBehav_PropertySchedulerEngineTest : public adaptertest::AdapterTest {
 protected:
  size_t Applied() const {
    const std::string journal = Journal();
    size_t count = 0;
    // The searched text includes the result 0, so a call that ended with another result is not
    // counted.
    for (size_t at = journal.find("ApplyDustRangerSchedule() -> 0"); at != std::string::npos;
         at = journal.find("ApplyDustRangerSchedule() -> 0", at + 1)) {
      ++count;
    }
    return count;
  }

  PropertyPage page_{"scheduler.htm"};
  ZmBehav_PropertyScheduler scheduler_{*app_};
};

TEST_F(ZmBehav_PropertySchedulerEngineTest, TheCleanUpServiceTakesItsScheduleOnceItsControlIsDetached) {
  // detached is called by hand, first for a scan task's schedule and then for the clean-up one.
  // The count covers the whole journal, so the 1 at the end belongs to the second call alone.
  scheduler_.detached(page_.Find(u"schedule"));
  EXPECT_EQ(Applied(), 0u) << "a scan task's schedule is saved by its settings";
  scheduler_.detached(page_.Find(u"cleanup"));
  EXPECT_EQ(Applied(), 1u) << Journal();
}

}  // namespace
