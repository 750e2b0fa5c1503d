/*
 * Keeps an X window in step with one window of the layer, in both directions. Sync carries the
 * title, icon, place and minimised state to the server, and Show sends the changed part of a new
 * picture. Configured, Unmapped and MappedByServer take what the server reports back to the layer
 * through SetWindowPos and ShowWindow. Remembered places, a count of own unmaps and the minimised
 * flag tell an echo of the mirror's own requests from a change made on the desktop, so that
 * neither side answers the other endlessly.
 */
#include "TopLevelMirror.h"

#include <array>
#include <cstring>

#include <cairo-xcb.h>

#include "PictureDamage.h"
#include "PictureShape.h"
#include "ShapeLibrary.h"
#include "WindowIcon.h"
#include "crt/Utf.h"
#include "gdi/ImageSurfaces.h"
#include "win32/Window.h"

namespace x11 {
namespace {

constexpr uint32_t kMotifDecorationsFlag = 2;
constexpr uint32_t kNormalHintsPositionAndSize = 1 | 2 | 4 | 8;  // USPosition, USSize, PPosition, PSize
constexpr size_t kNormalHintsFields = 18;
// A server that reports no change for a request that changed nothing leaves its place unanswered.
constexpr size_t kMostUnansweredPlaces = 32;

RECT LayerRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The buffer has one unit more than the length for the terminating null; the resize to the count
// really copied drops it again.
std::u16string TitleOf(HWND window) {
  std::u16string title(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  title.resize(static_cast<size_t>(GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
  return title;
}

bool HasTooltipClass(HWND window) {
  char16_t name[64] = {};
  GetClassNameW(window, name, 64);
  return std::u16string(name) == u"tooltips_class32";
}

// Tool windows, windows that never take the focus and tooltips are the desktop's popups: the window
// manager neither frames nor places them.
bool IsPopup(HWND window) {
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
  return (exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) || HasTooltipClass(window);
}

// X refuses a window with a width or height of 0, so an empty or inverted side becomes 1.
uint16_t Extent(LONG length) { return static_cast<uint16_t>(length > 0 ? length : 1); }

}  // namespace

// The window is created unmapped, and the first Sync shows it. Its place is already in placed_, so
// that Sync configures it only if the layer has moved the window since.
TopLevelMirror::TopLevelMirror(const XConnection& connection, HWND window, xcb_window_t owner)
    : connection_(connection), window_(window), id_(xcb_generate_id(connection.Get())), placed_(LayerRect(window)) {
  xcb_connection_t* x = connection_.Get();
  xcb_screen_t* screen = connection_.Screen();
  const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_KEY_PRESS |
                          XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                          XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW |
                          XCB_EVENT_MASK_FOCUS_CHANGE;
  // The values must stand in the order of their mask bits: back pixel, override redirect, event
  // mask.
  const std::array<uint32_t, 3> values{screen->white_pixel, IsPopup(window) ? 1U : 0U, events};
  xcb_create_window(x, XCB_COPY_FROM_PARENT, id_, screen->root, static_cast<int16_t>(placed_.left),
                    static_cast<int16_t>(placed_.top), Extent(placed_.right - placed_.left),
                    Extent(placed_.bottom - placed_.top), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values.data());
  if (owner != XCB_NONE) {
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &owner);
  }
  SetLook();
  SetNormalHints(placed_);
  target_ = cairo_xcb_surface_create(x, id_, connection_.RootVisual(), Extent(placed_.right - placed_.left),
                                     Extent(placed_.bottom - placed_.top));
}

TopLevelMirror::~TopLevelMirror() {
  // The surface draws on the window, so it goes before the window does.
  cairo_surface_destroy(target_);
  xcb_destroy_window(connection_.Get(), id_);
}

void TopLevelMirror::SetLook() {
  xcb_connection_t* x = connection_.Get();
  const Atoms& atoms = connection_.Atom();
  // With this protocol set, the window manager asks for a close by a message instead of cutting
  // the program's connection.
  const xcb_atom_t protocols[] = {atoms.wmDeleteWindow};
  xcb_change_property(x, XCB_PROP_MODE_REPLACE, id_, atoms.wmProtocols, XCB_ATOM_ATOM, 32, 1, protocols);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(window_, GWL_EXSTYLE));
  // WS_CAPTION is two bits, so both are compared: a window with only a border has no caption and
  // loses its frame.
  if ((style & WS_CAPTION) != WS_CAPTION) {
    // Only the decorations field, the third, is flagged as valid; its 0 asks for no frame.
    const std::array<uint32_t, 5> motif{kMotifDecorationsFlag, 0, 0, 0, 0};
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id_, atoms.motifWmHints, atoms.motifWmHints, 32, 5, motif.data());
  }
  if (exStyle & WS_EX_TOPMOST) {
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, id_, atoms.netWmState, XCB_ATOM_ATOM, 32, 1, &atoms.netWmStateAbove);
  }
  // The popup test comes first, so a tool window that has an owner is a notification, not a
  // dialog.
  const xcb_atom_t type = IsPopup(window_)                          ? atoms.netWmWindowTypeNotification
                          : GetWindow(window_, GW_OWNER) != nullptr ? atoms.netWmWindowTypeDialog
                                                                    : atoms.netWmWindowTypeNormal;
  xcb_change_property(x, XCB_PROP_MODE_REPLACE, id_, atoms.netWmWindowType, XCB_ATOM_ATOM, 32, 1, &type);
}

