/*
 * Checks the interval between popups and the two window timers made from it, on a clock the test
 * moves by hand. The order of calls matters: the setting is written, ReadIntervalBetweenPopups
 * takes it over, and StartPopupTimers then uses the value held. Moving the clock makes WM_TIMER
 * messages due, which a test either takes from the queue to see the timer's id or dispatches to
 * run the manager's callbacks. The held interval belongs to no fixture, so each test that starts
 * timers on a live window reads it anew.
 */
#include "notify/core/PopupTimers.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "machine/TemporaryPrefix.h"
#include "notify/core/ZmPopupManager.h"
#include "suite/settings/Settings.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"
#include "win32/testing/MessagePump.h"

namespace {

class PopupTimersTest : public ::testing::Test {
 protected:
  PopupTimersTest() {
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = u"PopupTimersTestWindow";
    RegisterClassExW(&windowClass);
    window_ =
        CreateWindowExW(0, u"PopupTimersTestWindow", u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  }
  ~PopupTimersTest() override {
    DestroyWindow(window_);
    // Messages still waiting would otherwise turn up in the next test on this thread.
    win32::testing::DiscardPending();
  }

  void SetInterval(int32_t milliseconds) {
    ASSERT_EQ(kdw::settings::SetProperty(2, u"Common", u"IntervalBetweenPopups", milliseconds), 0u);
  }
  // The timer whose WM_TIMER the window has now, 0 when none.
  UINT_PTR DueTimer() {
    MSG message{};
    return PeekMessageW(&message, window_, WM_TIMER, WM_TIMER, PM_REMOVE) ? message.wParam : 0;
  }

  machine::TemporaryPrefix prefix_;
  crt::ManualClock clock_;
  crt::ScopedClock scopedClock_{clock_};
  HWND window_ = nullptr;
  ZmPopupManager manager_;
};

TEST_F(PopupTimersTest, TheIntervalIsKeptBetweenOneAndThirtyMinutes) {
  EXPECT_EQ(ReadIntervalBetweenPopups(), 1800000) << "the default of an hour is cut to thirty minutes";
  struct Case {
    int32_t setting;
    int32_t interval;
  };
  // 10000 is raised to the lower limit of 60000 and 7200000 is cut to 1800000. A negative setting
  // also ends at the lower limit.
  for (const Case& c : {Case{10000, 60000}, Case{60000, 60000}, Case{600000, 600000}, Case{1800000, 1800000},
                        Case{7200000, 1800000}, Case{-5, 60000}}) {
    SetInterval(c.setting);
    EXPECT_EQ(ReadIntervalBetweenPopups(), c.interval) << c.setting;
    EXPECT_EQ(GetIntervalBetweenPopups(), c.interval) << c.setting;
  }
  SetInterval(600000);
  // The setting is now 600000, but the value held is still the one read for -5, which was raised
  // to 60000.
  EXPECT_EQ(GetIntervalBetweenPopups(), 60000) << "read once per run";
}

TEST_F(PopupTimersTest, TheQueueIsLookedAtFourTimesPerInterval) {
  SetInterval(600000);
  ReadIntervalBetweenPopups();
  ASSERT_TRUE(StartPopupTimers(window_, manager_));
  // A quarter of 600000 is 150000, so the queue timer is not yet due one millisecond earlier.
  clock_.Advance(149999);
  EXPECT_EQ(DueTimer(), 0u);
  clock_.Advance(1);
  EXPECT_EQ(DueTimer(), kPopupQueueTimer);
  // The clock now stands at the full 600000, where both timers are due. Three queue periods have
  // passed, yet one message is expected for them, since timer messages do not pile up.
  clock_.Advance(450000);
  MSG message{};
  std::vector<UINT_PTR> due;
  while (PeekMessageW(&message, window_, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    due.push_back(message.wParam);
  }
  // The order in which the two timers are delivered does not matter here.
  std::sort(due.begin(), due.end());
  EXPECT_EQ(due, (std::vector<UINT_PTR>{kPopupQueueTimer, kPopupHousekeepingTimer}));
}

TEST_F(PopupTimersTest, TheHousekeepingTimerRunsTheManagersCallbacksOncePerInterval) {
  SetInterval(600000);
  ReadIntervalBetweenPopups();
  int runs = 0;
  manager_.AddPeriodicCallback([&runs] { ++runs; });
  ASSERT_TRUE(StartPopupTimers(window_, manager_));
  MSG message{};
  // Eight quarters of 150000 make 1200000, two whole intervals, hence two runs. The queue is
  // emptied after each quarter so that no two periods of a timer merge into one message.
  for (int quarter = 0; quarter < 8; ++quarter) {
    clock_.Advance(150000);
    while (PeekMessageW(&message, window_, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      DispatchMessageW(&message);
    }
  }
  EXPECT_EQ(runs, 2);
}

TEST_F(PopupTimersTest, AGoneManagerIsNoLongerReached) {
  SetInterval(60000);
  ReadIntervalBetweenPopups();
  int runs = 0;
  {
    // This manager is destroyed at the end of the block while the window lives on, so a timer that
    // still fires must not reach it.
    ZmPopupManager shortLived;
    shortLived.AddPeriodicCallback([&runs] { ++runs; });
    ASSERT_TRUE(StartPopupTimers(window_, shortLived));
  }
  clock_.Advance(60000);
  MSG message{};
  while (PeekMessageW(&message, window_, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    DispatchMessageW(&message);
  }
  EXPECT_EQ(runs, 0);
}

TEST_F(PopupTimersTest, NoTimersWithoutALiveTrayWindow) {
  EXPECT_FALSE(StartPopupTimers(nullptr, manager_));
  // The handle is no longer null but its window is gone, so a check for null alone would not be
  // enough.
  DestroyWindow(window_);
  EXPECT_FALSE(StartPopupTimers(window_, manager_));
}

}  // namespace
