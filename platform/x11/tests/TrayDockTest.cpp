// The notification area's icons on a system tray of the test's own (the observer connection owns the
// screen's tray selection, as a desktop's tray does): docked through XEmbed when a tray is there or starts
// later, said once on standard error when there is none, drawn, gone with the icon, and the server's pointer
// on them reaching the icon's window as the home shell's callback events. Skips without an X server.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "Backend.h"
#include "TrayIconWindow.h"
#include "XConnection.h"
#include "gdi/Gdi.h"
#include "gdi/Images.h"
#include "shell/NotificationArea.h"
#include "shell/NotificationAreaPlaces.h"
#include "win32/Win32.h"
#include "win32/testing/MessagePump.h"
#include "x11/DisplayBackend.h"
#include "x11/testing/XServerTest.h"

namespace x11 {
namespace {

constexpr const char16_t* kClassName = u"ZmX11TrayDockTestWindow";
constexpr UINT kCallback = WM_APP + 7;
constexpr UINT kIconId = 3;
// The opcode a dock request carries in its second data word; the third word names the window to
// dock.
constexpr uint32_t kRequestDock = 0;
constexpr int kIconSide = 24;
// Only a bound on a wait for the server that never came: the tests assert on what arrived, never on time.
constexpr UINT kGiveUpAfterMs = 10000;

struct Callback {
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Callback>* g_callbacks = nullptr;

// Keeps the callbacks in the order they are dispatched. Outside a running test g_callbacks is null
// and the message takes the default path.
LRESULT RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCallback && g_callbacks) {
    g_callbacks->push_back({wParam, lParam});
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The event of a callback in the layout of the icon's version.
UINT EventOf(const Callback& callback, UINT version) {
  // Version 4 packs the event in the low word of lParam and the icon's id in the high word; before
  // it, lParam is the event alone and wParam the id.
  return version == NOTIFYICON_VERSION_4 ? LOWORD(callback.lParam) : static_cast<UINT>(callback.lParam);
}

// Two X connections meet here: observer_ plays the tray and the user's hand on the pointer, while
// backend_ is the side under test. The icon's owner is window_, whose procedure fills callbacks_;
// the tray's side is read from observer_ into docked_.
class TrayDockTest : public x11test::XServerTest {
 protected:
  void SetUp() override {
    XServerTest::SetUp();
    // A skip in the base class only returns from its own SetUp, so it is asked for again here.
    // Everything below then stays unset, window_ included.
    if (IsSkipped()) {
      return;
    }
    observer_ = xcb_connect(Display().c_str(), nullptr);
    root_ = xcb_setup_roots_iterator(xcb_get_setup(observer_)).data->root;
    // This window is never shown. It only owns the tray selection, carries the tray's properties
    // and receives the dock requests.
    trayWindow_ = xcb_generate_id(observer_);
    xcb_create_window(observer_, XCB_COPY_FROM_PARENT, trayWindow_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &RecordingProcedure;
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
    // Opaque red in 32-bit ARGB. The drawing tests look for this colour, with and without its
    // alpha byte.
    const std::vector<uint32_t> red(32 * 32, 0xFFFF0000);
    // One bit for each pixel, 32 * 32 / 8 = 128 bytes; a clear bit in an icon's mask means the
    // pixel is drawn.
    const std::vector<uint8_t> opaque(32 * 32 / 8, 0);
    iconInfo_.hbmColor = CreateBitmap(32, 32, 1, 32, red.data());
    iconInfo_.hbmMask = CreateBitmap(32, 32, 1, 1, opaque.data());
    icon_ = CreateIconIndirect(&iconInfo_);
    window_ = CreateWindowExW(0, kClassName, u"Tray", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    g_callbacks = &callbacks_;
  }

  void TearDown() override {
    g_callbacks = nullptr;
    // A null window_ means SetUp was skipped, so there is no connection or icon to release either.
    if (!window_) {
      return;
    }
    // The icons go while their window and the backend still exist. A test that deletes its icon
    // itself clears added_, so it isn't deleted twice.
    for (UINT id : added_) {
      NOTIFYICONDATAW data;
      data.hWnd = window_;
      data.uID = id;
      Shell_NotifyIconW(NIM_DELETE, &data);
    }
    DestroyWindow(window_);
    DestroyIcon(icon_);
    DeleteObject(iconInfo_.hbmColor);
    DeleteObject(iconInfo_.hbmMask);
    win32::testing::DiscardPending();
    // The backend ends before the observer disconnects, so the tray's window outlives it.
    backend_.reset();
    xcb_disconnect(observer_);
  }

  void StartBackend() {
    std::string error;
    backend_ = x11::StartBackend(Display().c_str(), error);
    ASSERT_NE(backend_, nullptr) << error;
  }

  // The observer becomes the screen's tray and tells the root window so, as a tray that starts does.
  void BecomeTheTray() {
    // The selection's name ends in the screen's number, 0 here, which matches root_, taken from
    // the first screen.
    const xcb_atom_t selection = Atom("_NET_SYSTEM_TRAY_S0");
    xcb_set_selection_owner(observer_, trayWindow_, selection, XCB_CURRENT_TIME);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = root_;
    message.type = Atom("MANAGER");
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = selection;
    message.data.data32[2] = trayWindow_;
    // With this event mask the server passes the message to the clients that selected structure
    // events on the root window, which is how one waiting for a tray hears of it. The selection is
    // taken first, so whoever reacts by asking for its owner finds trayWindow_.
    xcb_send_event(observer_, 0, root_, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&message));
    RoundTrip(observer_);
  }

  // Version 0 leaves NIM_SETVERSION out, so callbacks keep the old layout. The version is set
  // after the icon is added, because it applies to an existing icon.
  void AddIcon(UINT id, UINT version = 0) {
    NOTIFYICONDATAW data;
    data.hWnd = window_;
    data.uID = id;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kCallback;
    data.hIcon = icon_;
    // The size of the literal includes its terminating null. This text is the name expected in the
    // message on standard error.
    std::memcpy(data.szTip, u"Zemro", sizeof u"Zemro");
    ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &data));
    // Noted only once the add succeeded, so TearDown deletes just the icons that exist.
    added_.push_back(id);
    if (version != 0) {
      data.uVersion = version;
      ASSERT_TRUE(Shell_NotifyIconW(NIM_SETVERSION, &data));
    }
  }

  // Needs a started backend. The thread's pending messages run first, then Refresh, and the round
  // trips come last, so that the dock requests sent by either are in docked_ on return.
  void Settle() {
    win32::testing::DispatchPending(true);
    backend_->Refresh();
    Synced();
  }

  // The tray present, the backend started and one icon added: the X window the icon shows in.
  xcb_window_t DockIcon(UINT version = 0) {
    BecomeTheTray();
    StartBackend();
    AddIcon(kIconId, version);
    Settle();
    return backend_->TrayXWindowOf(window_, kIconId);
  }

  // Whatever the backend sent has reached the server, and what the server sent the observer has arrived.
  void Synced() {
    // The order matters. The reply on the backend's connection shows that the server has handled
    // its requests, dock messages included; the observer's round trip afterwards brings in the
    // events these caused, and only then is its queue read.
    RoundTrip(backend_->Connection().Get());
    RoundTrip(observer_);
    TakeDockRequests();
  }

  // A server answers a connection's requests in order, so a reply to this harmless question means
  // all earlier requests were processed. The reply is the caller's to free, and a null one from a
  // failed connection is harmless to free.
  static void RoundTrip(xcb_connection_t* connection) {
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }

  // The tray's mail: the windows that asked to be docked.
  void TakeDockRequests() {
    // Interned before the loop, so no round trip is needed while the queue is drained. Events that
    // aren't dock requests to trayWindow_ are dropped.
    const xcb_atom_t opcode = Atom("_NET_SYSTEM_TRAY_OPCODE");
    while (xcb_generic_event_t* event = xcb_poll_for_event(observer_)) {
      const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
      // The top bit of the type marks an event sent by another client, as dock requests are, so it
      // is masked off before comparing.
      if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE && message->window == trayWindow_ &&
          message->type == opcode && message->data.data32[1] == kRequestDock) {
        docked_.push_back(message->data.data32[2]);
      }
      free(event);
    }
  }

