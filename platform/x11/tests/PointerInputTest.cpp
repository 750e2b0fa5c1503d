// The pointer's events reach the window under it as the home mouse messages: a second press soon enough and
// near enough is a double click for a class that asks for them, a third is a single click again, and the
// wheel turns in steps of 120. A press where the window answers the hit test with its caption moves it.

#include "PointerInput.h"

#include <vector>

#include <gtest/gtest.h>
#include <xcb/xproto.h>

#include "crt/Clock.h"
#include "win32/Win32.h"
#include "win32/WindowMoves.h"
#include "win32/testing/MessagePump.h"

namespace x11 {
namespace {

constexpr const char16_t* kClickClass = u"ZmX11PointerTestDoubleClicks";
constexpr const char16_t* kPlainClass = u"ZmX11PointerTestPlain";
constexpr const char16_t* kCaptionClass = u"ZmX11PointerTestCaption";
// The caption a page draws: its top 20 pixels.
constexpr int kCaptionHeight = 20;

std::vector<UINT>* g_seen = nullptr;

LRESULT Recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_seen && ((message >= WM_MOUSEMOVE && message <= WM_MBUTTONDOWN + 2) || message == WM_MOUSEWHEEL)) {
    g_seen->push_back(message);
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// As the HTML windows answer for the caption their pages draw.
LRESULT WithCaption(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCHITTEST) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return static_cast<SHORT>(HIWORD(lParam)) - rect.top < kCaptionHeight ? HTCAPTION : HTCLIENT;
  }
  return Recording(window, message, wParam, lParam);
}

void RegisterClasses() {
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = &Recording;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpszClassName = kClickClass;
  RegisterClassExW(&windowClass);
  windowClass.style = 0;
  windowClass.lpszClassName = kPlainClass;
  RegisterClassExW(&windowClass);
  windowClass.lpfnWndProc = &WithCaption;
  windowClass.lpszClassName = kCaptionClass;
  RegisterClassExW(&windowClass);
}

class PointerInputTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterClasses();
    g_seen = &seen_;
  }
  void TearDown() override {
    g_seen = nullptr;
    DestroyWindow(window_);
    win32::testing::DiscardPending();
  }
  void Open(const char16_t* className, POINT at = {0, 0}) {
    window_ = CreateWindowExW(0, className, u"", WS_POPUP | WS_VISIBLE, at.x, at.y, 100, 80, nullptr, nullptr, nullptr,
                              nullptr);
  }
  // The pointer at a point of the window, on the screen too.
  PointerEvent At(POINT point, uint16_t state = 0) const {
    RECT rect{};
    GetWindowRect(window_, &rect);
    return PointerEvent{window_, point, state, 0, POINT{rect.left + point.x, rect.top + point.y}};
  }
  RECT Place() const {
    RECT rect{};
    GetWindowRect(window_, &rect);
    return rect;
  }
  void Click(POINT point, uint32_t time) {
    const PointerEvent event{window_, point, 0, time};
    pointer_.Button(event, 1, true);
    pointer_.Button(PointerEvent{window_, point, XCB_BUTTON_MASK_1, time}, 1, false);
  }
  std::vector<UINT> Delivered() {
    win32::testing::DispatchPending();
    return seen_;
  }

  crt::ManualClock clock_;
  crt::ScopedClock installed_{clock_};
  HWND window_ = nullptr;
  PointerInput pointer_;
  std::vector<UINT> seen_;
};

TEST_F(PointerInputTest, ASecondClickSoonAndNearIsADoubleClickAndAThirdASingleOne) {
  Open(kClickClass);
  Click({10, 10}, 1000);
  Click({11, 10}, 1000 + GetDoubleClickTime());
  Click({11, 10}, 1000 + GetDoubleClickTime() + 10);
  EXPECT_EQ(Delivered(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                            WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(PointerInputTest, ClicksTooLateTooFarOrOnAClassWithoutDoubleClicksStaySingle) {
  struct Case {
    const char16_t* className;
    POINT second;
    uint32_t wait;
  };
  for (const Case& each : {Case{kClickClass, {10, 10}, GetDoubleClickTime() + 1}, Case{kClickClass, {20, 10}, 10},
                           Case{kPlainClass, {10, 10}, 10}}) {
    seen_.clear();
    Open(each.className);
    pointer_ = PointerInput();
    Click({10, 10}, 5000);
    Click(each.second, 5000 + each.wait);
    EXPECT_EQ(Delivered(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    DestroyWindow(window_);
  }
}

TEST_F(PointerInputTest, WheelButtonsTurnTheWheelOnPressOnly) {
  Open(kClickClass);
  const PointerEvent event{window_, {5, 5}, 0, 0};
  pointer_.Button(event, 4, true);
  pointer_.Button(event, 4, false);
  pointer_.Button(event, 5, true);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE));
  EXPECT_EQ(static_cast<SHORT>(HIWORD(message.wParam)), 120);
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE));
  EXPECT_EQ(static_cast<SHORT>(HIWORD(message.wParam)), -120);
  EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_MOUSEWHEEL, WM_MOUSEWHEEL, PM_REMOVE));
}

