#pragma once

// System-wide hot keys: a combination belongs to one registration at a time; pressing it posts WM_HOTKEY
// to the window that registered it (or to its thread when registered without a window).

#include "crt/WinTypes.h"

inline constexpr UINT MOD_ALT = 0x0001;
inline constexpr UINT MOD_CONTROL = 0x0002;
inline constexpr UINT MOD_SHIFT = 0x0004;
inline constexpr UINT MOD_WIN = 0x0008;
inline constexpr UINT MOD_NOREPEAT = 0x4000;

// A combination already registered, or the window's id already in use, fails with 1409.
BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey);
// Fails with 1419 when the window has no hot key of that id.
BOOL UnregisterHotKey(HWND window, int id);

namespace win32 {

// The user presses a combination: true when a registration took it (and WM_HOTKEY was posted).
bool PressHotKey(UINT modifiers, UINT virtualKey);

}  // namespace win32