  // Serves the thread's messages until the condition holds. It is tested once before waiting, as
  // it may hold already, and then after each dispatched message; a wait with no message to wake it
  // ends at the guard timer. WM_QUIT ends it too, and the result is the condition's last answer.
  bool PumpUntil(const std::function<bool()>& done) {
    const UINT_PTR guard = SetTimer(nullptr, 0, kGiveUpAfterMs, nullptr);
    bool reached = done();
    MSG message;
    while (!reached && GetMessageW(&message, nullptr, 0, 0)) {
      if (message.message == WM_TIMER && message.wParam == guard) {
        break;
      }
      DispatchMessageW(&message);
      reached = done();
    }
    KillTimer(nullptr, guard);
    return reached;
  }

  // The zero asks the server to create a name that doesn't exist yet, so the tests don't depend on
  // another client having used it. XCB_NONE means the request failed.
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        observer_, xcb_intern_atom(observer_, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    free(reply);
    return atom;
  }

  // Where a tray would put the icon: shown at a place of the screen, at the tray's icon size.
  void PlaceAsTheTrayDoes(xcb_window_t icon, int x, int y) {
    // The values must follow the order of the mask's bits: x, y, width, height.
    const std::array<uint32_t, 4> place{static_cast<uint32_t>(x), static_cast<uint32_t>(y), kIconSide, kIconSide};
    xcb_configure_window(observer_, icon,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         place.data());
    xcb_map_window(observer_, icon);
    RoundTrip(observer_);
  }