// The layer chose the place: the window manager is asked to keep it.
void TopLevelMirror::SetNormalHints(const RECT& rect) {
  // Fields that stay 0 are not named by the flags in the first one, so the window manager ignores
  // them.
  std::array<uint32_t, kNormalHintsFields> hints{};
  hints[0] = kNormalHintsPositionAndSize;
  hints[1] = static_cast<uint32_t>(rect.left);
  hints[2] = static_cast<uint32_t>(rect.top);
  hints[3] = Extent(rect.right - rect.left);
  hints[4] = Extent(rect.bottom - rect.top);
  xcb_change_property(connection_.Get(), XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                      32, kNormalHintsFields, hints.data());
}

void TopLevelMirror::SetTitle(const std::u16string& title) {
  const std::string utf8 = crt::Utf16ToUtf8(title);
  const auto length = static_cast<uint32_t>(utf8.size());
  xcb_connection_t* x = connection_.Get();
  xcb_change_property(x, XCB_PROP_MODE_REPLACE, id_, connection_.Atom().netWmName, connection_.Atom().utf8String, 8,
                      length, utf8.data());
  xcb_change_property(x, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, length, utf8.data());
  title_ = title;
  titled_ = true;
}

void TopLevelMirror::Sync() {
  const std::u16string title = TitleOf(window_);
  if (!titled_ || title != title_) {
    SetTitle(title);
  }
  SetIcon();
  const RECT rect = LayerRect(window_);
  // placed_ is the last place known to both sides; only a move made by the layer differs from it
  // here.
  if (!SameRect(rect, placed_)) {
    placed_ = rect;
    SetNormalHints(rect);
    const std::array<uint32_t, 4> values{static_cast<uint32_t>(rect.left), static_cast<uint32_t>(rect.top),
                                         Extent(rect.right - rect.left), Extent(rect.bottom - rect.top)};
    xcb_configure_window(connection_.Get(), id_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values.data());
    // Cairo does not notice that the window was resized and must be told.
    cairo_xcb_surface_set_size(target_, values[2], values[3]);
    if (requested_.size() == kMostUnansweredPlaces) {
      requested_.pop_front();
    }
    // Configured looks for this place to recognise the server's answer; when the list is full, the
    // oldest place has been dropped.
    requested_.push_back(rect);
  }
  // Mapping comes after the title, icon and place, so the window manager finds them when it first
  // sees the window. Clearing minimised_ lets FollowMinimised ask again for a window that is
  // minimised already.
  if (!mapped_) {
    xcb_map_window(connection_.Get(), id_);
    mapped_ = true;
    minimised_ = false;
  }
  FollowMinimised();
}

void TopLevelMirror::SetIcon() {
  HICON icon = IconOf(window_);
  // Only the handle is compared; iconSet_ lets the first call through even when there is no icon.
  if (iconSet_ && icon == icon_) {
    return;
  }
  icon_ = icon;
  iconSet_ = true;
  const std::vector<uint32_t> property = icon ? NetWmIcon(window_, icon) : std::vector<uint32_t>{};
  if (property.empty()) {
    xcb_delete_property(connection_.Get(), id_, connection_.Atom().netWmIcon);
    return;
  }
  xcb_change_property(connection_.Get(), XCB_PROP_MODE_REPLACE, id_, connection_.Atom().netWmIcon, XCB_ATOM_CARDINAL,
                      32, static_cast<uint32_t>(property.size()), property.data());
}

// Acts only when the layer's state differs from minimised_. Unmapped and MappedByServer set that
// flag before they call ShowWindow, so a Sync that follows their change sends no request back.
void TopLevelMirror::FollowMinimised() {
  const bool minimised = IsIconic(window_) != FALSE;
  if (minimised && !minimised_) {
    AskToMinimise();
  } else if (!minimised && minimised_) {
    xcb_map_window(connection_.Get(), id_);
  }
  minimised_ = minimised;
}

