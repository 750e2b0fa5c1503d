// The layer's windows on a real X server (a private Xvfb): mapped with their title, size and look, showing
// the same pixels as the headless picture, moved both ways, and the server's pointer, keys and the window
// manager's close request reaching the windows as the home messages. Skips without an X server.

#include "Backend.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "MenuPopup.h"
#include "TopLevelMirror.h"
#include "gdi/Gdi.h"
#include "gdi/Images.h"
#include "win32/Win32.h"
#include "win32/testing/MessagePump.h"
#include "window/HeadlessBackend.h"
#include "x11/DisplayBackend.h"
#include "x11/testing/XServerTest.h"

namespace x11 {
namespace {

constexpr const char16_t* kClassName = u"ZmX11BackendTestWindow";
// A COLORREF holds red in its lowest byte, the reverse of the X pixels read below: kRed shows up
// there as 0xFF0000.
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
// Xvfb's standard keyboard: evdev keycodes plus 8.
constexpr xcb_keycode_t kKeyA = 38;
// Left Shift is evdev code 42 and so 50 here; Escape is 1 and so 9, backslash is 43 and so 51.
constexpr xcb_keycode_t kKeyShift = 50;
constexpr xcb_keycode_t kKeyEscape = 9;
constexpr xcb_keycode_t kKeyBackslash = 51;
// Only a bound on a wait for the server that never came: the tests assert on what arrived, never on time.
constexpr UINT kGiveUpAfterMs = 10000;

// One message as the window procedure got it. The window is kept because parent and child share
// the procedure, and the wheel test must tell them apart.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  HWND window;
};
// Where TestProcedure records; null switches recording off. It points into the running test's own
// data, so it must be cleared before that data goes.
std::vector<Seen>* g_seen = nullptr;
// What each window of the test class answers WM_GETICON with; null stands for no icon.
HICON g_icon = nullptr;

// Left half red, right half blue, and every message it gets recorded.
LRESULT TestProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_seen && message != WM_PAINT) {
    g_seen->push_back({message, wParam, lParam, window});
  }
  if (message == WM_GETICON) {
    return reinterpret_cast<LRESULT>(g_icon);
  }
  if (message == WM_ENDSESSION) {
    // A sent message returns nothing from the wait: the pump is woken to look.
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
  }
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    // The middle is rounded down. In a client area 80 wide, columns 0 to 39 are red and 40 to 79
    // blue.
    const RECT left{0, 0, client.right / 2, client.bottom};
    const RECT right{client.right / 2, 0, client.right, client.bottom};
    HBRUSH red = CreateSolidBrush(kRed);
    HBRUSH blue = CreateSolidBrush(kBlue);
    FillRect(dc, &left, red);
    FillRect(dc, &right, blue);
    DeleteObject(red);
    DeleteObject(blue);
    EndPaint(window, &paint);
    return 0;
  }
  // The tests lean on the default handling: it turns the close command into WM_CLOSE and then
  // destroys the window, and it passes an unused wheel turn on to the parent.
  return DefWindowProcW(window, message, wParam, lParam);
}

