/*
 * Climbs from the given window through GetParent until it meets the active window or runs out of
 * parents.
 */
#include "pages/shields/WindowActivity.h"

#include "win32/GuiThreadInfo.h"
#include "win32/Window.h"

bool IsOwnWindowActive(HWND window) {
  GUITHREADINFO info;
  if (window == nullptr || !GetGUIThreadInfo(0, &info) || info.hwndActive == nullptr) {
    return false;
  }
  for (HWND step = window; step != nullptr; step = GetParent(step)) {
    if (step == info.hwndActive) {
      return true;
    }
  }
  return false;
}
