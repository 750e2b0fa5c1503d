/*
 * Exercises date conversion, the replaceable clock and waits measured on it. Most clock tests
 * install a manual clock, let a second thread begin a wait, confirm that the wait is registered
 * and only then advance time, so no test depends on real delays. That order matters: a wait begun
 * after the advance would count its deadline from the later time and might never end. The
 * remaining tests cover how clock scopes nest and end, and the real clock's infinite timeout.
 */
#include "crt/Clock.h"

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/TimeZone.h"

namespace {

// Joins the two halves into one 64-bit count of 100-nanosecond units, so times can be compared and
// subtracted.
uint64_t Units(const FILETIME& fileTime) {
  return (static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
}

struct DateCase {
  SYSTEMTIME time;
  uint64_t fileTime;
};

class FileTimeConversion : public testing::TestWithParam<DateCase> {};

// Converts there and back, so each row checks both directions. The weekday survives only if the
// way back works it out, because a file time does not store it.
TEST_P(FileTimeConversion, RoundTripsWithDayOfWeek) {
  const auto& [time, expectedUnits] = GetParam();
  FILETIME fileTime;
  ASSERT_TRUE(SystemTimeToFileTime(&time, &fileTime));
  EXPECT_EQ(Units(fileTime), expectedUnits);
  SYSTEMTIME back;
  ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &back));
  EXPECT_EQ(back.wYear, time.wYear);
  EXPECT_EQ(back.wMonth, time.wMonth);
  EXPECT_EQ(back.wDay, time.wDay);
  EXPECT_EQ(back.wDayOfWeek, time.wDayOfWeek);
  EXPECT_EQ(back.wHour, time.wHour);
  EXPECT_EQ(back.wMinute, time.wMinute);
  EXPECT_EQ(back.wSecond, time.wSecond);
  EXPECT_EQ(back.wMilliseconds, time.wMilliseconds);
}

// wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds.
INSTANTIATE_TEST_SUITE_P(Dates, FileTimeConversion,
                         testing::Values(DateCase{{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
                                         DateCase{{1970, 1, 4, 1, 0, 0, 0, 0}, 116444736000000000ULL},
                                         DateCase{{2000, 2, 2, 29, 23, 59, 59, 999}, 125963423999990000ULL},
                                         DateCase{{2024, 2, 4, 29, 12, 30, 15, 250}, 133536834152500000ULL},
                                         DateCase{{2025, 1, 3, 1, 0, 0, 0, 0}, 133801632000000000ULL}));

// Each value breaks a single rule: 29 February in a common year, month 13, hour 24, a year before
// 1601, and 1000 milliseconds.
TEST(SystemTimeToFileTime, RefusesImpossibleDates) {
  for (SYSTEMTIME time : {SYSTEMTIME{2023, 2, 0, 29, 0, 0, 0, 0}, SYSTEMTIME{2024, 13, 0, 1, 0, 0, 0, 0},
                          SYSTEMTIME{2024, 1, 0, 1, 24, 0, 0, 0}, SYSTEMTIME{1600, 12, 0, 31, 0, 0, 0, 0},
                          SYSTEMTIME{2024, 1, 0, 1, 0, 0, 0, 1000}}) {
    FILETIME fileTime;
    // Cleared on each round, so an error left by the previous date cannot satisfy the check below.
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&time, &fileTime)) << time.wYear << "-" << time.wMonth << "-" << time.wDay;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(FileTimeToSystemTime, RefusesValuesWithTheTopBitSet) {
  // The fields are low half first, then high half, so this sets bit 63 alone.
  FILETIME fileTime{0, 0x80000000U};
  SYSTEMTIME time;
  EXPECT_FALSE(FileTimeToSystemTime(&fileTime, &time));
}

class ManualClockTest : public testing::Test {
 protected:
  crt::ManualClock clock_;
  // Declared after the clock so that it is destroyed first; the clock is then no longer installed
  // when its own lifetime ends.
  crt::ScopedClock installed_{clock_};
};

TEST_F(ManualClockTest, TicksAndSystemTimeMoveOnlyWhenAdvanced) {
  FILETIME before;
  GetSystemTimeAsFileTime(&before);
  EXPECT_EQ(GetTickCount64(), 0U);
  clock_.Advance(1500);
  EXPECT_EQ(GetTickCount(), 1500U);
  FILETIME after;
  GetSystemTimeAsFileTime(&after);
  // One millisecond is 10000 units of 100 nanoseconds.
  EXPECT_EQ(Units(after) - Units(before), 1500U * 10000U);
}

TEST_F(ManualClockTest, TickCountWrapsAt32Bits) {
  // This is 2^32 + 5, so the 32-bit count keeps only the 5.
  clock_.Advance(0x100000005ULL);
  EXPECT_EQ(GetTickCount(), 5U);
  EXPECT_EQ(GetTickCount64(), 0x100000005ULL);
}

TEST_F(ManualClockTest, LocalTimeIsUtcUnlessATimeZoneIsSet) {
  // The weekday passed in is 0, and 31 March 2024 is indeed a Sunday, as checked below.
  clock_.SetSystemTime(SYSTEMTIME{2024, 3, 0, 31, 23, 30, 0, 0});
  SYSTEMTIME utc;
  SYSTEMTIME local;
  GetSystemTime(&utc);
  GetLocalTime(&local);
  EXPECT_EQ(local.wHour, utc.wHour);
  EXPECT_EQ(utc.wDayOfWeek, 0);

  TIME_ZONE_INFORMATION zone;
  // The bias is what is added to local time to reach UTC, so -60 puts local time an hour ahead:
  // 23:30 on 31 March becomes 00:30 on 1 April.
  zone.Bias = -60;
  crt::ScopedTimeZone central(zone);
  GetLocalTime(&local);
  EXPECT_EQ(local.wMonth, 4);
  EXPECT_EQ(local.wDay, 1);
  EXPECT_EQ(local.wHour, 0);
  EXPECT_EQ(local.wMinute, 30);
}

TEST_F(ManualClockTest, SleepEndsOnlyWhenTheClockHasAdvancedFarEnough) {
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    Sleep(1000);
    woke = true;
  });
  // Without this the advance could run before the sleeper has taken its deadline, and the join
  // below would hang.
  clock_.WaitForWaiters(1);
  clock_.Advance(999);
  EXPECT_FALSE(woke);
  clock_.Advance(1);
  sleeper.join();
  EXPECT_TRUE(woke);
}