// ICCCM's request to the window manager; without one nothing happens and the window stays shown.
void TopLevelMirror::AskToMinimise() {
  constexpr uint32_t kIconicState = 3;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = id_;
  message.type = connection_.Atom().wmChangeState;
  message.data.data32[0] = kIconicState;
  // ICCCM wants this message sent to the root window with these two masks, which is how the window
  // manager receives it.
  xcb_send_event(connection_.Get(), 0, connection_.Screen()->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
}

void TopLevelMirror::Unmap() {
  if (mapped_) {
    xcb_unmap_window(connection_.Get(), id_);
    mapped_ = false;
    // The server will report this unmap too; the count lets Unmapped tell it from one made by the
    // window manager.
    ++ownUnmaps_;
  }
}

void TopLevelMirror::Unmapped() {
  if (ownUnmaps_ > 0) {
    --ownUnmaps_;
    return;
  }
  // An unmap the mirror did not ask for means the window manager minimised the window, so the
  // layer's window follows without being activated.
  if (mapped_ && !minimised_) {
    minimised_ = true;
    ShowWindow(window_, SW_SHOWMINNOACTIVE);
  }
}

void TopLevelMirror::MappedByServer() {
  // While an own unmap is still unreported, this map happened before it and is out of date. A
  // restore begun by FollowMinimised has cleared minimised_ already and ends here too.
  if (minimised_ && ownUnmaps_ == 0) {
    minimised_ = false;
    if (IsIconic(window_)) {
      ShowWindow(window_, SW_RESTORE);
    }
  }
}

void TopLevelMirror::Show(cairo_surface_t* picture) {
  // shown_ is a copy of the last picture sent. With no copy yet, or one of another size, the whole
  // picture counts as changed, so the new surface made below is filled completely.
  const std::optional<RECT> changed = ChangedArea(shown_.get(), picture);
  if (!changed) {
    return;
  }
  const int width = cairo_image_surface_get_width(picture);
  const int height = cairo_image_surface_get_height(picture);
  if (!shown_ || cairo_image_surface_get_width(shown_.get()) != width ||
      cairo_image_surface_get_height(shown_.get()) != height) {
    shown_.reset(gdi::NewImageSurface(CAIRO_FORMAT_ARGB32, width, height));
  }
  cairo_t* copy = cairo_create(shown_.get());
  // SOURCE replaces pixels together with their alpha; the default operator would blend translucent
  // ones with the old picture, and the copy would no longer equal what was shown.
  cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(copy, picture, 0, 0);
  cairo_rectangle(copy, changed->left, changed->top, changed->right - changed->left, changed->bottom - changed->top);
  cairo_fill(copy);
  cairo_destroy(copy);
  cairo_surface_flush(shown_.get());
  // The shape is taken from the whole picture, not the changed part, because it replaces the
  // former shape entirely.
  ShapeAs(picture);
  Send(*changed);
}

// Where the server has no SHAPE extension the window stays rectangular, its corners drawn black.
void TopLevelMirror::ShapeAs(cairo_surface_t* picture) {
  if (!connection_.HasShape()) {
    return;
  }
  const std::vector<xcb_rectangle_t> shape = OpaqueShape(picture);
  if (!shape.empty()) {
    // The ordering promised to the server is the one OpaqueShape produces; bands in another order
    // would break that promise.
    LoadedShape()->rectangles(connection_.Get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED,
                              id_, 0, 0, static_cast<uint32_t>(shape.size()), shape.data());
    shaped_ = true;
  } else if (shaped_) {
    // A mask of none removes the shape and makes the window rectangular again, which is needed
    // only if one was set before.
    LoadedShape()->mask(connection_.Get(), XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id_, 0, 0, XCB_NONE);
    shaped_ = false;
  }
}

void TopLevelMirror::Expose(const RECT& area) {
  // Exposed parts are sent again from the copy, without asking the layer to paint; before the
  // first Show there is nothing to send.
  if (shown_) {
    Send(area);
  }
}

void TopLevelMirror::Send(const RECT& area) {
  cairo_t* cairo = cairo_create(target_);
  cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cairo, shown_.get(), 0, 0);
  cairo_rectangle(cairo, area.left, area.top, area.right - area.left, area.bottom - area.top);
  cairo_fill(cairo);
  cairo_destroy(cairo);
  cairo_surface_flush(target_);
}

// Returns true only when the desktop chose the place and the layer's window was moved to it.
bool TopLevelMirror::Configured(const RECT& rect) {
  for (auto asked = requested_.begin(); asked != requested_.end(); ++asked) {
    if (SameRect(*asked, rect)) {
      // The server handles requests in order, so an answer also settles the earlier ones: with A,
      // B and C waiting, a report of B drops A and B and leaves C.
      requested_.erase(requested_.begin(), asked + 1);
      return false;
    }
  }
  // Set before SetWindowPos, so that a Sync after the move finds the same place and does not
  // configure the window again.
  placed_ = rect;
  if (SameRect(rect, LayerRect(window_))) {
    return false;
  }
  cairo_xcb_surface_set_size(target_, Extent(rect.right - rect.left), Extent(rect.bottom - rect.top));
  SetWindowPos(window_, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

}  // namespace x11
