#include "win32/Desktop.h"

#include <mutex>

#include "crt/LastError.h"
#include "win32/Window.h"
#include "win32/Win32Errors.h"

namespace {

std::mutex g_cursorLock;
POINT g_cursor;

}  // namespace

COLORREF GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT:
      return RGB(0, 120, 215);
    case COLOR_BTNFACE:
      return RGB(240, 240, 240);
    case COLOR_BTNSHADOW:
      return RGB(160, 160, 160);
    case COLOR_GRAYTEXT:
      return RGB(109, 109, 109);
    case COLOR_HOTLIGHT:
      return RGB(0, 102, 204);
    default:
      return RGB(0, 0, 0);
  }
}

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
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL AllowSetForegroundWindow(DWORD) { return TRUE; }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
  if (!request || (!(request->dwFlags & TME_CANCEL) && !IsWindow(request->hwndTrack))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}
