#include "Backend.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

#include "win32/Display.h"
#include "win32/Input.h"
#include "win32/MenuTracking.h"
#include "win32/MessageQueue.h"
#include "win32/VirtualKeys.h"
#include "win32/Window.h"
#include "win32/WindowMoves.h"
#include "win32/WindowSystemHooks.h"
#include "window/HeadlessBackend.h"

namespace x11 {
namespace {

std::atomic<Backend*> g_running{nullptr};
std::atomic<DWORD> g_uiThread{0};

constexpr uint8_t kEventTypeMask = 0x7F;

struct ThreadWindows {
  DWORD thread;
  std::vector<HWND> windows;
};

BOOL CollectShown(HWND window, LPARAM param) {
  auto* collected = reinterpret_cast<ThreadWindows*>(param);
  RECT rect;
  if (GetWindowThreadProcessId(window, nullptr) == collected->thread && IsWindowVisible(window) &&
      GetWindowRect(window, &rect) && rect.right > rect.left && rect.bottom > rect.top) {
    collected->windows.push_back(window);
  }
  return TRUE;
}

// Bottom first, so that owners have their X windows before what they own.
std::vector<HWND> ShownWindowsOf(DWORD thread) {
  ThreadWindows collected{thread, {}};
  EnumWindows(&CollectShown, reinterpret_cast<LPARAM>(&collected));
  return {collected.windows.rbegin(), collected.windows.rend()};
}

}  // namespace

std::shared_ptr<Backend> Backend::Start(const char* display, std::string& error) {
  if (g_running) {
    error = "an X backend runs already";
    return nullptr;
  }
  std::unique_ptr<XConnection> connection = XConnection::Open(display, error);
  if (!connection) {
    return nullptr;
  }
  return std::shared_ptr<Backend>(new Backend(std::move(connection)));
}

Backend::Backend(std::unique_ptr<XConnection> connection)
    : connection_(std::move(connection)),
      keyboard_(Keyboard::Open(connection_->Get())),
      uiThread_(GetCurrentThreadId()),
      tray_(*connection_, uiThread_),
      interrupts_(uiThread_),
      handoff_([this](const xcb_generic_event_t& event) { Handle(event); }) {
  // Structure notifications bring a system tray's announcement that it started.
  const uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_->Get(), connection_->Screen()->root, XCB_CW_EVENT_MASK, &rootEvents);
  TakeScreen();
  events_ = std::make_unique<XEventThread>(
      *connection_, [this](XcbPtr<xcb_generic_event_t> event) { handoff_.Push(std::move(event)); },
      [this] { interrupts_.DisplayLost(); });
  if (keyboard_) {
    win32::SetKeyboardLayout(keyboard_.get());
  }
  g_uiThread = uiThread_;
  g_running = this;
  win32::SetIdleHook(&Backend::OnIdle);
  win32::SetMenuTracker([this](const win32::ShownMenu& menu) { return TrackMenu(menu); });
  win32::SetWindowMover([this](HWND window, POINT screenPoint) { MoveWithPointer(window, screenPoint); });
  xcb_flush(connection_->Get());
}

Backend::~Backend() {
  win32::SetWindowMover(nullptr);
  win32::SetMenuTracker(nullptr);
  win32::SetIdleHook(nullptr);
  win32::SetKeyboardLayout(nullptr);
  g_running = nullptr;
  g_uiThread = 0;
  events_.reset();
  mirrors_.clear();
  xcb_flush(connection_->Get());
}

// Other threads wait too; only the thread that owns the windows shows them.
void Backend::OnIdle() {
  if (GetCurrentThreadId() != g_uiThread) {
    return;
  }
  if (Backend* backend = g_running) {
    backend->Refresh();
  }
}

xcb_window_t Backend::XWindowOf(HWND window) const {
  const auto found = mirrors_.find(window);
  return found != mirrors_.end() && found->second->Mapped() ? found->second->Id() : XCB_NONE;
}

void Backend::Refresh() {
  std::map<HWND, bool> shown;
  std::vector<xcb_window_t> stacking;
  for (HWND window : ShownWindowsOf(uiThread_)) {
    TopLevelMirror& mirror = MirrorOf(window);
    mirror.Sync();
    if (cairo_surface_t* picture = window::Headless().Paint(window)) {
      mirror.Show(picture);
    }
    shown[window] = true;
    stacking.push_back(mirror.Id());
  }
  DropGoneWindows(shown);
  tray_.Follow();
  FollowStacking(stacking);
  FollowForeground();
  xcb_flush(connection_->Get());
}