// Runs the backend against the server and watches it through a second connection, `observer_`,
// which plays the user and the window manager. As a client of its own it sees what the server
// really holds, not what the backend believes it sent.
class BackendTest : public x11test::XServerTest {
 protected:
  void SetUp() override {
    XServerTest::SetUp();
    // GTEST_SKIP leaves only the function it stands in, so the base's skip has to be looked for
    // here, as in each suite derived from this one.
    if (IsSkipped()) {
      return;
    }
    std::string error;
    backend_ = StartBackend(Display().c_str(), error);
    if (!backend_) {
      GTEST_SKIP() << error;
    }
    observer_ = xcb_connect(Display().c_str(), nullptr);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(observer_)).data->root;
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &TestProcedure;
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    g_seen = &seen_;
  }

  // GoogleTest calls this after a skipped SetUp too, so the members may still be null or empty.
  // Recording stops first, then the windows go while the backend is still there to see it, and the
  // messages this leaves are thrown away before the backend itself ends.
  void TearDown() override {
    g_seen = nullptr;
    for (HWND window : windows_) {
      DestroyWindow(window);
    }
    win32::testing::DiscardPending();
    backend_.reset();
    if (observer_) {
      xcb_disconnect(observer_);
    }
  }

  // The rectangle is in screen coordinates with its right and bottom edges outside: {40, 50, 360,
  // 250} makes a window of 320 by 200. The X window follows only when messages are served, so a
  // test must call Settle or PumpUntil before it asks for it.
  HWND Open(const char16_t* title, DWORD style, DWORD exStyle, RECT rect, HWND owner = nullptr) {
    HWND window = CreateWindowExW(exStyle, kClassName, title, style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, owner, nullptr, nullptr, nullptr);
    // Remembered for TearDown, which destroys it however the test ends.
    windows_.push_back(window);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
  }

  // Runs the pending paints, shows the result and waits until the server has done what it was asked.
  void Settle() {
    win32::testing::DispatchPending(true);
    backend_->Refresh();
    // The backend's trip comes first. Once the observer's answer is in as well, the events that
    // the backend's requests caused for the observer have arrived before it, and can be read from
    // its queue without waiting.
    RoundTrip(backend_->Connection().Get());
    RoundTrip(observer_);
  }

  // The server carries out one connection's requests in order, so the answer to this small
  // question proves that the earlier ones are done. Which window has the focus does not matter,
  // and the reply is freed unread.
  static void RoundTrip(xcb_connection_t* connection) {
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }

  // Serves the queue (the idle hook included) until `done` holds; false when nothing came for long.
  bool PumpUntil(const std::function<bool()>& done) {
    // A timer without a window: its WM_TIMER makes GetMessageW return even if the server sends
    // nothing, and is told from other timers by this id.
    const UINT_PTR guard = SetTimer(nullptr, 0, kGiveUpAfterMs, nullptr);
    // Asked once before the loop, as a condition that already holds might bring no further message
    // and GetMessageW would block until the guard.
    bool reached = done();
    MSG message;
    // WM_QUIT makes GetMessageW return 0, which ends the wait as not reached.
    while (!reached && GetMessageW(&message, nullptr, 0, 0)) {
      if (message.message == WM_TIMER && message.wParam == guard) {
        break;
      }
      // Makes the WM_CHAR messages out of key presses; the typing test would get no text without
      // it.
      TranslateMessage(&message);
      DispatchMessageW(&message);
      reached = done();
    }
    KillTimer(nullptr, guard);
    return reached;
  }

  // Looks through all that was recorded since SetUp. Nothing is removed in between, so it cannot
  // tell a second arrival of a message from the first.
  bool Saw(UINT message) const {
    for (const Seen& each : seen_) {
      if (each.message == message) {
        return true;
      }
    }
    return false;
  }

  // The raw bytes of a property. The limit of 4096 counts 32-bit units, so up to 16384 bytes come
  // back, enough for the 4104 of a 32 by 32 icon. A property that is not there gives an empty
  // string, just as an empty one does.
  std::string Property(xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        observer_, xcb_get_property(observer_, 0, window, property, XCB_ATOM_ANY, 0, 4096), nullptr);
    std::string value;
    if (reply) {
      const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
      const int length = xcb_get_property_value_length(reply);
      value.assign(data, data + length);
      free(reply);
    }
    return value;
  }

  // Asks through the observer, which works because atoms belong to the server and have the same
  // number for each client.
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        observer_, xcb_intern_atom(observer_, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    free(reply);
    return atom;
  }

  // The place is relative to the parent window, so it is a screen place as long as the window is a
  // direct child of the root. The right and bottom edges lie outside, as in a RECT; a failed
  // request gives an empty one.
  RECT Geometry(xcb_window_t window) {
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(observer_, xcb_get_geometry(observer_, window), nullptr);
    RECT rect{};
    if (reply) {
      rect = RECT{reply->x, reply->y, reply->x + reply->width, reply->y + reply->height};
      free(reply);
    }
    return rect;
  }

  void FakeMove(int x, int y) {
    // The detail 0 makes the motion absolute: x and y are a point on the root window.
    xcb_test_fake_input(observer_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
    xcb_flush(observer_);
  }

  // Buttons take effect where the pointer is, so it is moved first and the button requests carry
  // no place.
  void FakeClick(int x, int y) {
    FakeMove(x, y);
    xcb_test_fake_input(observer_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(observer_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(observer_);
  }

  // The server's wheel is buttons 4 (away from the user) and 5.
  void FakeWheelDown(int x, int y) {
    FakeMove(x, y);
    xcb_test_fake_input(observer_, XCB_BUTTON_PRESS, 5, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(observer_, XCB_BUTTON_RELEASE, 5, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(observer_);
  }

  // Unlike the pointer helpers this does not flush: the keys wait in the observer's buffer until
  // the test flushes or makes a round trip.
  void FakeKey(xcb_keycode_t key, bool pressed) {
    xcb_test_fake_input(observer_, pressed ? XCB_KEY_PRESS : XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  }

  std::shared_ptr<Backend> backend_;
  xcb_connection_t* observer_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  std::vector<HWND> windows_;
  std::vector<Seen> seen_;
};

TEST_F(BackendTest, ShownWindowIsMappedWhenTheThreadRunsOutOfMessagesWithItsTitlePlaceAndSize) {
  HWND window = Open(u"Zemro \u00c9tat", WS_POPUP, 0, RECT{40, 50, 360, 250});
  // Pumps instead of calling Settle, which would refresh the backend by hand: here the window has
  // to appear through the message loop alone.
  ASSERT_TRUE(PumpUntil([&] { return backend_->XWindowOf(window) != XCB_NONE; }));
  RoundTrip(backend_->Connection().Get());
  const xcb_window_t id = backend_->XWindowOf(window);
  // The title is UTF-8 on the X side: U+00C9 becomes the two bytes C3 89.
  EXPECT_EQ(Property(id, Atom("_NET_WM_NAME")), "Zemro \xc3\x89tat");
  const RECT geometry = Geometry(id);
  EXPECT_EQ(geometry.left, 40);
  EXPECT_EQ(geometry.top, 50);
  EXPECT_EQ(geometry.right, 360);
  EXPECT_EQ(geometry.bottom, 250);
  // Renamed and hidden before the next refresh, so the new title has to be there when the window
  // is shown again.
  SetWindowTextW(window, u"Renamed");
  ShowWindow(window, SW_HIDE);
  Settle();
  EXPECT_EQ(backend_->XWindowOf(window), XCB_NONE) << "a hidden window is unmapped";
  ShowWindow(window, SW_SHOWNOACTIVATE);
  Settle();
  EXPECT_EQ(Property(backend_->XWindowOf(window), Atom("_NET_WM_NAME")), "Renamed");
}

TEST_F(BackendTest, TheXWindowsPixelsAreTheHeadlessPicture) {
  HWND window = Open(u"Pixels", WS_POPUP, 0, RECT{10, 10, 90, 70});
  Settle();
  const xcb_window_t id = backend_->XWindowOf(window);
  ASSERT_NE(id, XCB_NONE);
  // The window is 80 by 60 and the image holds 4 bytes for each pixel, 19200 in all; ~0U asks for
  // all planes.
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      observer_, xcb_get_image(observer_, XCB_IMAGE_FORMAT_Z_PIXMAP, id, 0, 0, 80, 60, ~0U), nullptr);
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(xcb_get_image_data_length(image), 80 * 60 * 4);
  const auto* shown = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image));
  cairo_surface_t* picture = window::Headless().Surface(window);
  ASSERT_NE(picture, nullptr);
  const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture));
  // From bytes to pixels, to index the 32-bit values.
  const int stride = cairo_image_surface_get_stride(picture) / 4;
  int different = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 80; ++x) {
      // The top byte is masked off on both sides: a 24-bit window has no meaning for it, while the
      // picture may keep alpha there.
      different += (shown[y * 80 + x] & 0xFFFFFF) != (pixels[y * stride + x] & 0xFFFFFF) ? 1 : 0;
    }
  }
  EXPECT_EQ(different, 0);
  EXPECT_EQ(shown[5 * 80 + 5] & 0xFFFFFF, 0xFF0000U) << "red on the left";
  EXPECT_EQ(shown[5 * 80 + 75] & 0xFFFFFF, 0x0000FFU) << "blue on the right";
  free(image);
}

