#include "notify/core/PurgeDeadTrayIcons.h"

#include <initializer_list>

#include "crt/WinTypes.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"

namespace {

constexpr int kGridStep = 5;

// The toolbar of icons inside the taskbar, found by class each inside the previous; null when one is missing.
HWND FindNotificationToolbar() {
  HWND window = nullptr;
  for (const char16_t* className : {u"Shell_TrayWnd", u"TrayNotifyWnd", u"SysPager", u"ToolbarWindow32"}) {
    window = FindWindowExW(window, nullptr, className, nullptr);
    if (window == nullptr) {
      return nullptr;
    }
  }
  return window;
}

}  // namespace

void PurgeDeadTrayIcons() {
  const HWND toolbar = FindNotificationToolbar();
  RECT client{};
  if (toolbar == nullptr || !GetClientRect(toolbar, &client)) {
    return;
  }
  for (int x = 0; x < client.right; x += kGridStep) {
    for (int y = 0; y < client.bottom; y += kGridStep) {
      PostMessageW(toolbar, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
  }
}
