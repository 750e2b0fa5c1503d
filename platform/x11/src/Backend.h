#pragma once

// The X11 backend: the calling thread's top-level windows shown on an X display and the display's input
// fed back. The event thread only reads; everything else runs on the UI thread that started the backend,
// when it has run out of messages (the layer's idle hook) and as the handed-over events arrive.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "InterruptWatch.h"
#include "Keyboard.h"
#include "MenuPopup.h"
#include "PointerInput.h"
#include "TopLevelMirror.h"
#include "TrayDock.h"
#include "UiHandoff.h"
#include "XConnection.h"
#include "XEventThread.h"
#include "crt/WinTypes.h"
#include "win32/Menus.h"

namespace x11 {

class Backend {
 public:
  // Null with `error` set when the display cannot be opened or a backend already runs.
  static std::shared_ptr<Backend> Start(const char* display, std::string& error);
  ~Backend();
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  const XConnection& Connection() const { return *connection_; }
  // The X window showing a layer window; XCB_NONE when it has none or is not shown.
  xcb_window_t XWindowOf(HWND window) const;
  // The X window the system tray embeds for a notification-area icon; XCB_NONE when it has none.
  xcb_window_t TrayXWindowOf(HWND window, UINT id) const { return tray_.XWindowOf(window, id); }
  // Shows now what the thread's windows look like, as the idle hook does.
  void Refresh();

 private:
  explicit Backend(std::unique_ptr<XConnection> connection);
  static void OnIdle();

  void TakeScreen();
  TopLevelMirror& MirrorOf(HWND window);
  TopLevelMirror* FindMirror(xcb_window_t id);
  void DropGoneWindows(const std::map<HWND, bool>& shown);
  void FollowForeground();
  void FollowStacking(const std::vector<xcb_window_t>& bottomFirst);

  // The menu as a popup the user picks from, while the thread serves its messages; 0 when dismissed.
  UINT TrackMenu(const win32::ShownMenu& menu);

  void Handle(const xcb_generic_event_t& event);
  void HandleConfigure(const xcb_configure_notify_event_t& event);
  void HandleClientMessage(const xcb_client_message_event_t& event);
  struct PointerAt {
    xcb_window_t window;
    int16_t x;
    int16_t y;
    int16_t rootX;
    int16_t rootY;
  };
  void HandlePointer(const PointerAt& at, uint16_t state, uint32_t time, uint8_t button, bool pressed);
  // A window's move the user started on its caption: the window manager's when it moves windows for their
  // programs (_NET_WM_MOVERESIZE) once the pointer is dragged, else the pointer's own.
  void MoveWithPointer(HWND window, POINT screenPoint);
  void AskWindowManagerToMove(HWND window, POINT screenPoint);
  bool WindowManagerMoves() const;
  void HandleLeave(const xcb_leave_notify_event_t& event);
  void HandleKey(const xcb_key_press_event_t& event, bool pressed);
  void HandleMenuKey(const xcb_key_press_event_t& event, bool pressed);
  void HandleFocusIn(xcb_window_t id);

  std::unique_ptr<XConnection> connection_;
  std::unique_ptr<Keyboard> keyboard_;
  DWORD uiThread_;
  std::map<HWND, std::unique_ptr<TopLevelMirror>> mirrors_;
  PointerInput pointer_;
  HWND foreground_ = nullptr;
  // The X windows in the layer's order when it was last followed, bottom first.
  std::vector<xcb_window_t> stacking_;
  TrayDock tray_;
  // The menu open now, which takes the pointer's events.
  MenuPopup* menu_ = nullptr;
  InterruptWatch interrupts_;
  UiHandoff handoff_;
  // Last, so it stops first: nothing is handed over once the rest is gone.
  std::unique_ptr<XEventThread> events_;
};

}  // namespace x11
