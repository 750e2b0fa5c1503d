/*
 * Reads and sets a window's normal rectangle together with its show state. The caller must fill in
 * the structure's length for both directions, or the call fails with ERROR_INVALID_PARAMETER.
 */
#include "win32/WindowPlacement.h"

#include <mutex>

#include "SharedState.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "win32/Window.h"

using namespace win32::detail;

namespace {

constexpr POINT kNoPosition{-1, -1};

bool ValidRecord(const WINDOWPLACEMENT* placement) {
  if (!placement || placement->length != sizeof(WINDOWPLACEMENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

}  // namespace

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement) {
  if (!ValidRecord(placement)) {
    return FALSE;
  }
  std::lock_guard guard(GetState().lock);
  auto record = FindWindowOrFail(window);
  if (!record) {
    return FALSE;
  }
  const bool minimized = record->style & WS_MINIMIZE;
  const bool maximized = record->style & WS_MAXIMIZE;
  placement->flags = 0;
  // Minimised is tested first, so it wins if both style bits are set.
  placement->showCmd = minimized ? SW_SHOWMINIMIZED : (maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  placement->ptMinPosition = kNoPosition;
  placement->ptMaxPosition = kNoPosition;
  // While minimised or maximised, the rectangle to return to is the remembered one, not the
  // current one.
  placement->rcNormalPosition = (minimized || maximized) ? record->restoredRect : record->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement) {
  if (!ValidRecord(placement)) {
    return FALSE;
  }
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const RECT& normal = placement->rcNormalPosition;
  if (IsIconic(window) || IsZoomed(window)) {
    // Back to normal first, so that the new rectangle is applied to a normal window.
    ShowWindow(window, SW_RESTORE);
  }
  SetWindowPos(window, nullptr, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  {
    std::lock_guard guard(GetState().lock);
    // Looked up again because the messages sent above may have destroyed the window.
    if (auto record = FindWindowRecord(window)) {
      record->restoredRect = normal;
    }
  }
  // Comes last, so that maximising or minimising remembers the rectangle just set as the one to
  // restore.
  ShowWindow(window, static_cast<int>(placement->showCmd));
  return TRUE;
}
