#pragma once

// A menu the program shows (TrackPopupMenuEx) as an X popup of its items: drawn by the backend itself, it holds
// the pointer while it is open, so a click on an item picks it and a press anywhere else dismisses the menu.
// Items that open submenus, separators and disabled items pick nothing. UI thread only.

#include <cstdint>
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
  MenuPopup(const XConnection& connection, const std::vector<win32::MenuItemCopy>& items, POINT at);
  ~MenuPopup();
  MenuPopup(const MenuPopup&) = delete;
  MenuPopup& operator=(const MenuPopup&) = delete;

  // Whether the event was the popup's own.
  bool Handle(const xcb_generic_event_t& event);
  bool Done() const { return done_; }
  // The id picked; 0 when the menu was dismissed.
  UINT Choice() const { return choice_; }

 private:
  struct Line {
    UINT id;
    std::string text;
    bool pickable;
    bool separator;
    int top;
    int height;
  };

  void Lay(const std::vector<win32::MenuItemCopy>& items);
  int Measure() const;
  void Draw();
  // The line under a point of the popup; -1 off every line.
  int LineAt(int x, int y) const;
  void Hover(int line);
  void Release(int x, int y);
  void Press(int x, int y);

  const XConnection& connection_;
  xcb_window_t id_;
  std::vector<Line> lines_;
  int width_ = 0;
  int height_ = 0;
  int hovered_ = -1;
  bool done_ = false;
  UINT choice_ = 0;
};

}  // namespace x11