  // The zero after the event type makes the coordinates absolute on root_. Flushing is enough, as
  // the caller then waits for what the backend's window receives.
  void FakeMove(int x, int y) {
    xcb_test_fake_input(observer_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
    xcb_flush(observer_);
  }

  // The click lands wherever the pointer is, so FakeMove has to come first.
  void FakeButton(uint8_t button) {
    xcb_test_fake_input(observer_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(observer_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(observer_);
  }

  // Without the alpha byte, which a window of the screen's 24-bit visual leaves undefined.
  uint32_t PixelAt(xcb_window_t window, int x, int y, uint32_t mask = 0xFFFFFF) {
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(observer_,
                            xcb_get_image(observer_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<int16_t>(x),
                                          static_cast<int16_t>(y), 1, 1, ~0U),
                            nullptr);
    // Stays zero when the image can't be read, as for a window not yet viewable, or when a pixel
    // isn't four bytes. A PumpUntil waiting for a colour then simply tries again.
    uint32_t pixel = 0;
    if (image && xcb_get_image_data_length(image) == 4) {
      std::memcpy(&pixel, xcb_get_image_data(image), 4);
    }
    free(image);
    return pixel & mask;
  }

  // The root window's visual, for comparing with the icon's and for the tests that build a
  // TrayIconWindow themselves.
  Visual ScreenVisual() const {
    return backend_->Connection().FindVisual(backend_->Connection().Screen()->root_visual);
  }

  // A true-colour visual of that depth the screen has; XCB_NONE when it has none.
  xcb_visualid_t VisualOfDepth(uint8_t depth) const {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(observer_)).data;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0; xcb_depth_next(&depths)) {
      for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
        // Both conditions count, since a screen can offer visuals of other classes at the same
        // depth.
        if (depths.data->depth == depth && visuals.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) {
          return visuals.data->visual_id;
        }
      }
    }
    return XCB_NONE;
  }

  // The visual the tray asks its icons' windows to have; XCB_NONE asks for none.
  void AskForVisual(xcb_visualid_t visual) {
    // The property sits on the tray's own window. Callers set it before BecomeTheTray, so it can
    // be read as soon as the tray is announced.
    const xcb_atom_t property = Atom("_NET_SYSTEM_TRAY_VISUAL");
    if (visual == XCB_NONE) {
      xcb_delete_property(observer_, trayWindow_, property);
    } else {
      xcb_change_property(observer_, XCB_PROP_MODE_REPLACE, trayWindow_, property, XCB_ATOM_VISUALID, 32, 1, &visual);
    }
    RoundTrip(observer_);
  }

  // A window that doesn't exist gives null replies, and so XCB_NONE and depth 0, instead of ending
  // the test here.
  std::pair<xcb_visualid_t, uint8_t> VisualAndDepthOf(xcb_window_t window) {
    XcbPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(observer_, xcb_get_window_attributes(observer_, window), nullptr));
    XcbPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(observer_, xcb_get_geometry(observer_, window), nullptr));
    return {attributes ? attributes->visual : XCB_NONE, geometry ? geometry->depth : 0};
  }

  std::shared_ptr<Backend> backend_;
  xcb_connection_t* observer_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  xcb_window_t trayWindow_ = XCB_NONE;
  ICONINFO iconInfo_{};
  HICON icon_ = nullptr;
  HWND window_ = nullptr;
  std::vector<UINT> added_;
  // Grows with each request in order of arrival, repeated ones too. A test that waits for a new
  // request clears it first.
  std::vector<xcb_window_t> docked_;
  std::vector<Callback> callbacks_;
};

