#pragma once

// One connection to an X server, with the atoms the backend speaks in. xcb is safe to use from several
// threads: the event thread reads, the UI thread sends requests.

#include <cstdint>
#include <memory>
#include <string>

#include <cairo.h>
#include <xcb/xcb.h>

namespace x11 {

struct Atoms {
  xcb_atom_t wmProtocols = XCB_NONE;
  xcb_atom_t wmDeleteWindow = XCB_NONE;
  xcb_atom_t wmChangeState = XCB_NONE;
  xcb_atom_t netWmName = XCB_NONE;
  xcb_atom_t netWmIcon = XCB_NONE;
  xcb_atom_t utf8String = XCB_NONE;
  xcb_atom_t motifWmHints = XCB_NONE;
  xcb_atom_t netWmState = XCB_NONE;
  xcb_atom_t netWmStateAbove = XCB_NONE;
  xcb_atom_t netWmWindowType = XCB_NONE;
  xcb_atom_t netWmWindowTypeNormal = XCB_NONE;
  xcb_atom_t netWmWindowTypeDialog = XCB_NONE;
  xcb_atom_t netWmWindowTypeNotification = XCB_NONE;
  xcb_atom_t netWorkArea = XCB_NONE;
  xcb_atom_t netActiveWindow = XCB_NONE;
  xcb_atom_t netSupported = XCB_NONE;
  xcb_atom_t netWmMoveResize = XCB_NONE;
  xcb_atom_t systemTray = XCB_NONE;
  xcb_atom_t netSystemTrayOpcode = XCB_NONE;
  xcb_atom_t netSystemTrayVisual = XCB_NONE;
  xcb_atom_t netSystemTrayIconSize = XCB_NONE;
  xcb_atom_t xembedInfo = XCB_NONE;
  xcb_atom_t manager = XCB_NONE;
};

// A visual of the screen and the depth its windows take.
struct Visual {
  xcb_visualtype_t* type = nullptr;
  uint8_t depth = 0;
};

class XConnection {
 public:
  // Null with `error` set when the display cannot be opened.
  static std::unique_ptr<XConnection> Open(const char* display, std::string& error);
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  xcb_connection_t* Get() const { return connection_; }
  xcb_screen_t* Screen() const { return screen_; }
  xcb_visualtype_t* RootVisual() const { return visual_; }
  // The screen's visual of that id; a null type when the screen has none.
  Visual FindVisual(xcb_visualid_t id) const;
  const Atoms& Atom() const { return atoms_; }
  // Whether the server can give windows other shapes than rectangles.
  bool HasShape() const { return hasShape_; }

 private:
  XConnection(xcb_connection_t* connection, int screenNumber);
  void InternAtoms();
  void HoldCairoDevice();

  xcb_connection_t* connection_;
  // cairo keeps what it learnt of a connection until its device is finished; a later connection at the same
  // address would otherwise inherit it.
  cairo_device_t* cairoDevice_ = nullptr;
  int screenNumber_;
  bool hasShape_ = false;
  xcb_screen_t* screen_ = nullptr;
  xcb_visualtype_t* visual_ = nullptr;
  Atoms atoms_;
};

// Frees a reply or event that xcb allocated.
struct XcbFree {
  void operator()(void* pointer) const;
};
template <typename T>
using XcbPtr = std::unique_ptr<T, XcbFree>;

}  // namespace x11
