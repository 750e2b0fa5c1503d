#pragma once

// One icon of the notification area as an X window the desktop's system tray embeds (XEmbed): it asks the
// tray to dock it at the tray's icon size, which its size hints ask for too (a tray may take the least size a
// window asks for), draws the icon at the size the tray gives it, tells the shell where it stands, and turns
// the pointer on it into the icon's callback events, as the home shell sends them. Its window has the visual the tray
// asks for, as a window cannot change its visual once made. UI thread only.

#include <cstdint>
#include <string>

#include <xcb/xcb.h>

#include "XConnection.h"
#include "crt/WinTypes.h"

namespace x11 {

class TrayIconWindow {
 public:
  TrayIconWindow(const XConnection& connection, const Visual& visual, HWND window, UINT id);
  ~TrayIconWindow();
  TrayIconWindow(const TrayIconWindow&) = delete;
  TrayIconWindow& operator=(const TrayIconWindow&) = delete;

  xcb_window_t Id() const { return id_; }
  xcb_visualid_t VisualId() const { return visual_.type->visual_id; }

  // Asks the tray whose manager window is `manager` to embed the icon at `side` pixels square.
  void Dock(xcb_window_t manager, uint16_t side);
  // Draws `icon` when it is not the one shown.
  void ShowIcon(HICON icon);

  void Expose();
  void Resized(uint16_t width, uint16_t height);
  // X button 1 is the left button, 3 the right one; others are not the icon's.
  void Button(uint8_t button, bool pressed, POINT screen, uint32_t time);
  void Enter(POINT screen);
  void Leave(POINT screen);

 private:
  void Create();
  void AskForSize(uint16_t side);
  // Where the tray shows the window on the screen, for the tooltip to stand beside it.
  void TellThePlace();
  bool TalksPopups() const;
  void Draw();
  void Deliver(UINT event, POINT screen);

  const XConnection& connection_;
  HWND window_;
  UINT iconId_;
  Visual visual_;
  xcb_window_t id_;
  // The window's own colour map when its visual is not the screen's; XCB_NONE otherwise.
  xcb_colormap_t colormap_ = XCB_NONE;
  HICON icon_ = nullptr;
  uint16_t width_;
  uint16_t height_;
  uint8_t lastPressed_ = 0;
  uint32_t lastPressTime_ = 0;
  bool pressedBefore_ = false;
  // The pointer rests on the icon with its tooltip open (an icon of version 4).
  bool popupOpen_ = false;
};

}  // namespace x11
