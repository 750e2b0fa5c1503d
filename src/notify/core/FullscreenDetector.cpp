/*
 * Asks the shell whether the user is busy and, when the shell gives no answer, looks for a window
 * covering its monitor. System functions are looked up at run time, once each under a once flag,
 * and a missing one leads to a simpler fallback. The last window found is kept and tried first, so
 * a full walk over the top-level windows is needed only when it no longer qualifies.
 */
#include "notify/core/FullscreenDetector.h"

#include <string_view>
#include <utility>

#include "crt/CaseFold.h"
#include "modules/Modules.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr LONG kCaptionAndSizingBorder = 0x00C40000;

bool IsBusyState(QUERY_USER_NOTIFICATION_STATE state) {
  return state == QUNS_BUSY || state == QUNS_RUNNING_D3D_FULL_SCREEN || state == QUNS_PRESENTATION_MODE;
}

RECT RectToCheck(HWND window) {
  RECT rect{};
  // Both the caption and the sizing border must be present. A maximized framed window reaches past
  // the monitor's edges, so its client area is measured; its outer rectangle would pass as full
  // screen.
  if ((GetWindowLongW(window, GWL_STYLE) & kCaptionAndSizingBorder) == kCaptionAndSizingBorder) {
    GetClientRect(window, &rect);
    POINT topLeft{rect.left, rect.top};
    POINT bottomRight{rect.right, rect.bottom};
    ClientToScreen(window, &topLeft);
    ClientToScreen(window, &bottomRight);
    return RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  }
  GetWindowRect(window, &rect);
  return rect;
}

// On a monitor of 0,0 to 1920,1080 a window of -8,-8 to 1928,1088 covers it, while one ending at
// 1040 does not.
bool Covers(const RECT& rect, const RECT& monitor) {
  return rect.left <= monitor.left && rect.top <= monitor.top && rect.right >= monitor.right &&
         rect.bottom >= monitor.bottom;
}

// The state of one EnumWindows walk.
struct WindowSearch {
  FullscreenDetector* detector;
  HWND found;
};

}  // namespace

bool FullscreenDetector::IsPresentationOrFullscreen() {
  std::call_once(resolvedShellQuery_, [this] { ResolveShellQuery(); });
  QUERY_USER_NOTIFICATION_STATE state = QUNS_NOT_PRESENT;
  // A successful answer is final: a state that is not busy returns false without a window search.
  if (shellQuery_ != nullptr && shellQuery_(&state) >= 0) {
    return IsBusyState(state);
  }
  return FindFullscreenWindow() != nullptr;
}

void FullscreenDetector::ResolveShellQuery() {
  HMODULE shell = GetModuleHandleW(u"shell32.dll");
  const bool loadedHere = shell == nullptr;
  if (loadedHere) {
    shell = LoadLibraryW(u"shell32.dll");
  }
  if (shell == nullptr) {
    return;
  }
  shellQuery_ = reinterpret_cast<ShellQuery>(GetProcAddress(shell, "SHQueryUserNotificationState"));
  // A library loaded here is released only when the function is missing; otherwise it stays
  // loaded, because shellQuery_ points into it.
  if (shellQuery_ == nullptr && loadedHere) {
    FreeLibrary(shell);
  }
}

void FullscreenDetector::ResolveMonitorApi() {
  desktopWindow_ = GetDesktopWindow();
  HMODULE user = GetModuleHandleW(u"USER32.DLL");
  if (user == nullptr) {
    return;
  }
  auto monitorFromWindow = reinterpret_cast<MonitorFromWindowFunction>(GetProcAddress(user, "MonitorFromWindow"));
  auto getMonitorInfo = reinterpret_cast<GetMonitorInfoFunction>(GetProcAddress(user, "GetMonitorInfoW"));
  // Taken as a pair or not at all. Without them every window is measured against the primary
  // screen's size.
  if (monitorFromWindow != nullptr && getMonitorInfo != nullptr) {
    monitorFromWindow_ = monitorFromWindow;
    getMonitorInfo_ = getMonitorInfo;
  }
}

HWND FullscreenDetector::FindFullscreenWindow() {
  std::call_once(monitorApiReady_, [this] { ResolveMonitorApi(); });
  HWND last = lastFullscreenWindow_;
  // The window may have been destroyed, resized or left in the background since the last call, so
  // the whole test is repeated.
  if (last != nullptr && IsWindow(last) && IsFullscreenWindow(MonitorOf(last), last)) {
    return last;
  }
  WindowSearch search{this, nullptr};
  EnumWindows(&FullscreenDetector::CheckTopLevelWindow, reinterpret_cast<LPARAM>(&search));
  // Also stores null, which forgets a window that no longer qualifies.
  lastFullscreenWindow_ = search.found;
  return search.found;
}

BOOL FullscreenDetector::CheckTopLevelWindow(HWND window, LPARAM found) {
  auto* search = reinterpret_cast<WindowSearch*>(found);
  if (search->detector->IsFullscreenWindow(search->detector->MonitorOf(window), window)) {
    search->found = window;
    // FALSE ends the walk at the first match.
    return FALSE;
  }
  return TRUE;
}

HMONITOR FullscreenDetector::MonitorOf(HWND window) const {
  return monitorFromWindow_ != nullptr ? monitorFromWindow_(window, MONITOR_DEFAULTTONEAREST) : nullptr;
}

bool FullscreenDetector::IsFullscreenWindow(HMONITOR monitor, HWND window) const {
  return window != desktopWindow_ && Covers(RectToCheck(window), GetMonitorRect(monitor)) &&
         IsInForegroundFamily(window) && !IsDesktopShellWindow(window);
}

RECT FullscreenDetector::GetMonitorRect(HMONITOR monitor) const {
  MONITORINFO info;
  if (getMonitorInfo_ != nullptr && monitor != nullptr && getMonitorInfo_(monitor, &info)) {
    return info.rcMonitor;
  }
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

bool FullscreenDetector::IsInForegroundFamily(HWND window) {
  HWND foreground = GetForegroundWindow();
  if (foreground == nullptr) {
    return false;
  }
  // The thread ids are compared, not the processes: a window on another thread of the same program
  // has to pass the ancestor walk below.
  if (GetWindowThreadProcessId(window, nullptr) == GetWindowThreadProcessId(foreground, nullptr)) {
    return true;
  }
  for (HWND ancestor = foreground; ancestor != nullptr; ancestor = GetParent(ancestor)) {
    if (ancestor == window) {
      return true;
    }
  }
  return false;
}

bool FullscreenDetector::IsDesktopShellWindow(HWND window) {
  // If the class name can't be read, the buffer stays empty and matches none of the shell's
  // classes.
  char16_t name[64] = {};
  GetClassNameW(window, name, 64);
  for (std::u16string_view shellClass : {u"Progman", u"WorkerW", u"SysListView32"}) {
    if (crt::CompareIgnoreAsciiCase(name, shellClass) == 0) {
      return true;
    }
  }
  return false;
}

bool IsPresentationOrFullscreen() {
  static FullscreenDetector detector;
  return detector.IsPresentationOrFullscreen();
}
