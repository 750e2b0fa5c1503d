#pragma once

// The notification area's button of an icon, found the way the shell lays its icons out: the taskbar
// "Shell_TrayWnd", its notification area "TrayNotifyWnd", and that area's toolbar "ToolbarWindow32" (the area
// itself when it has no toolbar) holding one button per icon. The stand-in taskbar has no such container, so
// there callers keep the point the shell reported.

#include <optional>

#include "crt/WinTypes.h"

// The toolbar's questions: how many buttons it holds, and a button's rectangle in its client coordinates
// (wParam the button's index, lParam the RECT to fill; nonzero when filled).
inline constexpr UINT kToolbarButtonCount = 0x418;
inline constexpr UINT kToolbarItemRect = 0x41D;

// The screen rectangle of the first button that strictly contains the point (its edges do not count).
std::optional<RECT> FindIconButtonRect(POINT point);