TopLevelMirror& Backend::MirrorOf(HWND window) {
  auto& mirror = mirrors_[window];
  if (!mirror) {
    HWND owner = GetWindow(window, GW_OWNER);
    const auto ownerMirror = mirrors_.find(owner);
    mirror = std::make_unique<TopLevelMirror>(*connection_, window,
                                              ownerMirror == mirrors_.end() ? XCB_NONE : ownerMirror->second->Id());
  }
  return *mirror;
}

TopLevelMirror* Backend::FindMirror(xcb_window_t id) {
  for (auto& [window, mirror] : mirrors_) {
    if (mirror->Id() == id) {
      return IsWindow(window) ? mirror.get() : nullptr;
    }
  }
  return nullptr;
}

void Backend::DropGoneWindows(const std::map<HWND, bool>& shown) {
  std::erase_if(mirrors_, [](const auto& entry) { return !IsWindow(entry.first); });
  for (auto& [window, mirror] : mirrors_) {
    if (!shown.contains(window)) {
      mirror->Unmap();
    }
  }
}

// Each window goes just above the one below it in the layer, so the program's own windows keep the layer's
// order among themselves without being raised over other programs' windows. A window manager that framed them
// refuses a sibling that is not its own; the error is read and dropped by the event thread.
void Backend::FollowStacking(const std::vector<xcb_window_t>& bottomFirst) {
  if (bottomFirst == stacking_) {
    return;
  }
  stacking_ = bottomFirst;
  for (size_t i = 1; i < bottomFirst.size(); ++i) {
    const std::array<uint32_t, 2> values{bottomFirst[i - 1], XCB_STACK_MODE_ABOVE};
    xcb_configure_window(connection_->Get(), bottomFirst[i], XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE,
                         values.data());
  }
}

// The layer activated one of its windows: the window manager is asked to do the same.
void Backend::FollowForeground() {
  HWND foreground = GetForegroundWindow();
  if (foreground == foreground_) {
    return;
  }
  foreground_ = foreground;
  const xcb_window_t id = XWindowOf(foreground);
  if (id == XCB_NONE) {
    return;
  }
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = connection_->Atom().netActiveWindow;
  message.data.data32[0] = 1;  // an application's request
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection_->Get(), 0, connection_->Screen()->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
}

// The screen's size and the work area the window manager leaves free, for placement and FitRectToWorkArea.
void Backend::TakeScreen() {
  xcb_connection_t* x = connection_->Get();
  xcb_screen_t* screen = connection_->Screen();
  win32::Display display = win32::CurrentDisplay();
  display.screenWidth = screen->width_in_pixels;
  display.screenHeight = screen->height_in_pixels;
  display.workArea = RECT{0, 0, display.screenWidth, display.screenHeight};
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(x, 0, screen->root, connection_->Atom().netWorkArea, XCB_ATOM_CARDINAL, 0, 4);
  XcbPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(x, cookie, nullptr));
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) >= 16) {
    const auto* area = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    display.workArea = RECT{static_cast<LONG>(area[0]), static_cast<LONG>(area[1]),
                            static_cast<LONG>(area[0] + area[2]), static_cast<LONG>(area[1] + area[3])};
  }
  win32::SetDisplay(display);
}

