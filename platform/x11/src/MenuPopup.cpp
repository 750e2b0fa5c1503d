/*
 * Shows a menu as a chain of X windows drawn with cairo, each popup owning the submenu open beside
 * it. The constructor lays out the lines, measures them, places and maps the window, and takes the
 * grabs if asked to; submenus are opened without them. During the grab X reports pointer events
 * against the grabbing window wherever the pointer is, so that popup hit-tests in root coordinates
 * and passes the point down the chain. done_ marks the end, and choice_ takes the id of a picked
 * line.
 */
#include "MenuPopup.h"

#include <algorithm>
#include <array>

#include <cairo-xcb.h>
#include <cairo.h>

#include "crt/Utf.h"

namespace x11 {
namespace {

constexpr int kMinimumWidth = 120;
constexpr int kTextIndent = 24;
constexpr int kTextEnd = 24;
constexpr double kFontSize = 12.0;
// The top bit of an event's type only says that another client sent it with SendEvent.
constexpr uint8_t kEventTypeMask = 0x7F;

// What the item says: "&" marks the mnemonic ("&&" is an ampersand) and a tab starts the accelerator's name.
std::string ShownText(const std::u16string& text) {
  // "&Open\tCtrl+O" becomes "Open" and "A && B" becomes "A & B"; a lone "&" at the very end is
  // kept.
  std::u16string shown;
  for (size_t i = 0; i < text.size() && text[i] != u'\t'; ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
    }
    shown.push_back(text[i]);
  }
  return crt::Utf16ToUtf8(shown);
}

// A small triangle pointing right, centred at the point.
void DrawSubmenuArrow(cairo_t* cairo, int x, int y) {
  constexpr double kHalf = 4;
  cairo_move_to(cairo, x - kHalf / 2, y - kHalf);
  cairo_line_to(cairo, x + kHalf / 2, y);
  cairo_line_to(cairo, x - kHalf / 2, y + kHalf);
  cairo_close_path(cairo);
  cairo_fill(cairo);
}

// A tick in the indent before the text, as the home system marks a checked item, centred at the point.
void DrawCheckMark(cairo_t* cairo, int x, int y) {
  constexpr double kHalf = 4;
  cairo_move_to(cairo, x - kHalf, y);
  cairo_line_to(cairo, x - kHalf / 3, y + kHalf * 2 / 3);
  cairo_line_to(cairo, x + kHalf, y - kHalf);
  cairo_set_line_width(cairo, 2);
  cairo_stroke(cairo);
}

void SetFont(cairo_t* cairo, bool bold = false) {
  cairo_select_font_face(cairo, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cairo, kFontSize);
}

}  // namespace

