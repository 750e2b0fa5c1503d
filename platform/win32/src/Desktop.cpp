/*
 * Keeps the cursor position as one point behind a mutex, so GetCursorPos gives back what
 * SetCursorPos stored last, and grants message filter and foreground requests without recording
 * them.
 */
#include "win32/Desktop.h"

#include <mutex>

#include "crt/LastError.h"
#include "win32/Win32Errors.h"
#include "win32/Window.h"

namespace {

std::mutex g_cursorLock;
POINT g_cursor;

}  // namespace

BOOL GetCursorPos(POINT* point) {
  if (!point) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard guard(g_cursorLock);
  *point = g_cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  std::lock_guard guard(g_cursorLock);
  g_cursor = POINT{x, y};
  return TRUE;
}

BOOL ChangeWindowMessageFilter(UINT, DWORD) { return TRUE; }

BOOL ChangeWindowMessageFilterEx(HWND window, UINT, DWORD, CHANGEFILTERSTRUCT*) {
  // Only the window is checked; the message and the action have no effect.
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL AllowSetForegroundWindow(DWORD) { return TRUE; }
