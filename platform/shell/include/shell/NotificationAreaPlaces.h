#pragma once

// Where the desktop shows the notification area's icons, and whether it has a notification area at all: the
// desktop that shows them (the X11 backend's tray) tells, and the shell's icon-rectangle query answers.

#include <optional>

#include "crt/WinTypes.h"

struct NOTIFYICONIDENTIFIER {
  DWORD cbSize = sizeof(NOTIFYICONIDENTIFIER);
  HWND hWnd = nullptr;
  UINT uID = 0;
  GUID guidItem{};
};

// The icon's rectangle on the screen; E_FAIL when the desktop does not show it (no tray, not placed yet, hidden,
// or no such icon).
HRESULT Shell_NotifyIconGetRect(const NOTIFYICONIDENTIFIER* identifier, RECT* iconLocation);

namespace shell {

// Where the desktop shows the icon, in screen coordinates; std::nullopt when it shows it nowhere. The place goes
// with the icon.
void SetTrayIconPlace(HWND window, UINT id, std::optional<RECT> place);
// Whether the desktop has a notification area to show the icons in; it has one unless it says otherwise. A
// window that hides itself to the icon could not be brought back without one.
void SetNotificationAreaPresent(bool present);
bool NotificationAreaPresent();

}  // namespace shell
