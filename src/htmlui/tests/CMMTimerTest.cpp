/*
 * Drives a CMMTimer on a manual clock and counts the WM_APP messages it posts to registered
 * windows. A test registers a window, starts the timer with a period, advances the clock, waits
 * until the timer thread has caught up and then empties the window's queue. The ticks come from
 * another thread, so counting without that wait would give varying results.
 */
#include "htmlui/windows/CMMTimer.h"

#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "mfc/CWnd.h"
#include "win32/Event.h"
#include "win32/MessageQueue.h"
#include "win32/testing/MessagePump.h"

namespace {

class TickedWindow : public CWnd {
 public:
  TickedWindow() { CreateEx(0, nullptr, u"ticked", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr, nullptr); }
  ~TickedWindow() override { DestroyWindow(); }
};

// The timer's own instance on the manual clock. The timer thread fires what is due in order of due time,
// so an event set for the end of an advance has fired once every tick due before it has run.
class MultimediaTimerTest : public ::testing::Test {
 protected:
  ~MultimediaTimerTest() override {
    // The timer goes first so that no new ticks start, then running callbacks finish, and only
    // then are leftover messages discarded. In another order a late tick could remain for the next
    // test.
    timer_.reset();
    win32::WaitUntilMultimediaTimersIdle();
    win32::testing::DiscardPending();
  }

  void AdvanceAndSettle(UINT milliseconds) {
    HANDLE settled = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Set before the clock moves, because its delay counts from the current time; set afterwards,
    // it would not become due and the wait below would not end.
    ASSERT_NE(timeSetEvent(milliseconds, 0, reinterpret_cast<LPTIMECALLBACK>(settled), 0,
                           TIME_ONESHOT | TIME_CALLBACK_EVENT_SET),
              0U);
    clock_.Advance(milliseconds);
    WaitForSingleObject(settled, INFINITE);
    CloseHandle(settled);
  }

  // Takes the ticks posted to the window; each must be group 16 with lParam 0.
  static int TakeTicks(HWND window) {
    int ticks = 0;
    MSG message;
    // Does not wait when the queue is empty, and the filter takes WM_APP alone, leaving other
    // messages in place.
    while (PeekMessageW(&message, window, WM_APP, WM_APP, PM_REMOVE)) {
      EXPECT_EQ(message.wParam, EventCode(AppEvent::kTimerTick));
      EXPECT_EQ(message.lParam, 0);
      ++ticks;
    }
    return ticks;
  }

