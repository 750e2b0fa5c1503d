#pragma once

// A menu the program shows (TrackPopupMenuEx) as an X popup of its items: drawn by the backend itself, it holds
// the pointer while it is open, so a click on an item picks it and a press anywhere else dismisses the menu.
// Resting the pointer on an item that opens a submenu shows that submenu beside it, whose items pick as the
// menu's own. Separators and disabled items pick nothing; the default item is drawn bold. It holds the keyboard
// too, so Escape reaches it wherever the focus was. UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "XConnection.h"
#include "crt/WinTypes.h"
#include "win32/Menus.h"

namespace x11 {

inline constexpr int kMenuBorder = 1;
inline constexpr int kMenuItemHeight = 22;
inline constexpr int kMenuSeparatorHeight = 9;

class MenuPopup {
 public:
  // Opens at `at`, or above and left of it where the screen ends.
  MenuPopup(const XConnection& connection, const std::vector<win32::MenuItemCopy>& items, POINT at)
      : MenuPopup(connection, items, at, at.x, true) {}
  ~MenuPopup();
  MenuPopup(const MenuPopup&) = delete;
  MenuPopup& operator=(const MenuPopup&) = delete;

  // Whether the event was the popup's own.
  bool Handle(const xcb_generic_event_t& event);
  bool Done() const { return done_; }
  // Escape: closes the innermost open submenu, or the menu with nothing picked when none is open.
  void Escape();
  // The id picked; 0 when the menu was dismissed.
  UINT Choice() const { return choice_; }

 private:
  struct Line {
    UINT id;
    std::string text;
    bool pickable;
    bool separator;
    bool isDefault;
    bool checked;
    int top;
    int height;
    std::vector<win32::MenuItemCopy> submenu;

    bool OpensSubmenu() const { return !submenu.empty(); }
  };

  // Where the screen ends on the right the popup ends at `flippedRight` instead; a submenu leaves the pointer
  // to the menu that holds it (`grab` false), which hands it what the pointer does over it.
  MenuPopup(const XConnection& connection, const std::vector<win32::MenuItemCopy>& items, POINT at, int flippedRight,
            bool grab);

  void Lay(const std::vector<win32::MenuItemCopy>& items);
  int Measure() const;
  void Draw();
  bool Expose(xcb_window_t window);
  // Points are the screen's: the pointer's events all come to the menu that holds it.
  bool Contains(POINT point) const;
  bool ChainContains(POINT point) const;
  // The line under a point of the screen; -1 off every line.
  int LineAt(POINT point) const;
  void Motion(POINT point);
  void Hover(int line);
  void OpenSubmenu(int line);
  void Press(POINT point);
  // The id the release picks on this popup or a submenu of it; 0 for none.
  UINT Release(POINT point) const;

  const XConnection& connection_;
  xcb_window_t id_;
  std::vector<Line> lines_;
  POINT origin_{};
  int width_ = 0;
  int height_ = 0;
  int hovered_ = -1;
  bool grabbed_ = false;
  bool keyboardGrabbed_ = false;
  bool done_ = false;
  UINT choice_ = 0;
  std::unique_ptr<MenuPopup> submenu_;
  int submenuLine_ = -1;
};

}  // namespace x11