MenuPopup::MenuPopup(const XConnection& connection, const std::vector<win32::MenuItemCopy>& items, POINT at,
                     int flippedRight, bool grab)
    : connection_(connection), id_(xcb_generate_id(connection.Get())) {
  // The lines come first: the width is measured from their texts, and the placement below needs
  // both width and height.
  Lay(items);
  width_ = Measure();
  const xcb_screen_t& screen = *connection_.Screen();
  // A popup that would pass the right edge ends at flippedRight instead, and one that would pass
  // the bottom ends at at.y; neither starts below 0. On a screen 1920 wide, at.x 1850 with width
  // 120 reaches 1970, so x becomes flippedRight - 120.
  origin_.x = at.x + width_ > screen.width_in_pixels ? std::max(0, flippedRight - width_) : at.x;
  origin_.y = at.y + height_ > screen.height_in_pixels ? std::max(0, static_cast<int>(at.y) - height_) : at.y;
  xcb_connection_t* x = connection_.Get();
  const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                          XCB_EVENT_MASK_POINTER_MOTION;
  // X reads the values in the order of the mask's bits: back pixel, override redirect, event mask.
  // Override redirect keeps the window manager from placing or framing the popup.
  const std::array<uint32_t, 3> values{screen.white_pixel, 1, events};
  xcb_create_window(x, XCB_COPY_FROM_PARENT, id_, screen.root, static_cast<int16_t>(origin_.x),
                    static_cast<int16_t>(origin_.y), static_cast<uint16_t>(width_), static_cast<uint16_t>(height_), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values.data());
  // Mapping comes before the grab, because X refuses to grab the pointer for a window that is not
  // viewable.
  xcb_map_window(x, id_);
  if (grab) {
    // Without the pointer the menu could not hear the press that dismisses it: it closes at once instead.
    XcbPtr<xcb_grab_pointer_reply_t> reply(xcb_grab_pointer_reply(
        x,
        xcb_grab_pointer(x, 0, id_,
                         XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    grabbed_ = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    done_ = !grabbed_;
    // Without the keyboard Escape would go to the window that had the focus; the menu still works by pointer.
    XcbPtr<xcb_grab_keyboard_reply_t> keyboard(xcb_grab_keyboard_reply(
        x, xcb_grab_keyboard(x, 0, id_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
    keyboardGrabbed_ = keyboard && keyboard->status == XCB_GRAB_STATUS_SUCCESS;
  }
  Draw();
  xcb_flush(x);
}

MenuPopup::~MenuPopup() {
  // Submenus go before their parent, so the chain is taken down from its deepest popup.
  submenu_.reset();
  if (grabbed_) {
    xcb_ungrab_pointer(connection_.Get(), XCB_CURRENT_TIME);
  }
  if (keyboardGrabbed_) {
    xcb_ungrab_keyboard(connection_.Get(), XCB_CURRENT_TIME);
  }
  xcb_destroy_window(connection_.Get(), id_);
  xcb_flush(connection_.Get());
}

void MenuPopup::Lay(const std::vector<win32::MenuItemCopy>& items) {
  int top = kMenuBorder;
  for (const win32::MenuItemCopy& item : items) {
    const bool separator = (item.state & MF_SEPARATOR) != 0;
    const bool enabled = !separator && (item.state & (MF_GRAYED | MF_DISABLED)) == 0;
    // Id 0 cannot be picked, because Release returns 0 for "nothing picked".
    const bool pickable = enabled && item.submenu.empty() && item.id != 0;
    const int height = separator ? kMenuSeparatorHeight : kMenuItemHeight;
    // A disabled item gets an empty submenu, so OpensSubmenu has nothing to open for it. A line's
    // top counts from the popup's own upper edge, border included.
    lines_.push_back({item.id, separator ? std::string() : ShownText(item.text), pickable, separator,
                      (item.state & MF_DEFAULT) != 0, !separator && (item.state & MF_CHECKED) != 0, top, height,
                      enabled ? item.submenu : std::vector<win32::MenuItemCopy>()});
    top += height;
  }
  height_ = top + kMenuBorder;
}

int MenuPopup::Measure() const {
  // Nothing is drawn on this one-pixel surface; cairo needs a context to measure text.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cairo = cairo_create(scratch);
  int widest = 0;
  for (const Line& line : lines_) {
    // The font is set for each line since bold text is wider: a default item must be measured as
    // Draw will show it.
    SetFont(cairo, line.isDefault);
    cairo_text_extents_t extents;
    cairo_text_extents(cairo, line.text.c_str(), &extents);
    widest = std::max(widest, static_cast<int>(extents.x_advance));
  }
  cairo_destroy(cairo);
  cairo_surface_destroy(scratch);
  // A widest text of 100 gives 24 + 100 + 24 = 148; one of 60 gives 108, which is raised to 120.
  return std::max(kMinimumWidth, kTextIndent + widest + kTextEnd);
}

// Repaints the whole popup from lines_ and hovered_, so it serves exposure and a changed highlight
// alike.
void MenuPopup::Draw() {
  cairo_surface_t* target = cairo_xcb_surface_create(connection_.Get(), id_, connection_.RootVisual(), width_, height_);
  cairo_t* cairo = cairo_create(target);
  cairo_set_source_rgb(cairo, 0.97, 0.97, 0.97);
  cairo_paint(cairo);
  cairo_set_source_rgb(cairo, 0.5, 0.5, 0.5);
  // The half-pixel offset centres the one-pixel stroke on whole pixels, which keeps the frame
  // sharp.
  cairo_rectangle(cairo, 0.5, 0.5, width_ - 1, height_ - 1);
  cairo_set_line_width(cairo, 1);
  cairo_stroke(cairo);
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.separator) {
      cairo_set_source_rgb(cairo, 0.8, 0.8, 0.8);
      cairo_rectangle(cairo, kMenuBorder + 2, line.top + line.height / 2, width_ - 2 * kMenuBorder - 4, 1);
      cairo_fill(cairo);
      continue;
    }
    if (static_cast<int>(i) == hovered_) {
      cairo_set_source_rgb(cairo, 0.2, 0.45, 0.8);
      cairo_rectangle(cairo, kMenuBorder, line.top, width_ - 2 * kMenuBorder, line.height);
      cairo_fill(cairo);
    }
    const bool active = line.pickable || line.OpensSubmenu();
    // Black for a usable line, white when it is lit, grey for one that can be neither picked nor
    // opened.
    const double shade = active ? (static_cast<int>(i) == hovered_ ? 1.0 : 0.0) : 0.6;
    cairo_set_source_rgb(cairo, shade, shade, shade);
    SetFont(cairo, line.isDefault);
    // cairo takes the baseline, not the top, of the text: with size 12 it lies 4 pixels below the
    // line's middle.
    cairo_move_to(cairo, kTextIndent, line.top + line.height / 2 + kFontSize / 2 - 2);
    cairo_show_text(cairo, line.text.c_str());
    if (line.checked) {
      DrawCheckMark(cairo, kTextIndent / 2, line.top + line.height / 2);
    }
    if (line.OpensSubmenu()) {
      DrawSubmenuArrow(cairo, width_ - kTextEnd / 2, line.top + line.height / 2);
    }
  }
  cairo_destroy(cairo);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
}

// Gives the line under a point in root coordinates, or -1 on the border. Separators and disabled
// lines are found too, so callers check whether the line can be used.
int MenuPopup::LineAt(POINT point) const {
  const int x = point.x - origin_.x;
  const int y = point.y - origin_.y;
  if (x < kMenuBorder || x >= width_ - kMenuBorder) {
    return -1;
  }
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (y >= lines_[i].top && y < lines_[i].top + lines_[i].height) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool MenuPopup::Contains(POINT point) const {
  // The right and bottom edges are outside: with origin 100 and width 120, x runs from 100 to 219.
  return point.x >= origin_.x && point.y >= origin_.y && point.x < origin_.x + width_ && point.y < origin_.y + height_;
}

bool MenuPopup::ChainContains(POINT point) const {
  return Contains(point) || (submenu_ && submenu_->ChainContains(point));
}

bool MenuPopup::Expose(xcb_window_t window) {
  if (window == id_) {
    Draw();
    return true;
  }
  // The grab does not redirect exposures, so each is matched to its own window down the chain;
  // false means it belongs to none of them.
  return submenu_ && submenu_->Expose(window);
}

bool MenuPopup::Handle(const xcb_generic_event_t& event) {
  switch (event.response_type & kEventTypeMask) {
    case XCB_EXPOSE:
      return Expose(reinterpret_cast<const xcb_expose_event_t&>(event).window);
    case XCB_MOTION_NOTIFY: {
      const auto& motion = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
      if (motion.event != id_) {
        return false;
      }
      Motion(POINT{motion.root_x, motion.root_y});
      return true;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      const auto& button = reinterpret_cast<const xcb_button_press_event_t&>(event);
      if (button.event != id_) {
        return false;
      }
      const POINT point{button.root_x, button.root_y};
      if ((event.response_type & kEventTypeMask) == XCB_BUTTON_PRESS) {
        Press(point);
      } else if (const UINT picked = Release(point); picked != 0) {
        choice_ = picked;
        done_ = true;
      }
      return true;
    }
    default:
      return false;
  }
}

// Over an open submenu the submenu follows the pointer; over this popup the line under it is lit, and a line
// that opens a submenu opens it while another line closes it.
void MenuPopup::Motion(POINT point) {
  // The submenu is asked first because it overlaps its parent's border. The parent's highlight is
  // left alone, so the opening line stays lit while the pointer is in the submenu.
  if (submenu_ && submenu_->ChainContains(point)) {
    submenu_->Motion(point);
    return;
  }
  if (!Contains(point)) {
    return;
  }
  const int line = LineAt(point);
  Hover(line);
  // Moving along the line that opened the submenu does not rebuild it, and the border (-1) leaves
  // it open; a separator or disabled line closes it.
  if (line != submenuLine_ && line >= 0) {
    submenu_.reset();
    submenuLine_ = -1;
    OpenSubmenu(line);
  }
}

void MenuPopup::Hover(int line) {
  const bool lit =
      line >= 0 && (lines_[static_cast<size_t>(line)].pickable || lines_[static_cast<size_t>(line)].OpensSubmenu());
  const int shown = lit ? line : -1;
  // Drawing only on a change spares a repaint for each motion within one line.
  if (shown != hovered_) {
    hovered_ = shown;
    Draw();
  }
}

void MenuPopup::OpenSubmenu(int line) {
  const Line& opener = lines_[static_cast<size_t>(line)];
  if (!opener.OpensSubmenu()) {
    return;
  }
  // Raising the submenu by its border puts its first line level with the opener. It overlaps this
  // popup's right border, or the left one when it flips.
  const POINT at{origin_.x + width_ - kMenuBorder, origin_.y + opener.top - kMenuBorder};
  submenu_ = std::unique_ptr<MenuPopup>(new MenuPopup(connection_, opener.submenu, at, origin_.x + kMenuBorder, false));
  submenuLine_ = line;
}

// Closes one level for each call, the deepest popup first; with no submenu open the menu ends
// without a choice. Clearing submenuLine_ lets the next motion over the same line open it again.
void MenuPopup::Escape() {
  if (submenu_ && submenu_->submenu_) {
    submenu_->Escape();
  } else if (submenu_) {
    submenu_.reset();
    submenuLine_ = -1;
  } else {
    done_ = true;
  }
}

// Outside every popup of the menu a press dismisses it; inside, the release decides.
void MenuPopup::Press(POINT point) {
  if (!ChainContains(point)) {
    done_ = true;
  }
}

// The deepest popup under the point answers, so a submenu covering part of its parent wins over
// the line beneath it.
UINT MenuPopup::Release(POINT point) const {
  if (submenu_ && submenu_->ChainContains(point)) {
    return submenu_->Release(point);
  }
  const int line = Contains(point) ? LineAt(point) : -1;
  return line >= 0 && lines_[static_cast<size_t>(line)].pickable ? lines_[static_cast<size_t>(line)].id : 0;
}

}  // namespace x11
