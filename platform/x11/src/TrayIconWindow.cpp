#include "TrayIconWindow.h"

#include <array>
#include <optional>
#include <utility>

#include <cairo-xcb.h>
#include <cairo.h>

#include "gdi/Gdi.h"
#include "gdi/Images.h"
#include "gdi/WindowPictures.h"
#include "hlrender/CairoSurface.h"
#include "shell/NotificationArea.h"
#include "shell/NotificationAreaPlaces.h"
#include "win32/Desktop.h"
#include "win32/Display.h"

namespace x11 {
namespace {

constexpr uint16_t kFirstSize = 22;
// The window manager's size hints: 18 values, of which the flags say which hold.
constexpr uint32_t kHintsMinSize = 1U << 4;
constexpr uint32_t kHintsBaseSize = 1U << 8;
constexpr size_t kHintsValues = 18;
constexpr size_t kHintsMinWidth = 5;
constexpr size_t kHintsBaseWidth = 15;
constexpr uint32_t kSystemTrayRequestDock = 0;
constexpr uint32_t kXEmbedVersion = 0;
constexpr uint32_t kXEmbedMapped = 1;
constexpr uint8_t kLeftButton = 1;
constexpr uint8_t kRightButton = 3;

}  // namespace

TrayIconWindow::TrayIconWindow(const XConnection& connection, const Visual& visual, HWND window, UINT id)
    : connection_(connection),
      window_(window),
      iconId_(id),
      visual_(visual),
      id_(xcb_generate_id(connection.Get())),
      width_(kFirstSize),
      height_(kFirstSize) {
  Create();
  const std::array<uint32_t, 2> info{kXEmbedVersion, kXEmbedMapped};
  xcb_change_property(connection_.Get(), XCB_PROP_MODE_REPLACE, id_, connection_.Atom().xembedInfo,
                      connection_.Atom().xembedInfo, 32, 2, info.data());
}

TrayIconWindow::~TrayIconWindow() {
  xcb_destroy_window(connection_.Get(), id_);
  if (colormap_ != XCB_NONE) {
    xcb_free_colormap(connection_.Get(), colormap_);
  }
}

void TrayIconWindow::Create() {
  xcb_connection_t* x = connection_.Get();
  const xcb_screen_t& screen = *connection_.Screen();
  const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_BUTTON_PRESS |
                          XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
  if (visual_.type->visual_id == screen.root_visual) {
    // The tray's own background shows through the icon's transparent pixels.
    const std::array<uint32_t, 2> values{XCB_BACK_PIXMAP_PARENT_RELATIVE, events};
    xcb_create_window(x, XCB_COPY_FROM_PARENT, id_, screen.root, 0, 0, width_, height_, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual, XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK,
                      values.data());
    return;
  }
  // A window of another depth than its parent's needs a colour map and border of its own; cleared to pixel 0,
  // which an ARGB visual shows as transparent, so the tray composites it over its background.
  colormap_ = xcb_generate_id(x);
  xcb_create_colormap(x, XCB_COLORMAP_ALLOC_NONE, colormap_, screen.root, visual_.type->visual_id);
  const std::array<uint32_t, 4> values{0, 0, events, colormap_};
  xcb_create_window(x, visual_.depth, id_, screen.root, 0, 0, width_, height_, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    visual_.type->visual_id,
                    XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_EVENT_MASK | XCB_CW_COLORMAP, values.data());
}

void TrayIconWindow::Dock(xcb_window_t manager, uint16_t side) {
  AskForSize(side);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = manager;
  message.type = connection_.Atom().netSystemTrayOpcode;
  message.data.data32[0] = XCB_CURRENT_TIME;
  message.data.data32[1] = kSystemTrayRequestDock;
  message.data.data32[2] = id_;
  xcb_send_event(connection_.Get(), 0, manager, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
}

void TrayIconWindow::AskForSize(uint16_t side) {
  std::array<uint32_t, kHintsValues> hints{};
  hints[0] = kHintsMinSize | kHintsBaseSize;
  hints[kHintsMinWidth] = hints[kHintsMinWidth + 1] = side;
  hints[kHintsBaseWidth] = hints[kHintsBaseWidth + 1] = side;
  xcb_change_property(connection_.Get(), XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                      32, static_cast<uint32_t>(hints.size()), hints.data());
  const std::array<uint32_t, 2> size{side, side};
  xcb_configure_window(connection_.Get(), id_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size.data());
}

void TrayIconWindow::ShowIcon(HICON icon) {
  if (icon == icon_) {
    return;
  }
  icon_ = icon;
  xcb_clear_area(connection_.Get(), 0, id_, 0, 0, 0, 0);
  Draw();
}

void TrayIconWindow::Expose() { Draw(); }

void TrayIconWindow::Resized(uint16_t width, uint16_t height) {
  if (width == width_ && height == height_) {
    return;
  }
  width_ = width;
  height_ = height;
  Draw();
}

// On the screen's visual the icon is drawn over what the server cleared the window to, so its transparency keeps
// the tray's background; a window of its own visual takes the icon's pixels, alpha and all, in place of what it
// held, as the tray composites it.
void TrayIconWindow::Draw() {
  if (!icon_) {
    return;
  }
  hlrender::Surface picture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_));
  HDC dc = gdi::CreatePictureDC(window_, picture.get(), POINT{0, 0}, RECT{0, 0, width_, height_});
  const BOOL drawn = DrawIconEx(dc, 0, 0, icon_, width_, height_, 0, nullptr, DI_NORMAL);
  ReleaseDC(window_, dc);
  if (!drawn) {
    return;
  }
  cairo_surface_mark_dirty(picture.get());
  cairo_surface_t* target = cairo_xcb_surface_create(connection_.Get(), id_, visual_.type, width_, height_);
  cairo_t* cairo = cairo_create(target);
  if (colormap_ != XCB_NONE) {
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  }
  cairo_set_source_surface(cairo, picture.get(), 0, 0);
  cairo_paint(cairo);
  cairo_destroy(cairo);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
}