TEST_F(BackendTest, AClickThroughTheServerReachesTheWindowAtItsPoint) {
  HWND window = Open(u"Click", WS_POPUP, 0, RECT{100, 100, 300, 200});
  Settle();
  // The window's corner is at 100, 100 and it has no frame, so the click has to arrive at 30, 45
  // in its client area.
  FakeClick(130, 145);
  ASSERT_TRUE(PumpUntil([&] { return Saw(WM_LBUTTONUP); }));
  // The loop checks nothing when no press was recorded; the expectation after it makes sure that
  // there was one.
  for (const Seen& each : seen_) {
    if (each.message == WM_LBUTTONDOWN) {
      EXPECT_EQ(LOWORD(each.lParam), 30);
      EXPECT_EQ(HIWORD(each.lParam), 45);
      EXPECT_TRUE(each.wParam & MK_LBUTTON);
    }
  }
  EXPECT_TRUE(Saw(WM_LBUTTONDOWN));
  // The layer's own cursor has to follow the server's pointer, in screen coordinates.
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 130);
  EXPECT_EQ(cursor.y, 145);
  static_cast<void>(window);
}

// A list turns under the pointer though another control of its window has the focus, and what it leaves goes on
// to the window that holds it.
TEST_F(BackendTest, TheWheelTurnsTheWindowUnderThePointerNotTheFocus) {
  HWND window = Open(u"Wheel", WS_POPUP, 0, RECT{100, 100, 300, 200});
  // The child covers the right half, 200 to 300 across the screen, so the wheel at 250, 150 turns
  // over it while its parent has the focus.
  HWND list =
      CreateWindowExW(0, kClassName, u"", WS_CHILD | WS_VISIBLE, 100, 0, 100, 100, window, nullptr, nullptr, nullptr);
  SetFocus(window);
  Settle();
  FakeWheelDown(250, 150);
  // The wait ends after the first dispatch that recorded a wheel message, so both windows must
  // have got theirs within that one dispatch.
  ASSERT_TRUE(PumpUntil([&] { return Saw(WM_MOUSEWHEEL); }));
  std::vector<HWND> turned;
  for (const Seen& each : seen_) {
    if (each.message == WM_MOUSEWHEEL) {
      turned.push_back(each.window);
      // One notch towards the user is -120; the cast to SHORT brings back the sign.
      EXPECT_EQ(static_cast<SHORT>(HIWORD(each.wParam)), -120);
      EXPECT_EQ(GET_X_LPARAM(each.lParam), 250) << "the point is on the screen";
    }
  }
  // The child comes first, and then its parent, to which the default procedure passes the turn.
  EXPECT_EQ(turned, (std::vector<HWND>{list, window}));
}

TEST_F(BackendTest, ThePointerLeavingForTheDesktopEndsTheWindowsLeaveTracking) {
  HWND window = Open(u"Leave", WS_POPUP, 0, RECT{100, 100, 300, 200});
  Settle();
  FakeMove(150, 150);
  // Tracking starts only once the pointer is known to be over the window: asked for earlier, it
  // would be answered with a leave at once.
  ASSERT_TRUE(PumpUntil([&] { return Saw(WM_MOUSEMOVE); }));
  TRACKMOUSEEVENT request;
  request.dwFlags = TME_LEAVE;
  request.hwndTrack = window;
  ASSERT_TRUE(TrackMouseEvent(&request));
  win32::testing::DispatchPending(true);
  EXPECT_FALSE(Saw(WM_MOUSELEAVE)) << "the pointer is still over the window";
  // Well outside the window, which ends at 300, 200.
  FakeMove(800, 600);
  EXPECT_TRUE(PumpUntil([&] { return Saw(WM_MOUSELEAVE); }));
}

TEST_F(BackendTest, KeysTypedOnTheServerArriveAsKeyMessagesAndTheLayoutsText) {
  HWND window = Open(u"Keys", WS_POPUP, 0, RECT{0, 0, 200, 100});
  SetFocus(window);
  Settle();
  // Real keys go to the server's focus window. The test sets that focus itself, since there need
  // not be a window manager to do it.
  xcb_set_input_focus(observer_, XCB_INPUT_FOCUS_POINTER_ROOT, backend_->XWindowOf(window), XCB_CURRENT_TIME);
  FakeKey(kKeyA, true);
  FakeKey(kKeyA, false);
  FakeKey(kKeyShift, true);
  FakeKey(kKeyA, true);
  FakeKey(kKeyA, false);
  FakeKey(kKeyShift, false);
  FakeKey(kKeyBackslash, true);  // a path's separator: a punctuation key has its text too
  FakeKey(kKeyBackslash, false);
  xcb_flush(observer_);
  std::vector<WPARAM> typed;
  ASSERT_TRUE(PumpUntil([&] {
    // Collected anew from the whole record on each call, as the condition is asked after every
    // message.
    typed.clear();
    for (const Seen& each : seen_) {
      if (each.message == WM_CHAR) {
        typed.push_back(each.wParam);
      }
    }
    return typed.size() >= 3;
  }));
  // Shift is held for the second press only, so the same key gives 'a' and then 'A'.
  EXPECT_EQ(typed, (std::vector<WPARAM>{'a', 'A', '\\'}));
  bool keyDownA = false;
  for (const Seen& each : seen_) {
    // The key message carries the virtual key, which is 'A' with or without Shift.
    keyDownA = keyDownA || (each.message == WM_KEYDOWN && each.wParam == 'A');
  }
  EXPECT_TRUE(keyDownA);
}

TEST_F(BackendTest, TheWindowManagersDeleteRequestTakesTheWindowsCloseCommand) {
  HWND window = Open(u"Close me", WS_POPUP | WS_CAPTION, 0, RECT{0, 0, 200, 100});
  Settle();
  // The message a window manager sends when the user closes a window that takes part in
  // WM_DELETE_WINDOW.
  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = backend_->XWindowOf(window);
  request.type = Atom("WM_PROTOCOLS");
  request.data.data32[0] = Atom("WM_DELETE_WINDOW");
  // The empty event mask sends it to the client that created the window, so the backend gets it
  // although the observer sends it.
  xcb_send_event(observer_, 0, request.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&request));
  xcb_flush(observer_);
  ASSERT_TRUE(PumpUntil([&] { return Saw(WM_CLOSE); }));
  bool closeCommand = false;
  for (const Seen& each : seen_) {
    // The low four bits of a system command are reserved for the system and must be masked before
    // it is compared.
    closeCommand = closeCommand || (each.message == WM_SYSCOMMAND && (each.wParam & 0xFFF0) == SC_CLOSE);
  }
  EXPECT_TRUE(closeCommand);
  EXPECT_FALSE(IsWindow(window)) << "the default close path destroys the window";
}

