#pragma once

// The notification area's button of an icon, found the way the shell lays its icons out: the taskbar
// "Shell_TrayWnd", its notification area "TrayNotifyWnd", and that area's toolbar "ToolbarWindow32" (the area
// itself when it has no toolbar) holding one button per icon. Where there is no such container (another shell,
// or a desktop's tray on Linux) the shell's own icon-rectangle query answers for the icons it knows; callers
// keep the point the shell reported when neither finds one.

#include <optional>

#include "crt/WinTypes.h"

// The toolbar's questions: how many buttons it holds, and a button's rectangle in its client coordinates
// (wParam the button's index, lParam the RECT to fill; nonzero when filled).
inline constexpr UINT kToolbarButtonCount = 0x418;
inline constexpr UINT kToolbarItemRect = 0x41D;

// The screen rectangle of the first button that strictly contains the point (its edges do not count); without
// the shell's buttons, that of the first icon whose rectangle holds the point (the pointer entering the icon
// stands on its left or top edge).
std::optional<RECT> FindIconButtonRect(POINT point);