// The home shell's order: a second press within the double-click time is the double click, and the release
// that ends a click comes as the button's up.
void TrayIconWindow::Button(uint8_t button, bool pressed, POINT screen, uint32_t time) {
  if (button != kLeftButton && button != kRightButton) {
    return;
  }
  const bool left = button == kLeftButton;
  // As the home shell does, a press on the icon closes its tooltip first: the menu it may open stands there.
  if (pressed && std::exchange(popupOpen_, false)) {
    Deliver(NIN_POPUPCLOSE, screen);
  }
  if (!pressed) {
    Deliver(left ? WM_LBUTTONUP : WM_RBUTTONUP, screen);
    return;
  }
  const bool doubleClick = pressedBefore_ && lastPressed_ == button && time - lastPressTime_ <= GetDoubleClickTime();
  pressedBefore_ = !doubleClick;
  lastPressed_ = button;
  lastPressTime_ = time;
  if (doubleClick) {
    Deliver(left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK, screen);
  } else {
    Deliver(left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, screen);
  }
}

// The pointer resting on an icon opens its tooltip and leaving closes it, as the home shell tells icons of
// version 4; older ones only hear the pointer move.
void TrayIconWindow::Enter(POINT screen) {
  TellThePlace();
  if (TalksPopups()) {
    popupOpen_ = true;
    Deliver(NIN_POPUPOPEN, screen);
  } else {
    Deliver(WM_MOUSEMOVE, screen);
  }
}

void TrayIconWindow::Leave(POINT screen) {
  if (TalksPopups() && std::exchange(popupOpen_, false)) {
    Deliver(NIN_POPUPCLOSE, screen);
  }
}

bool TrayIconWindow::TalksPopups() const {
  const std::optional<shell::TrayIcon> icon = shell::FindTrayIcon(window_, iconId_);
  return icon && icon->version == NOTIFYICON_VERSION_4;
}

// Asked when the pointer comes, as the tray may have moved the icon, or its panel, since.
void TrayIconWindow::TellThePlace() {
  xcb_connection_t* x = connection_.Get();
  XcbPtr<xcb_translate_coordinates_reply_t> origin(
      xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, id_, connection_.Screen()->root, 0, 0), nullptr));
  if (!origin) {
    return;
  }
  shell::SetTrayIconPlace(window_, iconId_,
                          RECT{origin->dst_x, origin->dst_y, origin->dst_x + width_, origin->dst_y + height_});
}

// The cursor is where the event was, so a menu the icon opens at the cursor opens there.
void TrayIconWindow::Deliver(UINT event, POINT screen) {
  SetCursorPos(screen.x, screen.y);
  shell::InjectTrayEvent(window_, iconId_, event, screen);
}

}  // namespace x11
