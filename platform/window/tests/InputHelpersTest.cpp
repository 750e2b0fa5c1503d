/*
 * Sends simulated mouse, wheel and key input to a parent and child window and checks which window
 * gets which message, in what order and at what point. The helpers queue the input, Pump delivers
 * it, and the shared window procedure appends what arrives to the running test's list through a
 * global pointer. Expectations therefore hold only after Pump. Points given to the helpers are in
 * the top window's client area, while the recorded ones are as each message carries them.
 */
#include <vector>

#include <gtest/gtest.h>

#include "win32/Win32.h"
#include "window/Input.h"

namespace window {
namespace {

struct Seen {
  HWND window;
  UINT message;
  WPARAM wParam;
  POINT point;
};

// Null outside a test's body, which turns recording off; a window procedure has no parameter
// through which the fixture could be passed.
std::vector<Seen>* g_seen = nullptr;

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The hover and leave messages lie outside the WM_MOUSEFIRST to WM_MOUSELAST range, so they are
  // named one by one.
  const bool mouse =
      (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSEHOVER || message == WM_MOUSELEAVE;
  const bool key = message == WM_KEYDOWN || message == WM_KEYUP;
  if (g_seen != nullptr && (mouse || key)) {
    // The point is just the two halves of lParam: client coordinates for moves and buttons, screen
    // coordinates for the wheel, and no position at all for keys.
    g_seen->push_back({window, message, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}});
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A top-level window at (40, 30) with a child at (100, 50) of its client area, 80 by 40.
class InputHelpersTest : public ::testing::Test {
 protected:
  InputHelpersTest() {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &RecordingProc;
    windowClass.lpszClassName = u"ZmInputHelpersTestWindow";
    RegisterClassExW(&windowClass);
    top_ = CreateWindowExW(0, u"ZmInputHelpersTestWindow", u"", WS_POPUP | WS_VISIBLE, 40, 30, 300, 200, nullptr,
                           nullptr, nullptr, nullptr);
    child_ = CreateWindowExW(0, u"ZmInputHelpersTestWindow", u"", WS_CHILD | WS_VISIBLE, 100, 50, 80, 40, top_, nullptr,
                             nullptr, nullptr);
    // Whatever creating the windows queued is served before recording starts, so each test begins
    // with an empty list.
    Pump();
    g_seen = &seen_;
  }
  ~InputHelpersTest() override {
    // The list dies with the fixture, so the pointer is cleared before destroying the windows can
    // call the procedure again.
    g_seen = nullptr;
    DestroyWindow(top_);
  }

  void Pump() {
    // Peeking returns at once on an empty queue, where GetMessageW would wait forever.
    for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  std::vector<UINT> Messages() {
    std::vector<UINT> messages;
    for (const Seen& seen : seen_) {
      messages.push_back(seen.message);
    }
    return messages;
  }

  HWND top_ = nullptr;
  HWND child_ = nullptr;
  std::vector<Seen> seen_;
};

TEST_F(InputHelpersTest, ThePointerMovingOffATrackedChildBringsItsLeave) {
  // The pointer has to be over the child before its leave is tracked. The child covers 100 to 180
  // by 50 to 90, so the next move to 150, 80 stays inside and only 10, 10 is off it.
  ASSERT_TRUE(MoveMouseTo(top_, POINT{110, 60}));
  Pump();
  TRACKMOUSEEVENT request;
  request.dwFlags = TME_LEAVE;
  request.hwndTrack = child_;
  ASSERT_TRUE(TrackMouseEvent(&request));
  ASSERT_TRUE(MoveMouseTo(top_, POINT{150, 80}));
  ASSERT_TRUE(MoveMouseTo(top_, POINT{10, 10}));
  Pump();
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_MOUSELEAVE}));
  EXPECT_EQ(seen_.back().window, child_);
}

TEST_F(InputHelpersTest, ClicksOfEveryKindReachTheWindowAtThePoint) {
  ASSERT_TRUE(RightClickAt(top_, POINT{110, 60}));
  ASSERT_TRUE(DoubleClickAt(top_, POINT{10, 10}));
  Pump();
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MOUSEMOVE, WM_LBUTTONDOWN,
                                           WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  EXPECT_EQ(seen_[1].window, child_);
  EXPECT_EQ(seen_[1].point.x, 10);
  EXPECT_EQ(seen_[1].point.y, 10);
  // Indexes 0 to 2 are the right click and 3 to 7 the double click, so 6 is the WM_LBUTTONDBLCLK.
  EXPECT_EQ(seen_[6].window, top_);
}

TEST_F(InputHelpersTest, ADragStaysWithThePressedWindow) {
  ASSERT_TRUE(DragFromTo(top_, POINT{110, 60}, POINT{250, 150}));
  Pump();
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}));
  EXPECT_EQ(seen_.back().window, child_);
  // The release is outside the child but still counted from its corner: 250 - 100 = 150 and 150 -
  // 50 = 100.
  EXPECT_EQ(seen_.back().point.x, 150);
  EXPECT_EQ(seen_.back().point.y, 100);
}

// The child under the pointer turns though its parent has the focus; left to the default, the turn goes on to the
// parent with the same screen point.
TEST_F(InputHelpersTest, TheWheelGoesToTheWindowUnderThePointerThenToItsParent) {
  SetFocus(top_);
  ASSERT_TRUE(WheelAt(top_, POINT{110, 60}, -120));
  Pump();
  ASSERT_EQ(seen_.size(), 2U);
  EXPECT_EQ(seen_[0].window, child_);
  EXPECT_EQ(seen_[1].window, top_);
  for (const Seen& seen : seen_) {
    EXPECT_EQ(seen.message, static_cast<UINT>(WM_MOUSEWHEEL));
    // The high word is unsigned, so -120 would read as 65416 without the cast.
    EXPECT_EQ(static_cast<SHORT>(HIWORD(seen.wParam)), -120);
    // The wheel carries screen coordinates: 40 + 110 = 150 and 30 + 60 = 90.
    EXPECT_EQ(seen.point.x, 150);
    EXPECT_EQ(seen.point.y, 90);
  }
}

// The owner of a modal dialog is disabled while the dialog runs: neither it nor a control in it takes the mouse,
// as at home, until it is enabled again.
TEST_F(InputHelpersTest, ADisabledWindowAndItsChildrenTakeNoMouseInput) {
  EnableWindow(top_, FALSE);
  EXPECT_FALSE(ClickAt(top_, POINT{110, 60})) << "on the child";
  EXPECT_FALSE(ClickAt(top_, POINT{10, 10})) << "on the window";
  EXPECT_FALSE(WheelAt(top_, POINT{110, 60}, -120));
  Pump();
  EXPECT_TRUE(seen_.empty());
  EnableWindow(top_, TRUE);
  // The same point works once the window is enabled, so the refusals above came from its state and
  // not from the aim.
  EXPECT_TRUE(ClickAt(top_, POINT{110, 60}));
  Pump();
  EXPECT_EQ(Messages(), (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(InputHelpersTest, KeysGoThroughSendInputToTheFocus) {
  SetFocus(child_);
  // The record of sent input outlives a single test, so it is emptied to count just this key's
  // press and release.
  win32::ClearSentInputs();
  ASSERT_TRUE(PressKey(VK_TAB));
  Pump();
  EXPECT_EQ(win32::SentInputs().size(), 2U);
  ASSERT_EQ(Messages(), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
  EXPECT_EQ(seen_[0].window, child_);
  EXPECT_EQ(seen_[0].wParam, static_cast<WPARAM>(VK_TAB));
}

}  // namespace
}  // namespace window