// As the home system's menus do: the thread's messages are served until the user picked, and a quit that
// came meanwhile is the program's, so it is posted again.
UINT Backend::TrackMenu(const win32::ShownMenu& menu) {
  if (GetCurrentThreadId() != uiThread_ || menu_) {
    return 0;
  }
  MenuPopup popup(*connection_, menu.items, menu.at);
  menu_ = &popup;
  MSG message{};
  bool quit = false;
  while (!popup.Done() && !quit) {
    quit = !GetMessageW(&message, nullptr, 0, 0);
    if (!quit) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  menu_ = nullptr;
  if (quit) {
    PostQuitMessage(static_cast<int>(message.wParam));
  }
  return popup.Choice();
}

void Backend::Handle(const xcb_generic_event_t& event) {
  const uint8_t type = event.response_type & kEventTypeMask;
  if (menu_ && (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE)) {
    HandleMenuKey(reinterpret_cast<const xcb_key_press_event_t&>(event), type == XCB_KEY_PRESS);
    return;
  }
  if (menu_ && menu_->Handle(event)) {
    xcb_flush(connection_->Get());
    return;
  }
  // What the tray's icons answer (a dock request, a drawn icon) goes out now, not at the next refresh.
  if (tray_.Handle(event)) {
    xcb_flush(connection_->Get());
    return;
  }
  switch (event.response_type & kEventTypeMask) {
    case XCB_EXPOSE: {
      const auto& expose = reinterpret_cast<const xcb_expose_event_t&>(event);
      if (TopLevelMirror* mirror = FindMirror(expose.window)) {
        mirror->Expose(RECT{expose.x, expose.y, expose.x + expose.width, expose.y + expose.height});
        xcb_flush(connection_->Get());
      }
      break;
    }
    case XCB_UNMAP_NOTIFY:
      if (TopLevelMirror* mirror = FindMirror(reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window)) {
        mirror->Unmapped();
      }
      break;
    case XCB_MAP_NOTIFY:
      if (TopLevelMirror* mirror = FindMirror(reinterpret_cast<const xcb_map_notify_event_t&>(event).window)) {
        mirror->MappedByServer();
      }
      break;
    case XCB_CONFIGURE_NOTIFY:
      HandleConfigure(reinterpret_cast<const xcb_configure_notify_event_t&>(event));
      break;
    case XCB_CLIENT_MESSAGE:
      HandleClientMessage(reinterpret_cast<const xcb_client_message_event_t&>(event));
      break;
    case XCB_MOTION_NOTIFY: {
      const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
      HandlePointer({motion.event, motion.event_x, motion.event_y, motion.root_x, motion.root_y}, motion.state,
                    motion.time, 0, false);
      break;
    }
    case XCB_ENTER_NOTIFY: {
      const auto& enter = reinterpret_cast<const xcb_enter_notify_event_t&>(event);
      HandlePointer({enter.event, enter.event_x, enter.event_y, enter.root_x, enter.root_y}, enter.state, enter.time, 0,
                    false);
      break;
    }
    case XCB_LEAVE_NOTIFY:
      HandleLeave(reinterpret_cast<const xcb_leave_notify_event_t&>(event));
      break;
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      const auto& button = reinterpret_cast<const xcb_button_press_event_t&>(event);
      HandlePointer({button.event, button.event_x, button.event_y, button.root_x, button.root_y}, button.state,
                    button.time, button.detail, (event.response_type & kEventTypeMask) == XCB_BUTTON_PRESS);
      break;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
      HandleKey(reinterpret_cast<const xcb_key_press_event_t&>(event),
                (event.response_type & kEventTypeMask) == XCB_KEY_PRESS);
      break;
    case XCB_FOCUS_IN:
      HandleFocusIn(reinterpret_cast<const xcb_focus_in_event_t&>(event).event);
      break;
    case XCB_PROPERTY_NOTIFY:
      if (reinterpret_cast<const xcb_property_notify_event_t&>(event).atom == connection_->Atom().netWorkArea) {
        TakeScreen();
      }
      break;
    default:
      break;
  }
}

// A framing window manager reports the place relative to its frame: the root's coordinates are asked for.
void Backend::HandleConfigure(const xcb_configure_notify_event_t& event) {
  TopLevelMirror* mirror = FindMirror(event.window);
  if (!mirror) {
    return;
  }
  xcb_connection_t* x = connection_->Get();
  XcbPtr<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
      x, xcb_translate_coordinates(x, event.window, connection_->Screen()->root, 0, 0), nullptr));
  const LONG left = origin ? origin->dst_x : event.x;
  const LONG top = origin ? origin->dst_y : event.y;
  mirror->Configured(RECT{left, top, left + event.width, top + event.height});
}

