/*
 * Drives an EarlyBrowserStart by hand and counts in starts_ how often its callback runs. A test
 * puts a real window into some state, feeds in idle counts, moves a manual clock by about kDelay
 * and feeds in more; the count, or the timer message in the thread's queue, then tells what
 * happened. No test waits in real time, so the order of showing, idling and advancing is the whole
 * scenario.
 */
#include "browser/EarlyBrowserStart.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "crt/Clock.h"
#include "win32/Win32.h"
#include "win32/testing/MessagePump.h"

namespace {

constexpr const char16_t* kMainClass = u"EarlyBrowserStartTestMain";
constexpr DWORD kDelay = EarlyBrowserStart::kDelayAfterPicture;

class EarlyBrowserStartTest : public ::testing::Test {
 protected:
  EarlyBrowserStartTest() {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = kMainClass;
    RegisterClassExW(&windowClass);
    main_ = CreateWindowExW(0, kMainClass, u"Main", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  }
  ~EarlyBrowserStartTest() override {
    DestroyWindow(main_);
    // The queue belongs to the thread, not to the test: a timer message left here would be found
    // by the next test's TimerMessageCame, which takes any WM_TIMER.
    win32::testing::DiscardPending();
  }

  void Idle(const std::vector<LONG>& counts, HWND window) {
    for (LONG count : counts) {
      early_->OnIdle(count, window);
    }
  }
  void ShowPainted() {
    ShowWindow(main_, SW_SHOW);
    UpdateWindow(main_);
  }
  // Whether a timer's message waits in the thread's queue; it is taken and dispatched.
  bool TimerMessageCame() {
    MSG message;
    if (!PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
      return false;
    }
    DispatchMessageW(&message);
    return true;
  }

  crt::ManualClock clock_;
  // Members are made in this order and destroyed in reverse, so early_ is made with the manual
  // clock in place and goes before it.
  crt::ScopedClock scopedClock_{clock_};
  HWND main_ = nullptr;
  int starts_ = 0;
  std::unique_ptr<EarlyBrowserStart> early_ = std::make_unique<EarlyBrowserStart>([this] { ++starts_; });
};

enum class MainWindow { kNone, kHidden, kShownUnpainted, kShownPainted };

struct IdleCase {
  const char* name;
  MainWindow main;
  // The framework's idle counts, in order, before and after the clock moves on: each 0 begins a new stretch.
  std::vector<LONG> idlesBefore;
  DWORD advance;
  std::vector<LONG> idlesAfter;
  int starts;
};

class EarlyBrowserStartCaseTest : public EarlyBrowserStartTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(EarlyBrowserStartCaseTest, StartsOnceInTheFirstStretchAfterTheDelayFromTheMainWindowsPicture) {
  const IdleCase& idle = GetParam();
  if (idle.main == MainWindow::kShownPainted) {
    ShowPainted();
  } else if (idle.main == MainWindow::kShownUnpainted) {
    ShowWindow(main_, SW_SHOW);
    // The invalidated area leaves a paint outstanding, and this test dispatches no messages, so
    // the window stays visible but without its picture.
    InvalidateRect(main_, nullptr, TRUE);
  }
  HWND window = idle.main == MainWindow::kNone ? nullptr : main_;
  Idle(idle.idlesBefore, window);
  clock_.Advance(idle.advance);
  Idle(idle.idlesAfter, window);
  EXPECT_EQ(starts_, idle.starts);
}

// A start needs a count of 0 after the delay: {0}, kDelay, {1, 2} only goes on with the old
// stretch and gives 0 starts, while {0, 0, 1, 0} begins three stretches and still gives 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, EarlyBrowserStartCaseTest,
    ::testing::Values(
        IdleCase{"NoMainWindowYet", MainWindow::kNone, {0, 1, 0}, kDelay, {0, 1, 0}, 0},
        IdleCase{"Hidden", MainWindow::kHidden, {0, 1, 0}, kDelay, {0, 0}, 0},
        IdleCase{"ShownButItsPictureNotPainted", MainWindow::kShownUnpainted, {0, 1}, kDelay, {0}, 0},
        IdleCase{"PaintedButTheDelayNotOver", MainWindow::kShownPainted, {0, 1}, kDelay - 1, {0}, 0},
        IdleCase{"PaintedAndTheDelayOverInTheSameStretch", MainWindow::kShownPainted, {0}, kDelay, {1, 2}, 0},
        IdleCase{"PaintedThenTheNextStretchAfterTheDelay", MainWindow::kShownPainted, {0, 1}, kDelay, {0}, 1},
        IdleCase{"OnceOnly", MainWindow::kShownPainted, {0}, kDelay, {0, 0, 1, 0}, 1}),
    [](const ::testing::TestParamInfo<IdleCase>& info) { return info.param.name; });

TEST_F(EarlyBrowserStartTest, NothingStartsWhileTheMainWindowIsHiddenAndTheDelayRunsFromItsPicture) {
  Idle({0, 1, 0}, main_);
  clock_.Advance(kDelay);
  Idle({0}, main_);
  EXPECT_EQ(starts_, 0);
  ShowPainted();
  // The clock stands still between the picture and this call, so kDelay - 1 later is one tick
  // early and the further 1 makes it due.
  Idle({0}, main_);
  clock_.Advance(kDelay - 1);
  Idle({0}, main_);
  EXPECT_EQ(starts_, 0) << "the start comes a while after the picture";
  clock_.Advance(1);
  Idle({0}, main_);
  EXPECT_EQ(starts_, 1);
  ShowWindow(main_, SW_HIDE);
  ShowPainted();
  clock_.Advance(kDelay);
  Idle({0, 0}, main_);
  EXPECT_EQ(starts_, 1) << "shown again, started already";
}

TEST_F(EarlyBrowserStartTest, AMessageEndsTheIdleStretchWhenTheStartIsDueAndNoneAfterIt) {
  ShowPainted();
  // No idle call follows until the message has come, so the wake-up must have been arranged by the
  // end of this one.
  Idle({0}, main_);
  clock_.Advance(kDelay - 1);
  EXPECT_FALSE(TimerMessageCame());
  clock_.Advance(1);
  ASSERT_TRUE(TimerMessageCame()) << "without it, a program left alone would not start Chromium";
  Idle({0}, main_);
  EXPECT_EQ(starts_, 1);
  clock_.Advance(3 * kDelay);
  EXPECT_FALSE(TimerMessageCame());
}

TEST_F(EarlyBrowserStartTest, EndingBeforeTheStartLeavesNoTimerBehind) {
  ShowPainted();
  Idle({0}, main_);
  // Destroyed while the start is still outstanding, the object must take its timer with it.
  early_.reset();
  clock_.Advance(kDelay);
  EXPECT_FALSE(TimerMessageCame());
  EXPECT_EQ(starts_, 0);
}

}  // namespace