TEST_F(BackendTest, APlaceTheWindowManagerGivesMovesTheLayersWindowAndTheLayersMovesTheXWindow) {
  HWND window = Open(u"Moved", WS_POPUP | WS_CAPTION, 0, RECT{20, 20, 220, 120});
  Settle();
  // The values must stand in the order of their mask bits: x, y, width, height.
  const std::array<uint32_t, 4> place{300, 200, 250, 150};
  xcb_configure_window(observer_, backend_->XWindowOf(window),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       place.data());
  xcb_flush(observer_);
  RECT rect{};
  ASSERT_TRUE(PumpUntil([&] {
    GetWindowRect(window, &rect);
    // The left edge alone ends the wait; the checks after it show that the other three values came
    // with it.
    return rect.left == 300;
  }));
  EXPECT_EQ(rect.top, 200);
  EXPECT_EQ(rect.right - rect.left, 250);
  EXPECT_EQ(rect.bottom - rect.top, 150);
  SetWindowPos(window, nullptr, 50, 60, 120, 90, SWP_NOZORDER | SWP_NOACTIVATE);
  Settle();
  const RECT geometry = Geometry(backend_->XWindowOf(window));
  // The way back: 50 + 120 gives 170 on the right, and 60 + 90 gives 150 at the bottom.
  EXPECT_EQ(geometry.left, 50);
  EXPECT_EQ(geometry.top, 60);
  EXPECT_EQ(geometry.right, 170);
  EXPECT_EQ(geometry.bottom, 150);
}

TEST_F(BackendTest, ThePlacesTheLayerAskedForComingBackLateDoNotMoveItsWindowBack) {
  HWND window = Open(u"Sliding", WS_POPUP, WS_EX_TOOLWINDOW, RECT{500, 500, 600, 560});
  // A mirror of the test's own, so the test can hand it the server's answers by itself, at the
  // moment and in the order it chooses.
  TopLevelMirror mirror(backend_->Connection(), window, XCB_NONE);
  mirror.Sync();
  SetWindowPos(window, nullptr, 500, 480, 100, 60, SWP_NOZORDER | SWP_NOACTIVATE);
  mirror.Sync();
  SetWindowPos(window, nullptr, 500, 460, 100, 60, SWP_NOZORDER | SWP_NOACTIVATE);
  mirror.Sync();
  // The layer has asked for top 480 and then 460. The answer for 480 comes while the window is
  // already at 460; taking it would throw the window back, so Configured has to return false and
  // leave it.
  EXPECT_FALSE(mirror.Configured(RECT{500, 480, 600, 540})) << "the answer to the first move";
  RECT rect;
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.top, 460);
  EXPECT_FALSE(mirror.Configured(RECT{500, 460, 600, 520}));
  // This place was not asked for, so it has to be taken over, and true says that the layer's
  // window moved.
  EXPECT_TRUE(mirror.Configured(RECT{10, 20, 110, 80})) << "a place of the window manager's own";
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  // The same rectangle as the first answer, but that request is used up: an asked place may be
  // swallowed once only, or a real move back there would be lost.
  EXPECT_TRUE(mirror.Configured(RECT{500, 480, 600, 540})) << "answered already, so now the window manager's";
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.top, 480);
}

TEST_F(BackendTest, AWindowRegionBecomesTheXWindowsShapeAndGoesWithIt) {
  HWND window = Open(u"Round", WS_POPUP, 0, RECT{100, 100, 200, 160});
  // The region belongs to the window after this call, so the test does not delete it.
  SetWindowRgn(window, CreateEllipticRgn(0, 0, 100, 60), TRUE);
  Settle();
  const xcb_window_t id = backend_->XWindowOf(window);
  // Asks the server for the bounding shape as a list of rectangles. A window without a shape gives
  // a single one of its full size, which the second half of the test counts on.
  auto rectangles = [&] {
    xcb_shape_get_rectangles_reply_t* reply = xcb_shape_get_rectangles_reply(
        observer_, xcb_shape_get_rectangles(observer_, id, XCB_SHAPE_SK_BOUNDING), nullptr);
    std::vector<xcb_rectangle_t> shape;
    if (reply) {
      const xcb_rectangle_t* first = xcb_shape_get_rectangles_rectangles(reply);
      shape.assign(first, first + xcb_shape_get_rectangles_rectangles_length(reply));
      free(reply);
    }
    return shape;
  };
  const std::vector<xcb_rectangle_t> round = rectangles();
  ASSERT_GT(round.size(), 2U) << "an ellipse is many bands";
  EXPECT_GT(round.front().x, 0) << "the top band is narrower than the window";
  SetWindowRgn(window, nullptr, TRUE);
  Settle();
  const std::vector<xcb_rectangle_t> plain = rectangles();
  ASSERT_EQ(plain.size(), 1U);
  EXPECT_EQ(plain.front().width, 100);
  EXPECT_EQ(plain.front().height, 60);
}

