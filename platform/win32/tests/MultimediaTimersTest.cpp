/*
 * Drives timeSetEvent and timeKillEvent on a manual clock, with callbacks that arrive on another
 * thread. A test sets an event, waits until its timer waits on the clock, advances the time and
 * then blocks on the counter until the expected calls have come. The performance counter and
 * timeGetTime are read against the same clock.
 */
#include "win32/MultimediaTimers.h"

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "win32/Win32.h"

namespace {

// Counts the calls of one event and lets the test block until a number of them have happened.
struct CallCounter {
  std::mutex mutex;
  std::condition_variable changed;
  int calls = 0;
  bool killFromCallback = false;
  MMRESULT killAnswer = 0xFFFF;

  void WaitFor(int wanted) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return calls >= wanted; });
  }
  int Calls() {
    std::lock_guard guard(mutex);
    return calls;
  }
};

// The user value carries the counter's address. The kill comes before the lock, so no timer call
// is made while the mutex is held, and before the count rises, so a test that WaitFor releases
// finds killAnswer already stored.
void CountCall(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* counter = reinterpret_cast<CallCounter*>(user);
  const bool kill = counter->killFromCallback;
  const MMRESULT answer = kill ? timeKillEvent(id) : 0xFFFF;
  std::lock_guard guard(counter->mutex);
  ++counter->calls;
  counter->killAnswer = answer;
  counter->changed.notify_all();
}

class MultimediaTimerTest : public testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so no late callback can reach a dead counter_
  // or clock_.
  void TearDown() override { win32::WaitUntilMultimediaTimersIdle(); }

  crt::ManualClock clock_;
  crt::ScopedClock installed_{clock_};
  CallCounter counter_;
};

TEST_F(MultimediaTimerTest, PeriodicEventFiresFourTimesIn200MillisecondsAndNeverAfterItsKill) {
  const MMRESULT id = timeSetEvent(50, 1, CountCall, reinterpret_cast<DWORD_PTR>(&counter_), TIME_PERIODIC);
  ASSERT_NE(id, 0U);
  // Without this the clock could move before the timer has begun to wait on it.
  clock_.WaitForWaiters(1);
  clock_.Advance(49);
  clock_.WaitForWaiters(1);
  EXPECT_EQ(counter_.Calls(), 0);
  // 49 + 151 = 200 ms, which holds the periods ending at 50, 100, 150 and 200.
  clock_.Advance(151);
  counter_.WaitFor(4);
  // Once the timer waits again it has no call left to make, so a fifth would show in the count.
  clock_.WaitForWaiters(1);
  EXPECT_EQ(counter_.Calls(), 4);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  clock_.Advance(500);
  EXPECT_EQ(counter_.Calls(), 4);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
}

TEST_F(MultimediaTimerTest, OneShotFiresOnce) {
  const MMRESULT id = timeSetEvent(30, 0, CountCall, reinterpret_cast<DWORD_PTR>(&counter_), TIME_ONESHOT);
  ASSERT_NE(id, 0U);
  clock_.WaitForWaiters(1);
  clock_.Advance(100);
  counter_.WaitFor(1);
  // A one-shot that has fired is gone, so its id is as unknown as a killed one.
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
  EXPECT_EQ(counter_.Calls(), 1);
}

TEST_F(MultimediaTimerTest, KilledFromItsOwnCallbackReturnsAtOnceAndIsNotCalledAgain) {
  counter_.killFromCallback = true;
  const MMRESULT id = timeSetEvent(50, 1, CountCall, reinterpret_cast<DWORD_PTR>(&counter_), TIME_PERIODIC);
  ASSERT_NE(id, 0U);
  clock_.WaitForWaiters(1);
  // Four periods pass in one step, but the kill made in the first call drops the other three.
  clock_.Advance(200);
  counter_.WaitFor(1);
  EXPECT_EQ(counter_.killAnswer, TIMERR_NOERROR);
  clock_.Advance(200);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
  EXPECT_EQ(counter_.Calls(), 1);
}

TEST_F(MultimediaTimerTest, SetsAnEventInsteadOfCalling) {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // With this flag the callback parameter carries an event handle, and no function is called.
  const MMRESULT id = timeSetEvent(20, 0, reinterpret_cast<LPTIMECALLBACK>(event), 0, TIME_CALLBACK_EVENT_SET);
  ASSERT_NE(id, 0U);
  clock_.WaitForWaiters(1);
  clock_.Advance(20);
  EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
  CloseHandle(event);
}

TEST_F(MultimediaTimerTest, RefusesAZeroDelayOrAMissingCallback) {
  EXPECT_EQ(timeSetEvent(0, 1, CountCall, 0, TIME_PERIODIC), 0U);
  EXPECT_EQ(timeSetEvent(10, 1, nullptr, 0, TIME_PERIODIC), 0U);
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
}

TEST_F(MultimediaTimerTest, PerformanceCounterRunsOnTheClock) {
  LARGE_INTEGER frequency;
  LARGE_INTEGER before;
  LARGE_INTEGER after;
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  ASSERT_TRUE(QueryPerformanceCounter(&before));
  clock_.Advance(1500);
  ASSERT_TRUE(QueryPerformanceCounter(&after));
  // Ticks are multiplied before dividing by the frequency, so the integer division keeps the
  // milliseconds.
  EXPECT_EQ((after.QuadPart - before.QuadPart) * 1000 / frequency.QuadPart, 1500);
  EXPECT_EQ(timeGetTime(), 1500U);
}

}  // namespace
