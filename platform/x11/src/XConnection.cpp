/*
 * Opens a connection to an X server and gathers once what its users ask for later: the screen, its
 * root visual, the atoms, cairo's device and whether the SHAPE extension is there. Open is the
 * only way to get an object; it checks the screen and visual before the steps that use them, and
 * gives back null when a check fails. The destructor lets go of cairo's device before it closes
 * the connection under it.
 */
#include "XConnection.h"

#include <cstdlib>
#include <vector>

#include <cairo-xcb.h>

#include "ShapeLibrary.h"

namespace x11 {
namespace {

// xcb offers the screens only through an iterator, so the number is counted off; a number past the
// last screen gives null.
xcb_screen_t* ScreenOf(xcb_connection_t* connection, int number) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; screens.rem > 0; ++i, xcb_screen_next(&screens)) {
    if (i == number) {
      return screens.data;
    }
  }
  return nullptr;
}

// A visual does not tell its own depth, so the search goes depth by depth and returns the one
// under which the visual is listed.
Visual VisualOf(const xcb_screen_t* screen, xcb_visualid_t id) {
  for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0; xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id == id) {
        return Visual{visuals.data, depths.data->depth};
      }
    }
  }
  return Visual{};
}

}  // namespace

// xcb hands out replies and events from malloc, so the default delete of unique_ptr would not fit.
void XcbFree::operator()(void* pointer) const { std::free(pointer); }

std::unique_ptr<XConnection> XConnection::Open(const char* display, std::string& error) {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(display, &screenNumber);
  // Used for the error texts alone: with a null display xcb_connect reads DISPLAY itself.
  const std::string name = display ? display : (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
  if (xcb_connection_has_error(connection)) {
    // xcb_connect never returns null, and a failed connection too must be given back with
    // xcb_disconnect.
    xcb_disconnect(connection);
    error = name.empty() ? "no X display is set (DISPLAY is empty)" : "cannot open the X display \"" + name + "\"";
    return nullptr;
  }
  // From here on the object owns the connection, so the early return below closes it through the
  // destructor.
  std::unique_ptr<XConnection> opened(new XConnection(connection, screenNumber));
  if (!opened->screen_ || !opened->visual_ || opened->screen_->root_depth != 24) {
    error = "the X display \"" + name + "\" has no 24-bit true-colour screen";
    return nullptr;
  }
  opened->InternAtoms();
  opened->HoldCairoDevice();
  const ShapeLibrary* library = LoadedShape();
  // The reply belongs to xcb's cache for the connection and must not be freed.
  const xcb_query_extension_reply_t* shape = library ? xcb_get_extension_data(connection, library->id) : nullptr;
  opened->hasShape_ = shape && shape->present;
  return opened;
}

// Members are set in the order of their declaration: visual_ reads screen_, so screen_ must stay
// declared before it.
XConnection::XConnection(xcb_connection_t* connection, int screenNumber)
    : connection_(connection),
      screenNumber_(screenNumber),
      screen_(ScreenOf(connection, screenNumber)),
      visual_(screen_ ? VisualOf(screen_, screen_->root_visual).type : nullptr) {}

XConnection::~XConnection() {
  if (cairoDevice_) {
    cairo_device_finish(cairoDevice_);
    cairo_device_destroy(cairoDevice_);
  }
  xcb_disconnect(connection_);
}

Visual XConnection::FindVisual(xcb_visualid_t id) const { return VisualOf(screen_, id); }

void XConnection::HoldCairoDevice() {
  cairo_surface_t* probe = cairo_xcb_surface_create(connection_, screen_->root, visual_, 1, 1);
  // Cairo gives out its device only through a surface and without a reference of the caller's own,
  // so one is taken before the probe is destroyed.
  cairoDevice_ = cairo_device_reference(cairo_surface_get_device(probe));
  cairo_surface_destroy(probe);
}

// All requests go out before the first answer is read: one round trip for the lot.
void XConnection::InternAtoms() {
  // The tray's atom carries the screen number: on screen 0 it is _NET_SYSTEM_TRAY_S0.
  const std::vector<std::pair<xcb_atom_t*, std::string>> names = {
      {&atoms_.wmProtocols, "WM_PROTOCOLS"},
      {&atoms_.wmDeleteWindow, "WM_DELETE_WINDOW"},
      {&atoms_.wmChangeState, "WM_CHANGE_STATE"},
      {&atoms_.netWmName, "_NET_WM_NAME"},
      {&atoms_.netWmIcon, "_NET_WM_ICON"},
      {&atoms_.utf8String, "UTF8_STRING"},
      {&atoms_.motifWmHints, "_MOTIF_WM_HINTS"},
      {&atoms_.netWmState, "_NET_WM_STATE"},
      {&atoms_.netWmStateAbove, "_NET_WM_STATE_ABOVE"},
      {&atoms_.netWmWindowType, "_NET_WM_WINDOW_TYPE"},
      {&atoms_.netWmWindowTypeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
      {&atoms_.netWmWindowTypeDialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
      {&atoms_.netWmWindowTypeNotification, "_NET_WM_WINDOW_TYPE_NOTIFICATION"},
      {&atoms_.netWorkArea, "_NET_WORKAREA"},
      {&atoms_.netActiveWindow, "_NET_ACTIVE_WINDOW"},
      {&atoms_.netSupported, "_NET_SUPPORTED"},
      {&atoms_.netWmMoveResize, "_NET_WM_MOVERESIZE"},
      {&atoms_.systemTray, "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber_)},
      {&atoms_.netSystemTrayOpcode, "_NET_SYSTEM_TRAY_OPCODE"},
      {&atoms_.netSystemTrayVisual, "_NET_SYSTEM_TRAY_VISUAL"},
      {&atoms_.netSystemTrayIconSize, "_NET_SYSTEM_TRAY_ICON_SIZE"},
      {&atoms_.xembedInfo, "_XEMBED_INFO"},
      {&atoms_.manager, "MANAGER"},
  };
  std::vector<xcb_intern_atom_cookie_t> cookies;
  for (const auto& [atom, name] : names) {
    // The 0 lets the server create a name it does not know yet, so an atom stays XCB_NONE only
    // when its request fails.
    cookies.push_back(xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.c_str()));
  }
  for (size_t i = 0; i < names.size(); ++i) {
    XcbPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection_, cookies[i], nullptr));
    *names[i].first = reply ? reply->atom : XCB_NONE;
  }
}

}  // namespace x11