TEST_F(TrayDockTest, AnIconAsksThePresentTrayToDockItsXEmbedWindow) {
  const xcb_window_t icon = DockIcon();
  ASSERT_NE(icon, XCB_NONE);
  EXPECT_EQ(docked_, std::vector<xcb_window_t>{icon});
  const xcb_atom_t xembedInfo = Atom("_XEMBED_INFO");
  // The length is counted in 4-byte units, so 2 fetches the version and the flags, the 8 bytes
  // asserted below.
  xcb_get_property_reply_t* info =
      xcb_get_property_reply(observer_, xcb_get_property(observer_, 0, icon, xembedInfo, xembedInfo, 0, 2), nullptr);
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(xcb_get_property_value_length(info), 8);
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(info));
  EXPECT_EQ(values[0], 0U) << "XEmbed version";
  EXPECT_EQ(values[1], 1U) << "mapped once embedded";
  free(info);
}

TEST_F(TrayDockTest, WithoutATrayTheProgramSaysSoOnceAndATrayThatStartsLaterGetsEveryIcon) {
  StartBackend();
  // Capturing spans both adds, so comparing the whole text below also proves that the second icon
  // printed nothing.
  testing::internal::CaptureStderr();
  AddIcon(kIconId);
  Settle();
  AddIcon(kIconId + 1);
  Settle();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "x11: no system tray on this display; the notification-area icon \"Zemro\" is not shown\n");
  EXPECT_TRUE(docked_.empty());
  EXPECT_FALSE(shell::NotificationAreaPresent()) << "a window hiding itself to the icon could not come back";
  BecomeTheTray();
  // The dock requests arrive on the observer's connection, which the message loop doesn't read, so
  // the condition itself fetches them with Synced.
  ASSERT_TRUE(PumpUntil([&] {
    Synced();
    return docked_.size() == 2;
  }));
  EXPECT_TRUE(shell::NotificationAreaPresent());
  // Only membership is checked: the order in which the two icons ask to be docked is left open.
  EXPECT_NE(std::find(docked_.begin(), docked_.end(), backend_->TrayXWindowOf(window_, kIconId)), docked_.end());
  EXPECT_NE(std::find(docked_.begin(), docked_.end(), backend_->TrayXWindowOf(window_, kIconId + 1)), docked_.end());
}

TEST_F(TrayDockTest, TheIconIsDrawnInTheTraysPlaceAndGoesWithTheIcon) {
  const xcb_window_t icon = DockIcon();
  ASSERT_NE(icon, XCB_NONE);
  PlaceAsTheTrayDoes(icon, 300, 10);
  // Drawing follows from the server's events to the backend, so the messages are pumped until the
  // middle pixel, at (12, 12) of 24x24, is red.
  EXPECT_TRUE(PumpUntil([&] {
    Synced();
    return PixelAt(icon, kIconSide / 2, kIconSide / 2) == 0xFF0000U;
  })) << "the red icon, drawn at the tray's size once the tray showed it";
  NOTIFYICONDATAW data;
  data.hWnd = window_;
  data.uID = kIconId;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
  // The icon is deleted already, so TearDown must not try again.
  added_.clear();
  Settle();
  EXPECT_EQ(backend_->TrayXWindowOf(window_, kIconId), XCB_NONE);
  xcb_generic_error_t* error = nullptr;
  // Asking about a destroyed window yields an error in place of the reply, and the reply to free
  // is then null.
  free(xcb_get_window_attributes_reply(observer_, xcb_get_window_attributes(observer_, icon), &error));
  EXPECT_NE(error, nullptr) << "the X window is destroyed";
  free(error);
}

