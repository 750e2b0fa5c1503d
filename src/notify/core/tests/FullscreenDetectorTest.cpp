/*
 * Checks the two ways FullscreenDetector decides: by the state the shell reports and, when the
 * shell gives none, by searching for a window that covers the monitor. A test sets the shell's
 * state, or makes the query missing or failing, brings a window to the foreground and asks the
 * detector. The shell's state is not part of the fixture and outlives it, so the destructor puts
 * it back for the next test.
 */
#include "notify/core/FullscreenDetector.h"

#include <string>

#include <gtest/gtest.h>

#include "modules/SystemModules.h"
#include "shell/Taskbar.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

// Top-level windows of the test's thread, destroyed with the fixture.
class FullscreenDetectorTest : public ::testing::Test {
 protected:
  ~FullscreenDetectorTest() override {
    for (HWND window : windows_) {
      DestroyWindow(window);
    }
    shell::SetUserNotificationState(QUNS_ACCEPTS_NOTIFICATIONS);
  }

  // The caller picks the class name because the detector's answer can depend on it, as the desktop
  // test shows. The edges in rect are turned into the position and size that CreateWindowExW
  // takes.
  HWND Window(const char16_t* className, DWORD style, RECT rect) {
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    HWND window = CreateWindowExW(0, className, u"", style | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(window);
    return window;
  }

  FullscreenDetector detector_;
  std::vector<HWND> windows_;
};

struct ShellStateRow {
  QUERY_USER_NOTIFICATION_STATE state;
  bool expected;
};

TEST_F(FullscreenDetectorTest, BusyShellStatesAnswerWithoutAnyWindow) {
  // No window is made here, so a true answer can come from the shell's state alone.
  const ShellStateRow rows[] = {
      {QUNS_NOT_PRESENT, false},
      {QUNS_BUSY, true},
      {QUNS_RUNNING_D3D_FULL_SCREEN, true},
      {QUNS_PRESENTATION_MODE, true},
      {QUNS_ACCEPTS_NOTIFICATIONS, false},
      {QUNS_QUIET_TIME, false},
      {QUNS_APP, false},
  };
  for (const auto& row : rows) {
    shell::SetUserNotificationState(row.state);
    EXPECT_EQ(detector_.IsPresentationOrFullscreen(), row.expected) << row.state;
  }
}

TEST_F(FullscreenDetectorTest, WithoutTheShellQueryTheWindowsAreSearched) {
  modules::ScopedWithheldExport withheld(u"shell32.dll", "SHQueryUserNotificationState");
  // This state would give true if it could be read. The false that follows shows that it is not,
  // and the window made next is what turns the answer to true.
  shell::SetUserNotificationState(QUNS_PRESENTATION_MODE);
  EXPECT_FALSE(detector_.IsPresentationOrFullscreen());
  SetForegroundWindow(Window(u"ZmFullscreenGame", WS_POPUP, RECT{0, 0, 1920, 1080}));
  EXPECT_TRUE(detector_.IsPresentationOrFullscreen());
}

TEST_F(FullscreenDetectorTest, AFailingShellQueryFallsBackToTheSearch) {
  // 0x80004005 is E_FAIL. Unlike the withheld export, the query can be called here but fails, and
  // the detector must search the windows just the same.
  shell::SetUserNotificationStateFailure(static_cast<HRESULT>(0x80004005));
  EXPECT_FALSE(detector_.IsPresentationOrFullscreen());
  SetForegroundWindow(Window(u"ZmFullscreenGame", WS_POPUP, RECT{0, 0, 1920, 1080}));
  EXPECT_TRUE(detector_.IsPresentationOrFullscreen());
}

TEST_F(FullscreenDetectorTest, ABorderlessForegroundWindowCoveringTheMonitorIsFullScreen) {
  // The window reaches two pixels past 0,0,1920,1080 on each side, so covering the monitor is
  // enough and an exact fit is not needed.
  HWND game = Window(u"ZmFullscreenGame", WS_POPUP, RECT{-2, -2, 1922, 1082});
  SetForegroundWindow(game);
  EXPECT_EQ(detector_.FindFullscreenWindow(), game);
  // The same detector is asked again, so a search must not leave anything behind that changes the
  // next answer.
  EXPECT_EQ(detector_.FindFullscreenWindow(), game);
}

// A maximised window keeps the taskbar free: its client area covers the work area only.
TEST_F(FullscreenDetectorTest, ACaptionedSizableWindowWhoseClientAreaFallsShortIsNot) {
  SetForegroundWindow(Window(u"ZmEditor", WS_OVERLAPPEDWINDOW | WS_MAXIMIZE, RECT{0, 0, 1920, 1040}));
  EXPECT_EQ(detector_.FindFullscreenWindow(), nullptr);
}

// Style and rectangle are those of the popup windows found in the tests above. The class name
// Progman is what rules this one out.
TEST_F(FullscreenDetectorTest, TheShellsDesktopIsNeverFullScreen) {
  SetForegroundWindow(Window(u"Progman", WS_POPUP, RECT{0, 0, 1920, 1080}));
  EXPECT_EQ(detector_.FindFullscreenWindow(), nullptr);
}

}  // namespace