// Another thread's shorter wait must not pass for the one a test waits for.
TEST_F(ManualClockTest, AWaitIsFoundByItsDeadlineAmongOthers) {
  std::atomic<bool> longWoke{false};
  std::thread shortSleeper([] { Sleep(1000); });
  // Deadlines are in the clock's milliseconds, which start at 0, so a sleep of 1000 begun now ends
  // at 1000.
  clock_.WaitForWaiterUntil(1000);
  std::thread longSleeper([&] {
    Sleep(3000);
    longWoke = true;
  });
  clock_.WaitForWaiterUntil(3000);
  clock_.Advance(1000);
  shortSleeper.join();
  // The long sleep must still be pending after the short one has ended. Another 1999 brings the
  // clock to 2999, one short of its deadline.
  clock_.WaitForWaiterUntil(3000);
  clock_.Advance(1999);
  clock_.WaitForWaiterUntil(3000);
  EXPECT_FALSE(longWoke);
  clock_.Advance(1);
  longSleeper.join();
  EXPECT_TRUE(longWoke);
}

TEST_F(ManualClockTest, TimedWaitSeesTheConditionBeforeTheDeadline) {
  std::mutex mutex;
  std::condition_variable_any signal;
  bool ready = false;
  std::atomic<int> answer{-1};
  std::thread waiter([&] {
    std::unique_lock lock(mutex);
    answer = clock_.WaitUntil(lock, signal, clock_.DeadlineAfter(5000), [&] { return ready; }) ? 1 : 0;
  });
  clock_.WaitForWaiters(1);
  {
    // The predicate reads this flag under the same mutex, so the change cannot slip in between its
    // check and its wait.
    std::lock_guard lock(mutex);
    ready = true;
  }
  signal.notify_all();
  waiter.join();
  // The clock never moved, so only the condition can have ended the wait.
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(clock_.WaiterCount(), 0U);
}

// A plain condition variable's mutex cannot be released with the clock's: the advance must still reach a
// waiter whose mutex someone else holds at that moment.
TEST_F(ManualClockTest, AdvanceEndsAPlainTimedWaitAlsoWhileItsMutexIsBusy) {
  std::mutex mutex;
  std::condition_variable signal;
  std::atomic<int> answer{-1};
  std::thread waiter([&] {
    std::unique_lock lock(mutex);
    // The predicate never holds, so the deadline alone can end this wait, and the answer must be
    // 0.
    answer = clock_.WaitUntil(lock, signal, clock_.DeadlineAfter(100), [] { return false; }) ? 1 : 0;
  });
  clock_.WaitForWaiters(1);
  // Declared outside the block so that it can be joined after the mutex is released. Joining while
  // holding the mutex could deadlock if the advance has to wait for it.
  std::thread advancer;
  {
    std::lock_guard busy(mutex);
    advancer = std::thread([&] { clock_.Advance(100); });
  }
  advancer.join();
  waiter.join();
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(clock_.WaiterCount(), 0U);
}

TEST(ScopedClock, PutsThePreviousClockBack) {
  crt::Clock* before = &crt::CurrentClock();
  {
    crt::ManualClock outer;
    crt::ScopedClock installOuter(outer);
    {
      crt::ManualClock inner;
      crt::ScopedClock installInner(inner);
      EXPECT_EQ(&crt::CurrentClock(), &inner);
    }
    EXPECT_EQ(&crt::CurrentClock(), &outer);
  }
  EXPECT_EQ(&crt::CurrentClock(), before);
}

// An object holding a scope replaced by assignment: the new scope begins before the old one ends.
TEST(ScopedClock, ScopesEndedOutOfOrderNeverPutBackAnEndedClock) {
  crt::Clock* before = &crt::CurrentClock();
  crt::ManualClock first;
  crt::ManualClock second;
  auto firstScope = std::make_unique<crt::ScopedClock>(first);
  auto secondScope = std::make_unique<crt::ScopedClock>(second);
  // The first scope ends while the second clock is installed, so the current clock must stay as it
  // is.
  firstScope.reset();
  EXPECT_EQ(&crt::CurrentClock(), &second);
  // The clock that the second scope replaced belongs to a scope already over, so the one from
  // before both must return.
  secondScope.reset();
  EXPECT_EQ(&crt::CurrentClock(), before);
}

TEST(RealClock, InfiniteMeansNoDeadline) {
  crt::RealClock clock;
  // INFINITE must become the special no-deadline value rather than be added to the current time as
  // a number of milliseconds.
  EXPECT_EQ(clock.DeadlineAfter(INFINITE), crt::kNoDeadline);
}

}  // namespace
