#pragma once

// The notification area's icons of the UI thread's windows on the desktop's system tray (the freedesktop
// system-tray protocol): each shown icon gets an X window the tray embeds, follows the icon's changes and
// goes with it; a tray that starts later gets them all. An icon's window is made once a tray is known, with
// the visual the tray asks for (_NET_SYSTEM_TRAY_VISUAL), and made again for a later tray that asks for
// another. The icons take the size the tray asks for (_NET_SYSTEM_TRAY_ICON_SIZE), a common one when it asks
// for none. Without a tray the program says so once on standard error and goes on, and the shell knows there is
// no notification area. UI thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <xcb/xcb.h>

#include "TrayIconWindow.h"
#include "XConnection.h"
#include "crt/WinTypes.h"

namespace x11 {

class TrayDock {
 public:
  TrayDock(const XConnection& connection, DWORD uiThread);
  // The desktop goes, and with it what it said of its notification area.
  ~TrayDock();
  TrayDock(const TrayDock&) = delete;
  TrayDock& operator=(const TrayDock&) = delete;

  // Brings the X windows in line with the icons the thread's windows show now.
  void Follow();
  // Takes the events of the icons' windows and the news of a tray that started; false for any other.
  bool Handle(const xcb_generic_event_t& event);
  // The X window of an icon; XCB_NONE when it has none.
  xcb_window_t XWindowOf(HWND window, UINT id) const;

 private:
  using Key = std::pair<HWND, UINT>;

  void FindManager();
  // The tray whose manager window is `manager`, XCB_NONE for none, is the one the icons dock in from now on.
  void UseManager(xcb_window_t manager);
  Visual VisualOf(xcb_window_t manager) const;
  uint16_t IconSideOf(xcb_window_t manager) const;
  bool IsManagerNews(const xcb_generic_event_t& event) const;
  TrayIconWindow* Find(xcb_window_t id);
  void ReportMissingTray(const std::u16string& tip);

  const XConnection& connection_;
  DWORD uiThread_;
  // An icon known while no tray is has no window yet.
  std::map<Key, std::unique_ptr<TrayIconWindow>> icons_;
  xcb_window_t manager_ = XCB_NONE;
  Visual visual_;
  uint16_t iconSide_;
  bool reported_ = false;
};

}  // namespace x11