void Backend::HandleClientMessage(const xcb_client_message_event_t& event) {
  TopLevelMirror* mirror = FindMirror(event.window);
  if (mirror && event.type == connection_->Atom().wmProtocols &&
      event.data.data32[0] == connection_->Atom().wmDeleteWindow) {
    PostMessageW(mirror->Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
  }
}

void Backend::HandlePointer(const PointerAt& at, uint16_t state, uint32_t time, uint8_t button, bool pressed) {
  TopLevelMirror* mirror = FindMirror(at.window);
  if (!mirror) {
    return;
  }
  const PointerEvent event{mirror->Window(), POINT{at.x, at.y}, state, time, POINT{at.rootX, at.rootY}};
  if (button == 0) {
    pointer_.Move(event);
  } else {
    pointer_.Button(event, button, pressed);
  }
}

void Backend::MoveWithPointer(HWND window, POINT screenPoint) {
  const xcb_window_t id = XWindowOf(window);
  if (id == XCB_NONE || GetCurrentThreadId() != uiThread_) {
    return;
  }
  if (!WindowManagerMoves()) {
    pointer_.FollowWithWindow(window, screenPoint);
    return;
  }
  pointer_.HandOverOnDrag(window, screenPoint, [this](HWND moved, POINT from) { AskWindowManagerToMove(moved, from); });
}

void Backend::AskWindowManagerToMove(HWND window, POINT screenPoint) {
  const xcb_window_t id = XWindowOf(window);
  if (id == XCB_NONE) {
    return;
  }
  constexpr uint32_t kMove = 8;
  constexpr uint32_t kMainButton = 1;
  constexpr uint32_t kFromAnApplication = 1;
  // The press's grab is ours: the window manager can take the pointer only once it is let go.
  xcb_ungrab_pointer(connection_->Get(), XCB_CURRENT_TIME);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id;
  message.type = connection_->Atom().netWmMoveResize;
  message.data.data32[0] = static_cast<uint32_t>(screenPoint.x);
  message.data.data32[1] = static_cast<uint32_t>(screenPoint.y);
  message.data.data32[2] = kMove;
  message.data.data32[3] = kMainButton;
  message.data.data32[4] = kFromAnApplication;
  xcb_send_event(connection_->Get(), 0, connection_->Screen()->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection_->Get());
}

// The window manager lists what it does in the root's _NET_SUPPORTED; without one, nobody does.
bool Backend::WindowManagerMoves() const {
  xcb_connection_t* x = connection_->Get();
  constexpr uint32_t kMostAtoms = 1024;
  XcbPtr<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(x,
                             xcb_get_property(x, 0, connection_->Screen()->root, connection_->Atom().netSupported,
                                              XCB_ATOM_ATOM, 0, kMostAtoms),
                             nullptr));
  if (!reply || reply->format != 32) {
    return false;
  }
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  return std::find(atoms, atoms + count, connection_->Atom().netWmMoveResize) != atoms + count;
}

// Only a pointer that went elsewhere on its own counts: the grabs a press makes and releases move nothing.
void Backend::HandleLeave(const xcb_leave_notify_event_t& event) {
  if (event.mode == XCB_NOTIFY_MODE_NORMAL && event.detail != XCB_NOTIFY_DETAIL_INFERIOR && FindMirror(event.event)) {
    win32::QueuePointerLeave(uiThread_);
  }
}

// The open menu holds the keyboard: Escape closes it, an open submenu first, and no key reaches a window
// meanwhile, though the layout still follows the modifiers.
void Backend::HandleMenuKey(const xcb_key_press_event_t& event, bool pressed) {
  if (!keyboard_) {
    return;
  }
  const KeyStroke stroke = pressed ? keyboard_->Press(event.detail) : keyboard_->Release(event.detail);
  if (pressed && stroke.virtualKey == VK_ESCAPE) {
    menu_->Escape();
  }
}

// Through SendInput, as the system's keys arrive: hot keys take their combinations and the focus window gets
// the rest; the text the layout typed waits for TranslateMessage.
void Backend::HandleKey(const xcb_key_press_event_t& event, bool pressed) {
  if (!keyboard_) {
    return;
  }
  const KeyStroke stroke = pressed ? keyboard_->Press(event.detail) : keyboard_->Release(event.detail);
  if (stroke.virtualKey == 0) {
    return;
  }
  INPUT input;
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = stroke.virtualKey;
  input.ki.wScan = event.detail;
  input.ki.dwFlags = pressed ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof(INPUT));
}

// The window manager activated one of the windows: the layer follows.
void Backend::HandleFocusIn(xcb_window_t id) {
  TopLevelMirror* mirror = FindMirror(id);
  if (!mirror || GetForegroundWindow() == mirror->Window()) {
    return;
  }
  foreground_ = mirror->Window();
  SetForegroundWindow(mirror->Window());
}

}  // namespace x11