  // The order of these members matters: the clock is installed before the timer is made and is
  // removed after the timer is gone.
  crt::ManualClock clock_;
  crt::ScopedClock installed_{clock_};
  std::unique_ptr<CMMTimer> timer_ = std::make_unique<CMMTimer>();
  TickedWindow window_;
};

TEST_F(MultimediaTimerTest, StartWhileRunningKeepsTheFirstPeriod) {
  timer_->Register(window_);
  EXPECT_FALSE(timer_->IsRunning());
  ASSERT_TRUE(timer_->Start(50));
  // Answers true because the timer runs, but 20 is ignored. With it, two ticks would be due after
  // 40 ms; with 50 there are none, and then two at 50 and 100.
  EXPECT_TRUE(timer_->Start(20));
  EXPECT_EQ(timer_->Period(), 50U);
  AdvanceAndSettle(40);
  EXPECT_EQ(TakeTicks(window_), 0);
  AdvanceAndSettle(60);
  EXPECT_EQ(TakeTicks(window_), 2);
}

// Each registration is an entry of its own and each tick posts once per entry, whereas Unregister
// removes all entries of a window.
TEST_F(MultimediaTimerTest, AWindowRegisteredTwiceGetsTwoTicksUntilOneUnregisterRemovesBoth) {
  TickedWindow other;
  timer_->Register(window_);
  timer_->Register(other);
  timer_->Register(window_);
  ASSERT_TRUE(timer_->Start(10));
  AdvanceAndSettle(10);
  EXPECT_EQ(TakeTicks(window_), 2);
  EXPECT_EQ(TakeTicks(other), 1);
  timer_->Unregister(window_);
  AdvanceAndSettle(10);
  EXPECT_EQ(TakeTicks(window_), 0);
  EXPECT_EQ(TakeTicks(other), 1);
  EXPECT_TRUE(timer_->IsRunning());
}

TEST_F(MultimediaTimerTest, TheTickAfterTheLastWindowLeftStopsTheTimerAndALaterStartTakesItsNewPeriod) {
  timer_->Register(window_);
  ASSERT_TRUE(timer_->Start(10));
  AdvanceAndSettle(10);
  EXPECT_EQ(TakeTicks(window_), 1);
  timer_->Unregister(window_);
  EXPECT_TRUE(timer_->IsRunning()) << "only the next tick stops it";
  AdvanceAndSettle(10);
  EXPECT_FALSE(timer_->IsRunning());
  // Lets the timer thread finish the stopping tick before the timer is started anew.
  win32::WaitUntilMultimediaTimersIdle();

  timer_->Register(window_);
  ASSERT_TRUE(timer_->Start(30));
  EXPECT_EQ(timer_->Period(), 30U);
  // One millisecond short of the new period of 30. A leftover period of 10 would already have
  // given two ticks here.
  AdvanceAndSettle(29);
  EXPECT_EQ(TakeTicks(window_), 0);
  AdvanceAndSettle(1);
  EXPECT_EQ(TakeTicks(window_), 1);
}

TEST_F(MultimediaTimerTest, StopKillsTheEventAndAStoppedTimerStartsAgain) {
  timer_->Register(window_);
  ASSERT_TRUE(timer_->Start(10));
  timer_->Stop();
  EXPECT_FALSE(timer_->IsRunning());
  // Stopping a timer that is already stopped has no effect.
  timer_->Stop();
  AdvanceAndSettle(50);
  EXPECT_EQ(TakeTicks(window_), 0);
  ASSERT_TRUE(timer_->Start(25));
  AdvanceAndSettle(50);
  EXPECT_EQ(TakeTicks(window_), 2);
}

TEST_F(MultimediaTimerTest, PostingToADestroyedWindowFailsSilentlyAndItsEntryStays) {
  auto gone = std::make_unique<TickedWindow>();
  // The handle is copied while the window exists, because the object is destroyed in the next
  // line.
  const HWND goneHandle = *gone;
  gone.reset();
  timer_->Register(goneHandle);
  ASSERT_TRUE(timer_->Start(10));
  AdvanceAndSettle(20);
  EXPECT_TRUE(timer_->IsRunning()) << "the entry of the destroyed window keeps the timer going";
  timer_->Register(window_);
  // The failed post to the dead handle does not end the round: the window registered after it
  // still gets its tick.
  AdvanceAndSettle(10);
  EXPECT_EQ(TakeTicks(window_), 1);
  // The dead entry has to be removed explicitly too, or the timer would not stop at the next tick.
  timer_->Unregister(goneHandle);
  timer_->Unregister(window_);
  AdvanceAndSettle(10);
  EXPECT_FALSE(timer_->IsRunning());
}

TEST_F(MultimediaTimerTest, ASystemThatRefusesTheEventAnswersFalse) {
  EXPECT_FALSE(timer_->Start(0));
  EXPECT_FALSE(timer_->IsRunning());
}

TEST_F(MultimediaTimerTest, TheProgramHasOneInstance) { EXPECT_EQ(&CMMTimer::GetInstance(), &CMMTimer::GetInstance()); }

// Run under the thread sanitizer: ticks on the timer thread meet registrations, the running flag and the
// destruction on this thread.
TEST_F(MultimediaTimerTest, RegisteringWhileTicksRunAndDestroyingMidTickAreRaceFree) {
  constexpr int kRounds = 200;
  ASSERT_TRUE(timer_->Start(1));
  // Registering after Start is possible here because the manual clock has not moved, so no tick
  // has found the list empty and stopped the timer.
  timer_->Register(window_);
  std::thread ticking([this] {
    for (int round = 0; round < kRounds; ++round) {
      clock_.Advance(1);
    }
  });
  TickedWindow other;
  bool sawRunning = false;
  for (int round = 0; round < kRounds; ++round) {
    timer_->Register(other);
    // IsRunning stands on the left so that it is called in each round; the other way round it
    // would be skipped once sawRunning is true.
    sawRunning = timer_->IsRunning() || sawRunning;
    timer_->Unregister(other);
  }
  ticking.join();
  EXPECT_TRUE(sawRunning);

  // Up to five ticks may become due while the timer is being destroyed. The destructor has to cope
  // with a tick in progress, and the fixture's later reset then finds an empty pointer.
  std::thread destroying([this] { clock_.Advance(5); });
  timer_.reset();
  destroying.join();
}

}  // namespace