TEST_F(BackendTest, MinimisingGoesBothWaysBetweenTheLayerAndTheWindowManager) {
  // Needed before the backend asks for anything: such requests are sent to the root window, and
  // the observer gets them only with this mask selected.
  const uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(observer_, root_, XCB_CW_EVENT_MASK, &rootEvents);
  HWND window = Open(u"Minimised", WS_OVERLAPPEDWINDOW, 0, RECT{0, 0, 200, 100});
  Settle();
  const xcb_window_t id = backend_->XWindowOf(window);
  // The observer plays the window manager here: an unmap the layer did not ask for has to count as
  // minimising, not as hiding, so the window stays visible to the layer.
  xcb_unmap_window(observer_, id);
  xcb_flush(observer_);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(window) != FALSE; })) << "the window manager minimised it";
  EXPECT_TRUE(IsWindowVisible(window));
  xcb_map_window(observer_, id);
  xcb_flush(observer_);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(window) == FALSE; })) << "and restored it";

  // Throws away what the first half left behind, so that only events caused by the ShowWindow
  // below are counted.
  while (xcb_generic_event_t* event = xcb_poll_for_event(observer_)) {
    free(event);
  }
  ShowWindow(window, SW_MINIMIZE);
  Settle();
  bool asked = false;
  // Looks only at what is already queued and does not read from the server; the observer's round
  // trip at the end of Settle has brought in all that is expected.
  while (xcb_generic_event_t* event = xcb_poll_for_queued_event(observer_)) {
    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
    // The top bit of the type is masked off because the request comes as a sent event.
    asked = asked || ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE && message->window == id &&
                      message->type == Atom("WM_CHANGE_STATE") && message->data.data32[0] == 3);
    free(event);
  }
  EXPECT_TRUE(asked) << "the window manager is asked to minimise the X window";
}