TEST_F(TrayDockTest, ATrayAskingForA32BitVisualGetsTheIconInAWindowOfItWithTheIconsAlpha) {
  const xcb_visualid_t argb = VisualOfDepth(32);
  ASSERT_NE(argb, XCB_NONE) << "the server has no 32-bit visual";
  AskForVisual(argb);
  const xcb_window_t icon = DockIcon();
  ASSERT_NE(icon, XCB_NONE);
  EXPECT_EQ(docked_, std::vector<xcb_window_t>{icon});
  EXPECT_EQ(VisualAndDepthOf(icon), (std::pair<xcb_visualid_t, uint8_t>{argb, 32}));
  PlaceAsTheTrayDoes(icon, 300, 10);
  // The full mask keeps the top byte, so the pixel must be 0xFFFF0000: red with alpha 255, not
  // just red.
  EXPECT_TRUE(PumpUntil([&] {
    Synced();
    return PixelAt(icon, kIconSide / 2, kIconSide / 2, ~0U) == 0xFFFF0000U;
  })) << "the opaque red icon, its alpha kept for the tray to composite";
}

// A tray that starts after another may ask for another visual; a window keeps the visual it was made with.
TEST_F(TrayDockTest, ATrayThatStartsLaterGetsTheIconInAWindowOfTheVisualItAsksFor) {
  const xcb_visualid_t argb = VisualOfDepth(32);
  ASSERT_NE(argb, XCB_NONE) << "the server has no 32-bit visual";
  StartBackend();
  const xcb_visualid_t screen = ScreenVisual().type->visual_id;
  // Captured only to keep the message about the missing tray out of the test's output; its wording
  // is checked elsewhere.
  testing::internal::CaptureStderr();
  AddIcon(kIconId);
  Settle();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(backend_->TrayXWindowOf(window_, kIconId), XCB_NONE) << "no window before a tray says its visual";
  // A row's newWindow compares the icon's X window with the one from the row before, so the rows
  // build on each other and their order matters.
  struct Row {
    const char* tray;
    xcb_visualid_t asked;
    xcb_visualid_t visual;
    bool newWindow;
  };
  // Traced by id: the first row makes a window where there was none, the second replaces it for
  // the 32-bit visual, the third keeps it because the visual is the same, and the fourth replaces
  // it again for the screen's own.
  const Row rows[] = {{"asking for none", XCB_NONE, screen, true},
                      {"asking for a 32-bit visual", argb, argb, true},
                      {"asking for the same visual", argb, argb, false},
                      {"asking for none again", XCB_NONE, screen, true}};
  xcb_window_t before = XCB_NONE;
  for (const Row& row : rows) {
    docked_.clear();
    AskForVisual(row.asked);
    // The same observer announces itself anew in each row, and the backend has to treat every
    // announcement as a tray that starts. docked_ was emptied above, so a request found in it
    // answers this one.
    BecomeTheTray();
    ASSERT_TRUE(PumpUntil([&] {
      Synced();
      return !docked_.empty();
    })) << row.tray;
    const xcb_window_t icon = backend_->TrayXWindowOf(window_, kIconId);
    EXPECT_EQ(docked_, std::vector<xcb_window_t>{icon}) << row.tray;
    EXPECT_EQ(VisualAndDepthOf(icon).first, row.visual) << row.tray;
    EXPECT_EQ(icon != before, row.newWindow) << row.tray;
    before = icon;
  }
}

