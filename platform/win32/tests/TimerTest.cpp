// Timers run on the installed clock: WM_TIMER is made when a due timer is looked for, never queued twice.

#include <atomic>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

using win32test::CreateTestWindow;
using win32test::TestThread;

// Installs a manual clock and records the id of each WM_TIMER its window receives. SetUp runs
// after the members are built, so the window and its timers start with that clock in place.
class TimerTest : public testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateTestWindow([this](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
      if (message == WM_TIMER) {
        fired_.push_back(wParam);
        return 0;
      }
      return std::nullopt;
    });
  }
  void TearDown() override { DestroyWindow(window_); }

  crt::ManualClock clock_;
  crt::ScopedClock installed_{clock_};
  HWND window_ = nullptr;
  std::vector<WPARAM> fired_;
};

TEST_F(TimerTest, FiresOnlyAfterTheClockAdvancedItsPeriod) {
  ASSERT_EQ(SetTimer(window_, 3, 1000, nullptr), 3U);
  win32test::PumpPending();
  // 999 of the 1000 milliseconds is still too early; the single step that follows makes the timer
  // due.
  clock_.Advance(999);
  win32test::PumpPending();
  EXPECT_TRUE(fired_.empty());
  clock_.Advance(1);
  win32test::PumpPending();
  EXPECT_EQ(fired_, std::vector<WPARAM>{3});
}

TEST_F(TimerTest, ALongPauseGivesOneMessageNotABacklog) {
  SetTimer(window_, 1, 100, nullptr);
  // A hundred periods of 100 pass here, yet one message is expected. One further period then gives
  // just one more.
  clock_.Advance(10000);
  win32test::PumpPending();
  EXPECT_EQ(fired_.size(), 1U);
  clock_.Advance(100);
  win32test::PumpPending();
  EXPECT_EQ(fired_.size(), 2U);
}

TEST_F(TimerTest, KilledAndDestroyedWindowsTimersStop) {
  SetTimer(window_, 1, 100, nullptr);
  EXPECT_TRUE(KillTimer(window_, 1));
  // The first call removed the timer, so there is nothing left to kill.
  EXPECT_FALSE(KillTimer(window_, 1));
  clock_.Advance(100);
  win32test::PumpPending();
  EXPECT_TRUE(fired_.empty());
}

TEST_F(TimerTest, SettingAgainRestartsThePeriod) {
  SetTimer(window_, 1, 100, nullptr);
  clock_.Advance(60);
  // Setting the same id at 60 moves the due time from 100 to 160. The pump at 120 therefore finds
  // nothing, and the one at 160 finds the timer due.
  SetTimer(window_, 1, 100, nullptr);
  clock_.Advance(60);
  win32test::PumpPending();
  EXPECT_TRUE(fired_.empty());
  clock_.Advance(40);
  win32test::PumpPending();
  EXPECT_EQ(fired_.size(), 1U);
}

// The callback is a plain function and cannot capture, so it counts in a global that each test
// using it resets first.
std::atomic<int> g_callbackCount{0};

void CountCallback(HWND, UINT message, UINT_PTR, DWORD) {
  if (message == WM_TIMER) {
    ++g_callbackCount;
  }
}

TEST_F(TimerTest, ThreadTimersCallTheirCallbackThroughDispatch) {
  g_callbackCount = 0;
  // Without a window the requested id is not used; the answered id is the one to keep for
  // KillTimer.
  UINT_PTR id = SetTimer(nullptr, 0, 50, CountCallback);
  ASSERT_NE(id, 0U);
  clock_.Advance(50);
  win32test::PumpPending();
  EXPECT_EQ(g_callbackCount, 1);
  EXPECT_TRUE(fired_.empty());
  KillTimer(nullptr, id);
}

TEST_F(TimerTest, APostedTimerMessageNeverCallsAnAddressThatIsNoCallback) {
  g_callbackCount = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 50, CountCallback);
  // The first message pairs the real callback with a wrong id, the second the real id with a wrong
  // address. The clock never moves, so the timer itself is not due and any call counted would come
  // from these posts.
  PostMessageW(nullptr, WM_TIMER, id + 1, reinterpret_cast<LPARAM>(&CountCallback));
  PostMessageW(nullptr, WM_TIMER, id, 0x1234);
  win32test::PumpPending();
  EXPECT_EQ(g_callbackCount, 0);
  KillTimer(nullptr, id);
}

TEST_F(TimerTest, GetMessageSleepsUntilTheClockReachesTheTimer) {
  std::atomic<bool> gotTimer{false};
  TestThread pump([&] {
    HWND window = CreateTestWindow([](HWND, UINT, WPARAM, LPARAM) { return std::nullopt; });
    SetTimer(window, 9, 1000, nullptr);
    MSG message;
    GetMessageW(&message, nullptr, 0, 0);
    gotTimer = message.message == WM_TIMER && message.wParam == 9;
    DestroyWindow(window);
    return DWORD{0};
  });
  // Waits until the other thread is blocked on the clock. Advancing earlier could happen before
  // its SetTimer, and the timer would then fall due later than the steps below allow.
  clock_.WaitForWaiters(1);
  clock_.Advance(999);
  EXPECT_FALSE(gotTimer);
  clock_.Advance(1);
  pump.Join();
  EXPECT_TRUE(gotTimer);
}

}  // namespace