TEST_F(BackendTest, TheWindowsIconIsTheXWindowsIconAndFollowsAChange) {
  const std::vector<uint32_t> red(32 * 32, 0xFFFF0000);
  // One bit for each pixel, so 128 bytes; a mask bit of 0 lets the colour show.
  const std::vector<uint8_t> opaque(32 * 32 / 8, 0);
  ICONINFO info;
  info.hbmColor = CreateBitmap(32, 32, 1, 32, red.data());
  info.hbmMask = CreateBitmap(32, 32, 1, 1, opaque.data());
  g_icon = CreateIconIndirect(&info);
  HWND window = Open(u"Icon", WS_OVERLAPPEDWINDOW, 0, RECT{0, 0, 200, 100});
  Settle();
  const xcb_atom_t netWmIcon = Atom("_NET_WM_ICON");
  const std::string property = Property(backend_->XWindowOf(window), netWmIcon);
  // The width, the height and 1024 pixels of 4 bytes each: 4104 bytes.
  ASSERT_EQ(property.size(), (2 + 32 * 32) * sizeof(uint32_t));
  std::vector<uint32_t> values(property.size() / sizeof(uint32_t));
  // Copied out, as the bytes of a string need not be aligned for 32-bit values.
  std::memcpy(values.data(), property.data(), property.size());
  EXPECT_EQ(values[0], 32U);
  EXPECT_EQ(values[1], 32U);
  // The pixel at row 16, column 16, behind the two words of the size.
  EXPECT_EQ(values[2 + 16 * 32 + 16], 0xFFFF0000U);
  // The window is sent nothing about the change: its X icon has to be gone after the next Settle
  // alone.
  DestroyIcon(g_icon);
  g_icon = nullptr;
  Settle();
  EXPECT_EQ(Property(backend_->XWindowOf(window), netWmIcon), "") << "no icon any more";
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

// A pair of window styles and the three traits the X window must get from them: whether it
// bypasses the window manager, stays above others and goes without a frame.
struct LookCase {
  const char* name;
  DWORD style;
  DWORD exStyle;
  bool overrideRedirect;
  bool above;
  bool undecorated;
};

class WindowLookTest : public BackendTest, public testing::WithParamInterface<LookCase> {};

TEST_P(WindowLookTest, StylesGiveTheXWindowItsLook) {
  HWND window = Open(u"Look", GetParam().style, GetParam().exStyle, RECT{0, 0, 100, 60});
  Settle();
  const xcb_window_t id = backend_->XWindowOf(window);
  ASSERT_NE(id, XCB_NONE);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(observer_, xcb_get_window_attributes(observer_, id), nullptr);
  ASSERT_NE(attributes, nullptr);
  EXPECT_EQ(attributes->override_redirect != 0, GetParam().overrideRedirect);
  free(attributes);
  const std::string state = Property(id, Atom("_NET_WM_STATE"));
  const xcb_atom_t above = Atom("_NET_WM_STATE_ABOVE");
  // The whole value is compared, so "above" has to be the only state that is set, not one of
  // several.
  EXPECT_EQ(state == std::string(reinterpret_cast<const char*>(&above), sizeof above), GetParam().above);
  const std::string motif = Property(id, Atom("_MOTIF_WM_HINTS"));
  // The hints are there only to take the frame away: a window with a normal frame must not have
  // the property at all.
  EXPECT_EQ(!motif.empty(), GetParam().undecorated);
}

// A bare popup stays managed and only loses its frame, whereas a tool window or one that does not
// activate bypasses the window manager. "topmost" and "toaster" show that staying above does not
// depend on that. The names become parts of the test names, so they may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WindowLookTest,
                         testing::Values(LookCase{"framed", WS_OVERLAPPEDWINDOW, 0, false, false, false},
                                         LookCase{"frameless", WS_POPUP, 0, false, false, true},
                                         LookCase{"topmost", WS_POPUP | WS_CAPTION, WS_EX_TOPMOST, false, true, false},
                                         LookCase{"toaster", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, true, true,
                                                  true},
                                         LookCase{"no_activate", WS_POPUP, WS_EX_NOACTIVATE, true, false, true}),
                         [](const testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

TEST_F(BackendTest, AnOwnedWindowIsTransientForItsOwnersXWindow) {
  HWND owner = Open(u"Owner", WS_OVERLAPPEDWINDOW, 0, RECT{0, 0, 300, 200});
  // Settled first, so the owner has its X window before the dialog's has to name it.
  Settle();
  HWND dialog = Open(u"Dialog", WS_POPUP | WS_CAPTION, 0, RECT{50, 50, 200, 150}, owner);
  Settle();
  const xcb_window_t ownerId = backend_->XWindowOf(owner);
  const std::string transient = Property(backend_->XWindowOf(dialog), XCB_ATOM_WM_TRANSIENT_FOR);
  // The property holds the owner's window id as 4 raw bytes.
  EXPECT_EQ(transient, std::string(reinterpret_cast<const char*>(&ownerId), sizeof ownerId));
}

TEST_F(BackendTest, AToasterShowsWithoutTakingTheForeground) {
  HWND main = Open(u"Main", WS_OVERLAPPEDWINDOW, 0, RECT{0, 0, 300, 200});
  SetForegroundWindow(main);
  // The main window has to be settled as the foreground one before the toaster opens, or the check
  // would not show who kept it.
  Settle();
  Open(u"Toaster", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, RECT{700, 600, 950, 700});
  Settle();
  EXPECT_EQ(GetForegroundWindow(), main);
}

TEST_F(BackendTest, TheXWindowsFollowTheLayersOrderAmongThemselves) {
  HWND lower = Open(u"Lower", WS_POPUP, 0, RECT{0, 0, 200, 100});
  HWND upper = Open(u"Upper", WS_POPUP, 0, RECT{50, 50, 250, 150});
  Settle();
  // The server lists the root's children from the bottom of the stack to the top, so the later
  // place in the list is the higher window.
  auto stackedAbove = [&](HWND top, HWND bottom) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(observer_, xcb_query_tree(observer_, root_), nullptr);
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const std::vector<xcb_window_t> order(children, children + xcb_query_tree_children_length(tree));
    free(tree);
    const auto at = [&](HWND window) { return std::find(order.begin(), order.end(), backend_->XWindowOf(window)); };
    return at(top) > at(bottom);
  };
  EXPECT_TRUE(stackedAbove(upper, lower));
  // Nothing but the order changes: the flags leave place, size and activation alone.
  SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Settle();
  EXPECT_TRUE(stackedAbove(lower, upper)) << "raised in the layer, raised on the display";
}

TEST_F(BackendTest, TheWorkAreaComesFromTheDesktopsProperty) {
  // The layer's display is shared by the whole process; this puts back the old one when the test
  // ends.
  win32::ScopedDisplay keep(win32::CurrentDisplay());
  // The property gives x, y, width and height, so the bottom edge of the work area is 30 + 700 =
  // 730.
  const std::array<uint32_t, 4> area{0, 30, 1024, 700};
  xcb_change_property(observer_, XCB_PROP_MODE_REPLACE, root_, Atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 32, 4,
                      area.data());
  xcb_flush(observer_);
  ASSERT_TRUE(PumpUntil([] { return win32::CurrentDisplay().workArea.top == 30; }));
  EXPECT_EQ(win32::CurrentDisplay().workArea.bottom, 730);
  EXPECT_EQ(win32::CurrentDisplay().screenWidth, 1024);
  // The suite's tests share one server, so the property must not stay behind for the next.
  xcb_delete_property(observer_, root_, Atom("_NET_WORKAREA"));
  xcb_flush(observer_);
}

// The program's menus drawn on the display, as its tray icon opens them: the user's clicks on the popup pick
// or dismiss it while the thread serves its messages.
constexpr const char16_t* kMenuHelperClass = u"ZmX11BackendTestMenuHelper";
// Posted before the menu opens, since opening it does not return until it closes: the menu's own
// loop then delivers the message.
constexpr UINT kWhileMenuOpen = WM_APP + 1;
constexpr UINT_PTR kMenuGuard = 1;
// Points at a local of the running call, so it is set just before the menu opens and cleared right
// after.
std::function<void()>* g_whileMenuOpen = nullptr;

// Runs the test's clicks once the menu's own loop serves the queue, and ends a menu nothing closed by a quit.
LRESULT MenuHelperProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kWhileMenuOpen && g_whileMenuOpen) {
    (*g_whileMenuOpen)();
    return 0;
  }
  if (message == WM_TIMER && wParam == kMenuGuard) {
    // The quit breaks the menu's loop; TrackWhile finds it in the queue afterwards and so knows
    // that the guard had to step in.
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

struct MenuClickCase {
  const char* name;
  // Lines of the menu clicked in turn; -1 is a point beside the menu.
  std::vector<int> lines;
  // The command id the call has to return, 0 for a menu dismissed without a choice.
  UINT picked;
};

class MenuOnDisplayTest : public BackendTest {
 protected:
  static constexpr POINT kAt{100, 100};

  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) {
      return;
    }
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &MenuHelperProcedure;
    windowClass.lpszClassName = kMenuHelperClass;
    RegisterClassExW(&windowClass);
    // Owns the menu while it is tracked, and receives the posted start message and the guard's
    // timer.
    helper_ = CreateWindowExW(0, kMenuHelperClass, u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    windows_.push_back(helper_);
    menu_ = CreatePopupMenu();
    AppendMenuW(menu_, MF_STRING, 11, u"&Open");
    AppendMenuW(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu_, MF_STRING | MF_GRAYED, 13, u"Off");
    AppendMenuW(menu_, MF_STRING, 12, u"E&xit\tAlt+F4");
    win32::ClearShownMenus();
  }

  void TearDown() override {
    // Submenus that a test appended go with the menu, so the tests do not destroy them.
    DestroyMenu(menu_);
    win32::ClearShownMenus();
    BackendTest::TearDown();
  }

  // The point in the middle of a line of the menu opened at kAt: lines are laid top down from its border.
  static POINT PointOf(int line) {
    if (line < 0) {
      // Beside the menu: 500, 400 on the screen, far from the lines that start at 100, 100.
      return POINT{kAt.x + 400, kAt.y + 300};
    }
    // These must follow the lines added in SetUp, with the fifth for one that a test appends; a
    // line above 4 would read past the end.
    constexpr std::array<int, 5> kHeights{kMenuItemHeight, kMenuSeparatorHeight, kMenuItemHeight, kMenuItemHeight,
                                          kMenuItemHeight};
    int top = kAt.y + kMenuBorder;
    for (int i = 0; i < line; ++i) {
      top += kHeights[static_cast<size_t>(i)];
    }
    // Half of the line's own height below its top, after the border and all lines above it.
    return POINT{kAt.x + 10, top + kHeights[static_cast<size_t>(line)] / 2};
  }

  // Tracks the menu with the clicks given once it is open; the answer is TrackPopupMenuEx's.
  UINT Track(const std::vector<int>& lines) {
    return TrackWhile([&] {
      for (const int line : lines) {
        const POINT point = PointOf(line);
        FakeClick(point.x, point.y);
      }
    });
  }
  // Tracks the menu with what the user does once it is open.
  UINT TrackWhile(const std::function<void()>& user) {
    // The round trip also sends off keys that FakeKey left in the buffer, and returns once the
    // server has taken the input.
    std::function<void()> actions = [&] {
      user();
      RoundTrip(observer_);
    };
    g_whileMenuOpen = &actions;
    PostMessageW(helper_, kWhileMenuOpen, 0, 0);
    SetTimer(helper_, kMenuGuard, kGiveUpAfterMs, nullptr);
    // With TPM_RETURNCMD the result is the id of the picked item instead of a mere success.
    const UINT picked = static_cast<UINT>(TrackPopupMenuEx(menu_, TPM_RETURNCMD, kAt.x, kAt.y, helper_, nullptr));
    KillTimer(helper_, kMenuGuard);
    g_whileMenuOpen = nullptr;
    MSG quit{};
    // The quit is taken out of the queue, so it cannot end the menu of the next case.
    quitCame_ = PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    return picked;
  }

  // The pixels of the screen in the rectangle whose red, green and blue are each below the middle.
  size_t DarkPixels(int x, int y, int width, int height) {
    XcbPtr<xcb_get_image_reply_t> image(xcb_get_image_reply(
        observer_,
        xcb_get_image(observer_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0U),
        nullptr));
    // A picture that is missing or not 4 bytes a pixel counts as no dark pixels, so a caller has
    // to check that its count is above 0.
    if (!image || xcb_get_image_data_length(image.get()) != width * height * 4) {
      return 0;
    }
    const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
    return static_cast<size_t>(std::count_if(pixels, pixels + width * height, [](uint32_t pixel) {
      return ((pixel >> 16) & 0xFF) < 0x80 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80;
    }));
  }

  // What the display sent after the menu closed comes with a message of its own; dropping that message would
  // leave every later batch of events unannounced, so it is served instead.
  static void ServeLeftovers() { win32::testing::DispatchPending(); }

  HWND helper_ = nullptr;
  HMENU menu_ = nullptr;
  // Whether the last TrackWhile ended by a quit; set anew on each call, so it must be read before
  // the next.
  bool quitCame_ = false;
};

