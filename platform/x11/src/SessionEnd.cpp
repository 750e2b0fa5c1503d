/*
 * Gathers the thread's windows before sending anything, then asks them all and tells the joint
 * answer in a second pass.
 */
#include "SessionEnd.h"

#include <vector>

#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace x11 {
namespace {

BOOL Collect(HWND window, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

}  // namespace

bool EndSessionOf(DWORD uiThread) {
  std::vector<HWND> windows;
  EnumThreadWindows(uiThread, &Collect, reinterpret_cast<LPARAM>(&windows));
  bool agreed = true;
  for (HWND window : windows) {
    // After one refusal the rest are not asked; a window destroyed meanwhile does not count as
    // refusing.
    agreed = agreed && (!IsWindow(window) || SendMessageW(window, WM_QUERYENDSESSION, 0, 0) != FALSE);
  }
  for (HWND window : windows) {
    if (IsWindow(window)) {
      SendMessageW(window, WM_ENDSESSION, agreed ? TRUE : FALSE, 0);
    }
  }
  return agreed;
}

}  // namespace x11
