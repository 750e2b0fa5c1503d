#include "browser/EarlyBrowserStart.h"

#include <vector>

#include <gtest/gtest.h>

#include "win32/Win32.h"
#include "win32/testing/MessagePump.h"

namespace {

constexpr const char16_t* kMainClass = u"EarlyBrowserStartTestMain";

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
    win32::testing::DiscardPending();
  }

  void Idle(const std::vector<LONG>& counts, HWND window) {
    for (LONG count : counts) {
      early_.OnIdle(count, window);
    }
  }
  void ShowPainted() {
    ShowWindow(main_, SW_SHOW);
    UpdateWindow(main_);
  }

  HWND main_ = nullptr;
  int starts_ = 0;
  EarlyBrowserStart early_{[this] { ++starts_; }};
};

enum class MainWindow { kNone, kHidden, kShownUnpainted, kShownPainted };

struct IdleCase {
  const char* name;
  MainWindow main;
  // The framework's idle counts, in order: each 0 begins a new stretch of idle moments.
  std::vector<LONG> idles;
  int starts;
};

class EarlyBrowserStartCaseTest : public EarlyBrowserStartTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(EarlyBrowserStartCaseTest, StartsOnceInTheStretchAfterTheMainWindowIsShownAndPainted) {
  const IdleCase& idle = GetParam();
  if (idle.main == MainWindow::kShownPainted) {
    ShowPainted();
  } else if (idle.main == MainWindow::kShownUnpainted) {
    ShowWindow(main_, SW_SHOW);
    InvalidateRect(main_, nullptr, TRUE);
  }
  Idle(idle.idles, idle.main == MainWindow::kNone ? nullptr : main_);
  EXPECT_EQ(starts_, idle.starts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EarlyBrowserStartCaseTest,
    ::testing::Values(IdleCase{"NoMainWindowYet", MainWindow::kNone, {0, 1, 0, 1, 0}, 0},
                      IdleCase{"Hidden", MainWindow::kHidden, {0, 1, 0, 0}, 0},
                      IdleCase{"ShownButItsPictureNotPainted", MainWindow::kShownUnpainted, {0, 1, 0, 0}, 0},
                      IdleCase{"PaintedInThisStretch", MainWindow::kShownPainted, {0, 1, 2}, 0},
                      IdleCase{"PaintedThenTheNextStretch", MainWindow::kShownPainted, {0, 1, 0}, 1},
                      IdleCase{"OnceOnly", MainWindow::kShownPainted, {0, 0, 0, 1, 0, 0}, 1}),
    [](const ::testing::TestParamInfo<IdleCase>& info) { return info.param.name; });

TEST_F(EarlyBrowserStartTest, NothingStartsWhileTheMainWindowIsHiddenAndTheStartFollowsItsShowing) {
  Idle({0, 1, 0, 1, 0}, main_);
  EXPECT_EQ(starts_, 0);
  ShowPainted();
  Idle({0, 1}, main_);
  EXPECT_EQ(starts_, 0) << "its picture comes first";
  Idle({0}, main_);
  EXPECT_EQ(starts_, 1);
  ShowWindow(main_, SW_HIDE);
  ShowPainted();
  Idle({0, 0}, main_);
  EXPECT_EQ(starts_, 1) << "shown again, started already";
}

}  // namespace