TEST_F(MenuOnDisplayTest, AClickOnAnItemPicksItAndAPressBesideTheMenuDismissesIt) {
  // A click on the greyed line or the separator neither picks nor closes, so those cases need a
  // second click to end the menu.
  const std::vector<MenuClickCase> cases = {
      {"first item", {0}, 11},
      {"last item", {3}, 12},
      {"beside the menu", {-1}, 0},
      {"a disabled item, then beside", {2, -1}, 0},
      {"the separator, then an item", {1, 3}, 12},
  };
  for (const MenuClickCase& each : cases) {
    SCOPED_TRACE(each.name);
    EXPECT_EQ(Track(each.lines), each.picked);
    EXPECT_FALSE(quitCame_) << "the menu closed by the clicks, not by the guard";
    // Before the next case opens the same menu again.
    ServeLeftovers();
  }
}

TEST_F(MenuOnDisplayTest, AnItemsSubmenuOpensBesideItAndItsItemsPickAsTheMenusOwn) {
  HMENU shields = CreatePopupMenu();
  AppendMenuW(shields, MF_STRING, 21, u"For 10 minutes");
  AppendMenuW(shields, MF_STRING, 22, u"Permanently");
  AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(shields), u"&Shields");
  // The menu's texts are narrower than its least width, so the submenu opens at that width beside the
  // "Shields" line, its first line level with it.
  const POINT opener = PointOf(4);
  // 120 is the menu's least width, so 250 across lies 30 inside the submenu, and one line further
  // down is its second item, 22.
  const POINT second{kAt.x + 120 + 30, opener.y + kMenuItemHeight};
  const struct {
    const char* name;
    std::function<void()> user;
    UINT picked;
  } cases[] = {
      {"an item of the submenu",
       [&] {
         // Resting on the line is enough to open the submenu; the click then goes to the submenu's
         // own window.
         FakeMove(opener.x, opener.y);
         FakeClick(second.x, second.y);
       },
       22},
      {"the opener itself, then beside",
       [&] {
         // A line with a submenu has no command to give: clicking it must leave the menu open, and
         // only the click beside it ends the call with 0.
         FakeClick(opener.x, opener.y);
         const POINT beside = PointOf(-1);
         FakeClick(beside.x, beside.y);
       },
       0},
      {"another line closes the submenu, so its place is beside the menu",
       [&] {
         const POINT open = PointOf(0);
         FakeMove(opener.x, opener.y);
         // Moving to another line has to close the submenu, so the click where it stood hits
         // nothing of the menu and dismisses it.
         FakeMove(open.x, open.y);
         FakeClick(second.x, second.y);
       },
       0},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    EXPECT_EQ(TrackWhile(each.user), each.picked);
    EXPECT_FALSE(quitCame_) << "the menu closed by the clicks, not by the guard";
    ServeLeftovers();
  }
}

// Escape closes the menu even when the focus was another program's window, as the tray's menu opens over one.
TEST_F(MenuOnDisplayTest, EscapeDismissesTheMenu) {
  EXPECT_EQ(TrackWhile([&] {
              // The test gives no window the server's focus, so the menu has to get the key by its
              // own means.
              FakeKey(kKeyEscape, true);
              FakeKey(kKeyEscape, false);
            }),
            0U);
  EXPECT_FALSE(quitCame_) << "Escape closed the menu, not the guard";
  ServeLeftovers();
}

// With a submenu open the first Escape closes only the submenu: the menu stays, its own lines pick, and a
// second Escape closes it.
TEST_F(MenuOnDisplayTest, EscapeClosesAnOpenSubmenuBeforeTheMenu) {
  HMENU shields = CreatePopupMenu();
  AppendMenuW(shields, MF_STRING, 21, u"For 10 minutes");
  AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(shields), u"&Shields");
  const POINT opener = PointOf(4);
  // Level with the opener and 30 inside the submenu: its first line, 21, which must no longer
  // answer after Escape.
  const POINT inSubmenu{kAt.x + 120 + 30, opener.y};
  const auto escape = [&] {
    FakeKey(kKeyEscape, true);
    FakeKey(kKeyEscape, false);
  };
  const struct {
    const char* name;
    std::function<void()> user;
    UINT picked;
  } cases[] = {
      {"the menu's own line after one Escape",
       [&] {
         FakeMove(opener.x, opener.y);
         escape();
         // A pick of 11 shows that the first Escape left the menu itself open and its lines alive.
         const POINT open = PointOf(0);
         FakeClick(open.x, open.y);
       },
       11},
      {"where the submenu was, after one Escape",
       [&] {
         FakeMove(opener.x, opener.y);
         escape();
         // Had the submenu stayed open, this click would have picked 21.
         FakeClick(inSubmenu.x, inSubmenu.y);
       },
       0},
      {"a second Escape",
       [&] {
         FakeMove(opener.x, opener.y);
         escape();
         // If one Escape closed only the submenu, it takes this one to end the call; otherwise the
         // guard's quit would show.
         escape();
       },
       0},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    EXPECT_EQ(TrackWhile(each.user), each.picked);
    EXPECT_FALSE(quitCame_) << "the menu closed by the user, not by the guard";
    ServeLeftovers();
  }
}

