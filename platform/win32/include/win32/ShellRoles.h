#pragma once

// The roles a shell takes on a desktop, and the shell-hook notices it then receives. The functions are exported by
// the stand-in's "user32.dll" (modules/SystemModules) for a program that looks them up by name. A window registered
// with RegisterShellHookWindow receives the registered message "SHELLHOOK" about the top-level windows of its
// desktop that have no owner and are not tool windows: posted for codes 1 (shown the first time), 2 (destroyed),
// 4 (activated; 0x8004 when it covers the whole screen) and 6 (title changed), with the window as lParam; sent for
// code 5 (minimized or restored), with the address of a SHELLHOOKINFO.

#include "crt/WinTypes.h"

inline constexpr WPARAM HSHELL_WINDOWCREATED = 1;
inline constexpr WPARAM HSHELL_WINDOWDESTROYED = 2;
inline constexpr WPARAM HSHELL_WINDOWACTIVATED = 4;
inline constexpr WPARAM HSHELL_GETMINRECT = 5;
inline constexpr WPARAM HSHELL_REDRAW = 6;
inline constexpr WPARAM HSHELL_HIGHBIT = 0x8000;
inline constexpr WPARAM HSHELL_RUDEAPPACTIVATED = HSHELL_WINDOWACTIVATED | HSHELL_HIGHBIT;

// What code 5 points to: the window, and the rectangle a taskbar may fill in for the animation.
struct SHELLHOOKINFO {
  HWND hwnd = nullptr;
  RECT rc{};
};

BOOL RegisterShellHookWindow(HWND window);
BOOL DeregisterShellHookWindow(HWND window);
BOOL SetTaskmanWindow(HWND window);
BOOL SetShellWindow(HWND window);
// Null until a shell window is set or after it went.
HWND GetShellWindow();
HWND GetTaskmanWindow();

namespace win32::detail {

// Called by the window functions, without the state lock, as a window changes in a way a shell hears about.
void NoteShellWindowShown(HWND window);
void NoteShellWindowDestroyed(HWND window);
void NoteShellWindowActivated(HWND window);
void NoteShellWindowMinimizedOrRestored(HWND window);
void NoteShellWindowRetitled(HWND window);

}  // namespace win32::detail
