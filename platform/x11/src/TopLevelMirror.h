#pragma once

// One top-level window of the layer as an X window: made with the look its styles ask for (decorations,
// override-redirect for popups, above others when topmost, transient for its owner), kept at the layer's
// place, size and title, and showing the window's picture. UI thread only.

#include <deque>
#include <string>

#include <cairo.h>
#include <xcb/xcb.h>

#include "XConnection.h"
#include "crt/WinTypes.h"
#include "hlrender/CairoSurface.h"

namespace x11 {

class TopLevelMirror {
 public:
  // `owner` is the X window of the layer window's owner, or XCB_NONE.
  TopLevelMirror(const XConnection& connection, HWND window, xcb_window_t owner);
  ~TopLevelMirror();
  TopLevelMirror(const TopLevelMirror&) = delete;
  TopLevelMirror& operator=(const TopLevelMirror&) = delete;

  HWND Window() const { return window_; }
  xcb_window_t Id() const { return id_; }
  bool Mapped() const { return mapped_; }

  // Moves, resizes, retitles and maps the X window as the layer's window is now.
  void Sync();
  void Unmap();
  // Sends the part of the picture that differs from what the X window shows.
  void Show(cairo_surface_t* picture);
  // Sends again what the server lost of the X window.
  void Expose(const RECT& area);
  // The server unmapped or mapped the X window: when the window manager minimised or restored it, the
  // layer's window follows.
  void Unmapped();
  void MappedByServer();
  // The server placed the X window: the layer's window follows, unless this is the answer to a place the
  // layer asked for itself (a later one may be on its way); false when the layer's window stays.
  bool Configured(const RECT& rect);

 private:
  void SetLook();
  void SetTitle(const std::u16string& title);
  void SetNormalHints(const RECT& rect);
  void Send(const RECT& area);
  void ShapeAs(cairo_surface_t* picture);
  void FollowMinimised();
  void SetIcon();
  void AskToMinimise();

  const XConnection& connection_;
  HWND window_;
  xcb_window_t id_;
  cairo_surface_t* target_ = nullptr;
  hlrender::Surface shown_;
  RECT placed_{};
  // Places asked of the server and not yet reported back, oldest first.
  std::deque<RECT> requested_;
  std::u16string title_;
  bool mapped_ = false;
  bool titled_ = false;
  bool shaped_ = false;
  bool minimised_ = false;
  HICON icon_ = nullptr;
  bool iconSet_ = false;
  // Unmaps asked for and not yet reported back.
  int ownUnmaps_ = 0;
};

}  // namespace x11