// A tray may size an icon by the least size its window asks for: with no hints it gets a sliver.
TEST_F(TrayDockTest, TheIconsWindowAsksForTheTraysIconSizeOrACommonOne) {
  struct Row {
    const char* tray;
    uint32_t named;
    uint32_t side;
  };
  const Row rows[] = {{"naming 24 pixels", 24, 24}, {"naming no size", 0, 22}, {"naming 32 pixels", 32, 32}};
  const xcb_atom_t iconSize = Atom("_NET_SYSTEM_TRAY_ICON_SIZE");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tray);
    // A size of 0 stands for no property at all, so one left by the row before is removed; the
    // icon's window is then expected to ask for 22 pixels.
    if (row.named == 0) {
      xcb_delete_property(observer_, trayWindow_, iconSize);
    } else {
      xcb_change_property(observer_, XCB_PROP_MODE_REPLACE, trayWindow_, iconSize, XCB_ATOM_CARDINAL, 32, 1,
                          &row.named);
    }
    docked_.clear();
    // Only the first row starts the backend and adds the icon. Later rows announce the tray again,
    // and the existing icon must take up the new size.
    if (!backend_) {
      ASSERT_NE(DockIcon(), XCB_NONE);
    } else {
      BecomeTheTray();
    }
    ASSERT_TRUE(PumpUntil([&] {
      Synced();
      return !docked_.empty();
    }));
    const xcb_window_t icon = backend_->TrayXWindowOf(window_, kIconId);
    EXPECT_EQ(docked_, std::vector<xcb_window_t>{icon});
    XcbPtr<xcb_get_property_reply_t> hints(xcb_get_property_reply(
        observer_, xcb_get_property(observer_, 0, icon, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18),
        nullptr));
    ASSERT_NE(hints, nullptr);
    ASSERT_EQ(xcb_get_property_value_length(hints.get()), 18 * 4);
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(hints.get()));
    // Bits 4 and 8 of the flags word say that the least size and the base size are filled in.
    // Their values are in words 5 and 6, and in words 15 and 16.
    constexpr uint32_t kMinAndBaseSize = (1U << 4) | (1U << 8);
    EXPECT_EQ(values[0] & kMinAndBaseSize, kMinAndBaseSize);
    EXPECT_EQ((std::array{values[5], values[6]}), (std::array{row.side, row.side})) << "the least size";
    EXPECT_EQ((std::array{values[15], values[16]}), (std::array{row.side, row.side})) << "the base size";
    XcbPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(observer_, xcb_get_geometry(observer_, icon), nullptr));
    ASSERT_NE(geometry, nullptr);
    // The window itself must have that size as well, not only ask for it.
    EXPECT_EQ((std::array<uint32_t, 2>{geometry->width, geometry->height}), (std::array{row.side, row.side}));
  }
}

struct PointerCase {
  const char* name;
  UINT version;
  uint8_t button;
  std::vector<UINT> events;
};

// The fixture isn't parameterised by itself, so the parameter interface is added beside it and the
// tests without parameters keep using TrayDockTest.
class TrayPointerTest : public TrayDockTest, public testing::WithParamInterface<PointerCase> {};

TEST_P(TrayPointerTest, ThePointerOnTheIconReachesItsWindowAsTheShellsEvents) {
  const xcb_window_t icon = DockIcon(GetParam().version);
  ASSERT_NE(icon, XCB_NONE);
  // Parks the pointer in the corner before the icon is shown, so that the later move enters the
  // icon. The icon covers 400 to 424 by 20 to 44, and (410, 30) lies inside.
  FakeMove(0, 0);
  PlaceAsTheTrayDoes(icon, 400, 20);
  FakeMove(410, 30);
  FakeButton(GetParam().button);
  // Waits for the number of callbacks only; which ones came, and in what order, is compared
  // afterwards, so a wrong event shows up in the list.
  ASSERT_TRUE(PumpUntil([&] { return callbacks_.size() >= GetParam().events.size(); }));
  std::vector<UINT> events;
  for (const Callback& callback : callbacks_) {
    events.push_back(EventOf(callback, GetParam().version));
    if (GetParam().version == NOTIFYICON_VERSION_4) {
      EXPECT_EQ(HIWORD(callback.lParam), kIconId);
      // Version 4 puts the pointer's screen position in wParam. The expected 410 is the screen's
      // x, not 10, the offset within the icon.
      EXPECT_EQ(GET_X_LPARAM(static_cast<LPARAM>(callback.wParam)), 410) << "the screen point";
    } else {
      EXPECT_EQ(callback.wParam, kIconId);
    }
  }
  EXPECT_EQ(events, GetParam().events);
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, 410) << "a menu the icon opens at the cursor opens there";
  EXPECT_EQ(cursor.y, 30);
  NOTIFYICONIDENTIFIER identifier;
  identifier.hWnd = window_;
  identifier.uID = kIconId;
  RECT place{};
  // The place is in screen coordinates with right and bottom exclusive, so 24 pixels from (400,
  // 20) end at (424, 44).
  ASSERT_EQ(Shell_NotifyIconGetRect(&identifier, &place), S_OK);
  EXPECT_EQ((std::array<LONG, 4>{place.left, place.top, place.right, place.bottom}),
            (std::array<LONG, 4>{400, 20, 400 + kIconSide, 20 + kIconSide}))
      << "the shell knows where the tray shows the icon, for its tooltip";
}