// Two lines of the same text, the second the menu's default: its text is drawn bold, so it darkens more pixels.
TEST_F(MenuOnDisplayTest, TheDefaultItemIsDrawnBold) {
  AppendMenuW(menu_, MF_STRING, 31, u"Scan now");
  AppendMenuW(menu_, MF_STRING, 32, u"Scan now");
  ASSERT_TRUE(SetMenuDefaultItem(menu_, 32, FALSE));
  const int plainTop = PointOf(3).y - kMenuItemHeight / 2 + kMenuItemHeight;
  size_t plain = 0;
  size_t bold = 0;
  // Away from the menu, so no line is lit.
  FakeMove(kAt.x + 400, kAt.y + 300);
  EXPECT_EQ(TrackWhile([&] {
              // Waits until the server has carried out the backend's drawing, so the pixels read
              // next show the finished menu.
              RoundTrip(backend_->Connection().Get());
              plain = DarkPixels(kAt.x + kMenuBorder, plainTop, 100, kMenuItemHeight);
              bold = DarkPixels(kAt.x + kMenuBorder, plainTop + kMenuItemHeight, 100, kMenuItemHeight);
              FakeKey(kKeyEscape, true);
              FakeKey(kKeyEscape, false);
            }),
            0U);
  ServeLeftovers();
  EXPECT_GT(plain, 0U) << "the plain line's text is drawn";
  // Bold has to give over a fifth more dark pixels: with 100 in the plain line, at least 121.
  EXPECT_GT(bold, plain + plain / 5) << "the default line's strokes are heavier";
}

TEST_F(MenuOnDisplayTest, AScriptedChoiceComesFirstAndAQuitWhileTheMenuIsOpenStaysTheProgramsQuit) {
  // With no clicks given, the menu could end only through this choice or the guard.
  win32::ScriptMenuChoice(12);
  EXPECT_EQ(Track({}), 12U);
  EXPECT_FALSE(quitCame_) << "a driven run never waits for a user";
  ServeLeftovers();

  // This calls TrackPopupMenuEx directly, because TrackWhile would remove the quit that the test
  // wants to find afterwards.
  std::function<void()> quitting = [] { PostQuitMessage(3); };
  g_whileMenuOpen = &quitting;
  PostMessageW(helper_, kWhileMenuOpen, 0, 0);
  EXPECT_EQ(TrackPopupMenuEx(menu_, TPM_RETURNCMD, kAt.x, kAt.y, helper_, nullptr), FALSE);
  g_whileMenuOpen = nullptr;
  MSG quit{};
  ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  // The exit code has to survive: the menu ends without a choice, and the quit is left for the
  // program's own loop.
  EXPECT_EQ(quit.wParam, 3U);
}

// The display going away under a running backend: the event thread sees the connection break and the session
// ends for the thread's windows, which the UI thread serves while it waits for messages, as on Ctrl-C.
TEST(LostDisplayTest, TheSessionEndsForTheThreadsWindows) {
  // Without Xvfb the helper falls back to the display of the session, which the test cannot take
  // away.
  if (!std::filesystem::exists("/usr/bin/Xvfb")) {
    GTEST_SKIP() << "needs an X server of the test's own to stop";
  }
  auto server = std::make_unique<x11test::PrivateXServer>();
  if (server->Display().empty()) {
    GTEST_SKIP() << server->Missing();
  }
  std::string error;
  std::shared_ptr<Backend> backend = StartBackend(server->Display().c_str(), error);
  ASSERT_NE(backend, nullptr) << error;
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = &TestProcedure;
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);
  std::vector<Seen> seen;
  g_seen = &seen;
  // Never shown, so it has no need of the display; the end of the session has to reach it all the
  // same.
  HWND window = CreateWindowExW(0, kClassName, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);

  // Ends the server process while the backend is connected, which is the event under test.
  server.reset();
  const UINT_PTR guard = SetTimer(nullptr, 0, kGiveUpAfterMs, nullptr);
  auto told = [&] {
    return std::any_of(seen.begin(), seen.end(), [](const Seen& each) { return each.message == WM_ENDSESSION; });
  };
  MSG message{};
  // The session messages are sent, not posted, so GetMessageW would not return for them;
  // TestProcedure posts WM_NULL to let the loop look again.
  while (!told() && GetMessageW(&message, nullptr, 0, 0)) {
    if (message.message == WM_TIMER && message.wParam == guard) {
      break;
    }
    DispatchMessageW(&message);
  }
  KillTimer(nullptr, guard);
  // Cleared before the window is destroyed and before `seen` goes out of scope.
  g_seen = nullptr;
  DestroyWindow(window);
  win32::testing::DiscardPending();
  backend.reset();

  // Checked only after the clean-up, because a failing ASSERT returns at once and would leave the
  // window and the timer to later tests.
  ASSERT_TRUE(told()) << "the program leaves through its session end, not by a bare quit";
  const auto query =
      std::find_if(seen.begin(), seen.end(), [](const Seen& each) { return each.message == WM_QUERYENDSESSION; });
  EXPECT_NE(query, seen.end()) << "each window is asked first";
}

// Needs no server and so no fixture. The display asked for has to stand in the error text, which
// is how XConnection::Open words a failed connection.
TEST(DisplayBackendTest, AnUnopenableDisplayIsAClearError) {
  std::string error;
  EXPECT_EQ(StartBackend(":9999", error), nullptr);
  EXPECT_EQ(error, "cannot open the X display \":9999\"");
}

}  // namespace
}  // namespace x11
