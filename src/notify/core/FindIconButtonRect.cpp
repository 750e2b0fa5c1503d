/*
 * Finds the screen rectangle of the tray icon under a point. It walks the shell's window tree to
 * the button container and tests each button; only when there is no container does it ask the
 * shell about each known icon.
 */
#include "notify/core/FindIconButtonRect.h"

#include "shell/NotificationArea.h"
#include "shell/NotificationAreaPlaces.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace {

HWND FindButtonContainer() {
  const HWND taskbar = FindWindowW(u"Shell_TrayWnd", nullptr);
  if (taskbar == nullptr) {
    return nullptr;
  }
  const HWND notificationArea = FindWindowExW(taskbar, nullptr, u"TrayNotifyWnd", nullptr);
  if (notificationArea == nullptr) {
    return nullptr;
  }
  const HWND toolbar = FindWindowExW(notificationArea, nullptr, u"ToolbarWindow32", nullptr);
  return toolbar != nullptr ? toolbar : notificationArea;
}

bool StrictlyContains(const RECT& rect, POINT point) {
  return rect.left < point.x && point.x < rect.right && rect.top < point.y && point.y < rect.bottom;
}

// Unlike StrictlyContains, this takes the left and top edges in: with left 10 and right 34, x = 10
// counts here but not there, and x = 34 counts in neither.
bool Holds(const RECT& rect, POINT point) {
  return rect.left <= point.x && point.x < rect.right && rect.top <= point.y && point.y < rect.bottom;
}

std::optional<RECT> FindPlacedIcon(POINT point) {
  for (const shell::TrayIcon& icon : shell::TrayIcons()) {
    NOTIFYICONIDENTIFIER identifier;
    identifier.hWnd = icon.window;
    identifier.uID = icon.id;
    RECT rect{};
    if (Shell_NotifyIconGetRect(&identifier, &rect) == S_OK && Holds(rect, point)) {
      return rect;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<RECT> FindIconButtonRect(POINT point) {
  const HWND container = FindButtonContainer();
  if (container == nullptr) {
    // A container that is found has the last word: if no button matches, the placed icons are not
    // tried.
    return FindPlacedIcon(point);
  }
  const LRESULT buttons = SendMessageW(container, kToolbarButtonCount, 0, 0);
  for (LRESULT index = 0; index < buttons; ++index) {
    RECT rect{};
    if (SendMessageW(container, kToolbarItemRect, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) == 0) {
      continue;
    }
    // The rectangle is mapped as two corner points from client to screen coordinates, the ones the
    // point is given in.
    MapWindowPoints(container, nullptr, reinterpret_cast<POINT*>(&rect), 2);
    if (StrictlyContains(rect, point)) {
      return rect;
    }
  }
  return std::nullopt;
}
