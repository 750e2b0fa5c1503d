#include "notify/core/FindIconButtonRect.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "shell/Taskbar.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

// The buttons the test's notification area holds, in its client coordinates.
std::vector<RECT> g_buttons;

LRESULT ButtonContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kToolbarButtonCount) {
    return static_cast<LRESULT>(g_buttons.size());
  }
  if (message == kToolbarItemRect) {
    // An index past the end answers 0 and leaves the caller's rectangle as it was.
    if (wParam >= g_buttons.size()) {
      return 0;
    }
    *reinterpret_cast<RECT*>(lParam) = g_buttons[wParam];
    return 1;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A taskbar with the shell's notification area inside it, as the real shell builds it.
class FindIconButtonRectTest : public ::testing::Test {
 protected:
  FindIconButtonRectTest() {
    Register(u"TrayNotifyWnd");
    Register(u"ToolbarWindow32");
    g_buttons = {{0, 0, 24, 30}, {24, 0, 48, 30}};
  }
  ~FindIconButtonRectTest() override {
    // Children were added after their parents, so going backwards destroys the toolbar before its
    // area. In the other order the area would take the toolbar with it and leave a dead handle to
    // destroy.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
      DestroyWindow(*it);
    }
    g_buttons.clear();
  }

  static void Register(const char16_t* className) {
    // The result is not checked, so a class name already registered by an earlier test is no error
    // here.
    WNDCLASSEXW windowClass{};
    windowClass.lpfnWndProc = ButtonContainerProc;
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
  }
  HWND Child(HWND parent, const char16_t* className, int x, int y) {
    const HWND window =
        CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE, x, y, 200, 30, parent, nullptr, nullptr, nullptr);
    windows_.push_back(window);
    return window;
  }
  static POINT ScreenOrigin(HWND window) {
    POINT origin{0, 0};
    // A null target window makes MapWindowPoints convert from client to screen coordinates.
    MapWindowPoints(window, nullptr, &origin, 1);
    return origin;
  }

  shell::ScopedTaskbar taskbar_;
  std::vector<HWND> windows_;
};

TEST_F(FindIconButtonRectTest, TheStandInTaskbarHasNoButtonsSoNothingIsFound) {
  EXPECT_FALSE(FindIconButtonRect({10, 10}).has_value());
}

TEST_F(FindIconButtonRectTest, TheToolbarsButtonUnderThePointIsAnsweredInScreenCoordinates) {
  const HWND area = Child(taskbar_.Window(), u"TrayNotifyWnd", 100, 0);
  const HWND toolbar = Child(area, u"ToolbarWindow32", 10, 0);
  const POINT origin = ScreenOrigin(toolbar);
  // The point is at 30,15 inside the toolbar, which falls in the second button, 24 to 48 across,
  // and not in the first, which ends at 24.
  const std::optional<RECT> found = FindIconButtonRect({origin.x + 30, origin.y + 15});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->left, origin.x + 24);
  EXPECT_EQ(found->right, origin.x + 48);
  EXPECT_EQ(found->top, origin.y);
  EXPECT_EQ(found->bottom, origin.y + 30);
}

// A hit has to lie strictly inside a button. The first point is on x = 24, the edge both buttons
// share, the second on the top edge of the first button, and the third at x = 60, past the last
// right edge of 48.
TEST_F(FindIconButtonRectTest, ABordersPointOrOneBesideEveryButtonFindsNothing) {
  const HWND area = Child(taskbar_.Window(), u"TrayNotifyWnd", 100, 0);
  const POINT origin = ScreenOrigin(Child(area, u"ToolbarWindow32", 10, 0));
  for (const POINT point :
       {POINT{origin.x + 24, origin.y + 15}, POINT{origin.x + 10, origin.y}, POINT{origin.x + 60, origin.y + 15}}) {
    EXPECT_FALSE(FindIconButtonRect(point).has_value()) << point.x << "," << point.y;
  }
}

// With no toolbar below it, the area is asked for the buttons itself, so the rectangles count from
// the area's origin and not from one ten pixels further right.
TEST_F(FindIconButtonRectTest, ANotificationAreaWithoutToolbarHoldsTheButtonsItself) {
  const HWND area = Child(taskbar_.Window(), u"TrayNotifyWnd", 100, 0);
  const POINT origin = ScreenOrigin(area);
  const std::optional<RECT> found = FindIconButtonRect({origin.x + 5, origin.y + 5});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->left, origin.x);
  EXPECT_EQ(found->right, origin.x + 24);
}

}  // namespace