// X numbers the left button 1 and the right one 3. Before version 4 the hover arrives as
// WM_MOUSEMOVE; in version 4 NIN_POPUPOPEN is expected in its place.
INSTANTIATE_TEST_SUITE_P(Cases, TrayPointerTest,
                         testing::Values(PointerCase{"left_click", 0, 1, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}},
                                         PointerCase{"right_click", 0, 3, {WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP}},
                                         // The press closes the tooltip before the menu it opens shows.
                                         PointerCase{"version_4_hover_and_right_click",
                                                     NOTIFYICON_VERSION_4,
                                                     3,
                                                     {NIN_POPUPOPEN, NIN_POPUPCLOSE, WM_RBUTTONDOWN, WM_RBUTTONUP}}),
                         [](const testing::TestParamInfo<PointerCase>& info) { return std::string(info.param.name); });

struct PressCase {
  const char* name;
  uint8_t firstButton;
  uint8_t secondButton;
  // From the double-click time: the second press this many milliseconds after the first one's limit.
  int fromLimitMs;
  UINT secondEvent;
};

class TrayDoubleClickTest : public TrayDockTest, public testing::WithParamInterface<PressCase> {};

// The presses' server times are given, so the double-click time decides, not the test's pace.
TEST_P(TrayDoubleClickTest, ASecondPressIsADoubleClickOnlyWithinTheTimeAndOnTheSameButton) {
  StartBackend();
  AddIcon(kIconId);
  // Built directly, apart from the window the backend may keep for the same icon, so that Button
  // can be called with chosen times. AddIcon has told the shell which callback message belongs to
  // this window and id.
  TrayIconWindow icon(backend_->Connection(), ScreenVisual(), window_, kIconId);
  const PressCase& press = GetParam();
  const uint32_t first = 100000;
  icon.Button(press.firstButton, true, POINT{5, 5}, first);
  icon.Button(press.firstButton, false, POINT{5, 5}, first + 10);
  icon.Button(press.secondButton, true, POINT{5, 5},
              static_cast<uint32_t>(static_cast<int>(first + GetDoubleClickTime()) + press.fromLimitMs));
  win32::testing::DispatchPending();
  // The three are the first press, its release and the second press, which is never released, so
  // index 2 is the one being judged.
  ASSERT_EQ(callbacks_.size(), 3U);
  EXPECT_EQ(EventOf(callbacks_[2], 0), press.secondEvent);
}

// The limit itself still counts as a double click, so offsets 0 and 1 pin the boundary from both
// sides. The last case is well within the time, yet another button starts a click of its own.
INSTANTIATE_TEST_SUITE_P(Cases, TrayDoubleClickTest,
                         testing::Values(PressCase{"left_within", 1, 1, -300, WM_LBUTTONDBLCLK},
                                         PressCase{"left_at_the_limit", 1, 1, 0, WM_LBUTTONDBLCLK},
                                         PressCase{"left_too_late", 1, 1, 1, WM_LBUTTONDOWN},
                                         PressCase{"right_within", 3, 3, -300, WM_RBUTTONDBLCLK},
                                         PressCase{"other_button", 1, 3, -300, WM_RBUTTONDOWN}),
                         [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

TEST_F(TrayDockTest, TheMiddleButtonAndTheWheelAreNotTheIcons) {
  StartBackend();
  AddIcon(kIconId);
  TrayIconWindow icon(backend_->Connection(), ScreenVisual(), window_, kIconId);
  // X reports the middle button as 2 and the wheel's two directions as 4 and 5.
  for (const uint8_t button : {2, 4, 5}) {
    icon.Button(button, true, POINT{5, 5}, 1000);
    icon.Button(button, false, POINT{5, 5}, 1010);
  }
  // Comes 100 ms after the first ignored press. The single callback shows that the others sent
  // nothing, and its being WM_LBUTTONDOWN shows that they weren't taken as the first half of a
  // double click.
  icon.Button(1, true, POINT{5, 5}, 1100);
  win32::testing::DispatchPending();
  ASSERT_EQ(callbacks_.size(), 1U);
  EXPECT_EQ(EventOf(callbacks_[0], 0), static_cast<UINT>(WM_LBUTTONDOWN)) << "a single press after the others";
}

}  // namespace
}  // namespace x11
