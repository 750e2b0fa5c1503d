/*
 * Turns Win32 messages into JSON mouse events and CEF key events, and checks the fields that
 * Chromium reads from them. Mouse messages go through one conversion; key messages first become a
 * CefKeyEvent, which a second call turns into JSON. The fixture owns a popup window at a known
 * place, because a wheel message's point can only be made relative to a window. A message of the
 * wrong kind must yield an empty optional in both conversions.
 */
#include "chromium/InputEvents.h"

#include <gtest/gtest.h>

#include "win32/Win32.h"

namespace webview::chromium {
namespace {

constexpr const char16_t* kClass = u"ZmInputEventsTest";

// A window at 100,50 of the screen, so that screen and client points differ.
class InputEventsTest : public ::testing::Test {
 protected:
  InputEventsTest() {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.lpszClassName = kClass;
    // The fixture is built anew for each test, so the class is registered again every time; the
    // result is not looked at.
    RegisterClassExW(&windowClass);
    // A popup without border or caption has its client area start at the window's own corner, so a
    // client point is the screen point minus (100, 50).
    window_ =
        CreateWindowExW(0, kClass, u"", WS_POPUP | WS_VISIBLE, 100, 50, 200, 100, nullptr, nullptr, nullptr, nullptr);
  }
  ~InputEventsTest() override { DestroyWindow(window_); }

  HWND window_ = nullptr;
};

TEST_F(InputEventsTest, MouseMessagesBecomeChromiumsMouseEventsAtTheClientPoint) {
  struct Case {
    UINT message;
    WPARAM wParam;
    const char* type;
    const char* button;
    int clickCount;
  };
  // A move reports button "none" and a click count of 0 even while buttons are held; a double
  // click differs from a press only by its count of 2.
  for (const Case& mouse :
       {Case{WM_LBUTTONDOWN, MK_LBUTTON, "mousePressed", "left", 1},
        Case{WM_LBUTTONDBLCLK, MK_LBUTTON, "mousePressed", "left", 2},
        Case{WM_LBUTTONUP, 0, "mouseReleased", "left", 1}, Case{WM_RBUTTONDOWN, MK_RBUTTON, "mousePressed", "right", 1},
        Case{WM_MBUTTONUP, 0, "mouseReleased", "middle", 1},
        Case{WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, "mouseMoved", "none", 0}}) {
    // These messages carry client coordinates already, so 12 and 34 must come out unchanged.
    const std::optional<Json::Value> event = MouseEventOf(window_, mouse.message, mouse.wParam, MAKELPARAM(12, 34));
    ASSERT_TRUE(event) << mouse.type;
    EXPECT_EQ((*event)["type"], mouse.type);
    EXPECT_EQ((*event)["button"], mouse.button) << mouse.type;
    EXPECT_EQ((*event)["clickCount"], mouse.clickCount) << mouse.type;
    EXPECT_EQ((*event)["x"], 12);
    EXPECT_EQ((*event)["y"], 34);
  }
  // Held buttons travel as a bit mask: left is 1 and right is 2, which together make 3.
  EXPECT_EQ((*MouseEventOf(window_, WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, 0))["buttons"], 3);
  EXPECT_FALSE(MouseEventOf(window_, WM_KEYDOWN, 0, 0));
}

TEST_F(InputEventsTest, TheWheelScrollsTheWayItTurnsAtItsPointInTheWindow) {
  // The turn sits in the high word of wParam. Away from the user is positive in Win32 but scrolls
  // up, which is negative in deltaY, so 120 becomes -120.
  const WPARAM awayFromUser = static_cast<WPARAM>(static_cast<WORD>(120)) << 16;
  // Unlike the other mouse messages, the wheel gives a screen point: 110 - 100 = 10 and 60 - 50 =
  // 10.
  const std::optional<Json::Value> wheel = MouseEventOf(window_, WM_MOUSEWHEEL, awayFromUser, MAKELPARAM(110, 60));
  ASSERT_TRUE(wheel);
  EXPECT_EQ((*wheel)["type"], "mouseWheel");
  EXPECT_EQ((*wheel)["deltaY"], -120) << "up";
  EXPECT_EQ((*wheel)["x"], 10);
  EXPECT_EQ((*wheel)["y"], 10);
  // As a WORD, -240 is 65296, so the conversion has to read the high word back as signed to arrive
  // at 240 rather than a large negative delta.
  const WPARAM towardUser = static_cast<WPARAM>(static_cast<WORD>(-240)) << 16;
  EXPECT_EQ((*MouseEventOf(window_, WM_MOUSEWHEEL, towardUser, MAKELPARAM(110, 60)))["deltaY"], 240) << "down";
}

TEST_F(InputEventsTest, KeyMessagesBecomeTheLibrarysKeyEventsAndChromiumsKeyEvents) {
  const std::optional<CefKeyEvent> down = KeyEventOf(WM_KEYDOWN, 'A', 0x1E0001);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->type, KEYEVENT_RAWKEYDOWN);
  EXPECT_EQ(down->windows_key_code, 'A');
  EXPECT_EQ(KeyEventParams(*down)["type"], "rawKeyDown");
  EXPECT_FALSE(KeyEventParams(*down).isMember("text")) << "a key going down types nothing by itself";
  // Text comes with the character message alone, which is why the key-down event above has no
  // "text" member at all.
  const std::optional<CefKeyEvent> typed = KeyEventOf(WM_CHAR, u'\u00e9', 0);
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->type, KEYEVENT_CHAR);
  EXPECT_EQ(KeyEventParams(*typed)["type"], "char");
  EXPECT_EQ(KeyEventParams(*typed)["text"], "\u00e9");
  EXPECT_EQ(KeyEventParams(*KeyEventOf(WM_KEYUP, 'A', 0))["type"], "keyUp");
  EXPECT_TRUE(KeyEventOf(WM_SYSKEYDOWN, VK_MENU, 0)->is_system_key);
  EXPECT_FALSE(KeyEventOf(WM_LBUTTONDOWN, 0, 0));
}

}  // namespace
}  // namespace webview::chromium