// Without a window manager that moves windows, the pointer carries the window until the button's release, and
// the window sees neither the press nor the release as client clicks.
TEST_F(PointerInputTest, APressOnTheCaptionMovesTheWindowWithThePointer) {
  win32::SetWindowMover([this](HWND window, POINT screen) { pointer_.FollowWithWindow(window, screen); });
  Open(kCaptionClass, {200, 100});
  pointer_.Button(At({50, 5}), 1, true);
  win32::testing::DispatchPending();
  const PointerEvent moved{window_, {50, 5}, XCB_BUTTON_MASK_1, 0, POINT{250 + 30, 105 + 40}};
  pointer_.Move(moved);
  pointer_.Button(moved, 1, false);
  pointer_.Move(PointerEvent{window_, {50, 5}, 0, 0, POINT{400, 400}});
  win32::SetWindowMover(nullptr);
  EXPECT_EQ(Place().left, 230);
  EXPECT_EQ(Place().top, 140);
  EXPECT_EQ(Delivered(), (std::vector<UINT>{WM_MOUSEMOVE})) << "only the last move, after the release, is the client's";
}

TEST_F(PointerInputTest, APressInTheClientAreaIsAClickThatMovesNothing) {
  bool moved = false;
  win32::SetWindowMover([&](HWND, POINT) { moved = true; });
  Open(kCaptionClass, {200, 100});
  pointer_.Button(At({50, 40}), 1, true);
  pointer_.Button(At({50, 40}, XCB_BUTTON_MASK_1), 1, false);
  EXPECT_EQ(Delivered(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  win32::SetWindowMover(nullptr);
  EXPECT_FALSE(moved);
  EXPECT_EQ(Place().left, 200);
}

// The window follows a press on its own scroll bar until the release (it takes the capture), so the release
// is the window's, where a caption's belongs to the window manager.
TEST_F(PointerInputTest, APressOnAWindowsScrollBarLeavesItsReleaseToTheWindow) {
  window_ = CreateWindowExW(0, kPlainClass, u"", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 200, 100, 100, 80, nullptr,
                            nullptr, nullptr, nullptr);
  pointer_.Button(At({95, 40}), 1, true);
  MSG message;
  ASSERT_TRUE(PeekMessageW(&message, window_, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));
  EXPECT_EQ(message.wParam, static_cast<WPARAM>(HTVSCROLL));
  pointer_.Button(At({95, 40}, XCB_BUTTON_MASK_1), 1, false);
  EXPECT_EQ(Delivered(), (std::vector<UINT>{WM_LBUTTONUP}));
}

// A window manager is given the move only once the pointer is dragged with the button held: a click on the
// caption, its release seen before or after the press reached the window, moves nothing.
TEST_F(PointerInputTest, TheWindowManagerIsGivenACaptionsMoveOnlyWhenThePointerIsDragged) {
  std::vector<POINT> handedOver;
  win32::SetWindowMover([&](HWND window, POINT screen) {
    pointer_.HandOverOnDrag(window, screen, [&](HWND, POINT at) { handedOver.push_back(at); });
  });
  Open(kCaptionClass, {200, 100});
  const struct {
    const char* name;
    bool releaseFirst;
    POINT to;
    size_t handed;
  } cases[] = {{"released before the press was dispatched", true, {50, 5}, 0},
               {"released without a drag", false, {51, 6}, 0},
               {"dragged", false, {60, 5}, 1}};
  for (const auto& each : cases) {
    handedOver.clear();
    pointer_ = PointerInput();
    pointer_.Button(At({50, 5}), 1, true);
    if (each.releaseFirst) {
      pointer_.Button(At({50, 5}, XCB_BUTTON_MASK_1), 1, false);
    }
    win32::testing::DispatchPending();
    pointer_.Move(At(each.to, XCB_BUTTON_MASK_1));
    if (!each.releaseFirst && each.handed == 0) {
      pointer_.Button(At(each.to, XCB_BUTTON_MASK_1), 1, false);
      pointer_.Move(At({90, 70}));
    }
    ASSERT_EQ(handedOver.size(), each.handed) << each.name;
    if (each.handed > 0) {
      EXPECT_EQ(handedOver[0].x, Place().left + 50) << "as begun where the press was";
    }
  }
  win32::SetWindowMover(nullptr);
  EXPECT_EQ(Place().left, 200) << "the window moves only by the window manager's hand";
}

// A window manager that took the move over keeps the release: the next click is a click.
TEST_F(PointerInputTest, AClickAfterAMoveTheWindowManagerTookIsAClick) {
  win32::SetWindowMover([](HWND, POINT) {});
  Open(kCaptionClass, {200, 100});
  pointer_.Button(At({50, 5}), 1, true);
  win32::testing::DispatchPending();
  pointer_.Button(At({50, 40}), 1, true);
  pointer_.Button(At({50, 40}, XCB_BUTTON_MASK_1), 1, false);
  win32::SetWindowMover(nullptr);
  EXPECT_EQ(Delivered(), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

}  // namespace
}  // namespace x11
