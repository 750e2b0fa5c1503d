/*
 * Answers taskbar and notification-state queries from values held in this process. A ScopedTaskbar
 * creates a window over the strip the work area leaves free and puts its handle in g_taskbar;
 * while the handle is there, SHAppBarMessage reports that window, with edge and rectangle worked
 * out anew from the current display. SHQueryUserNotificationState returns what the setters last
 * stored, and a stored failure takes precedence over the state.
 */
#include "shell/Taskbar.h"

#include <atomic>

#include "modules/SystemModules.h"
#include "win32/Display.h"
#include "win32/Window.h"

namespace {

constexpr const char16_t* kTaskbarClass = u"Shell_TrayWnd";

std::atomic<HWND> g_taskbar{nullptr};
std::atomic<int> g_notificationState{QUNS_ACCEPTS_NOTIFICATIONS};
std::atomic<HRESULT> g_notificationFailure{S_OK};

// The program looks the function up in "shell32.dll" by name.
[[maybe_unused]] const bool g_exported = [] {
  modules::RegisterSystemExport(u"shell32.dll", "SHQueryUserNotificationState",
                                reinterpret_cast<FARPROC>(&SHQueryUserNotificationState));
  return true;
}();

// The edge between the work area and the screen's border, bottom when the work area fills the screen.
void TaskbarPlace(UINT& edge, RECT& rect) {
  const win32::Display display = win32::CurrentDisplay();
  const RECT& work = display.workArea;
  const LONG width = display.screenWidth;
  const LONG height = display.screenHeight;
  // The first gap wins, in the order top, left, right. On a 1920 by 1080 screen, a work area from
  // 0,0 to 1920,1040 has none of these and gives the bottom strip 0,1040 to 1920,1080.
  if (work.top > 0) {
    edge = ABE_TOP, rect = RECT{0, 0, width, work.top};
  } else if (work.left > 0) {
    edge = ABE_LEFT, rect = RECT{0, 0, work.left, height};
  } else if (work.right < width) {
    edge = ABE_RIGHT, rect = RECT{work.right, 0, width, height};
  } else {
    edge = ABE_BOTTOM, rect = RECT{0, work.bottom, width, height};
  }
}

void RegisterTaskbarClass() {
  WNDCLASSEXW windowClass;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.lpszClassName = kTaskbarClass;
  RegisterClassExW(&windowClass);
}

}  // namespace

UINT_PTR SHAppBarMessage(DWORD message, PAPPBARDATA data) {
  // Answered before data and the taskbar are looked at, so it needs neither.
  if (message == ABM_GETSTATE) {
    return ABS_ALWAYSONTOP;
  }
  HWND taskbar = g_taskbar.load();
  if (message != ABM_GETTASKBARPOS || !data || !taskbar) {
    return 0;
  }
  data->hWnd = taskbar;
  TaskbarPlace(data->uEdge, data->rc);
  return 1;
}

HRESULT SHQueryUserNotificationState(QUERY_USER_NOTIFICATION_STATE* state) {
  const HRESULT failure = g_notificationFailure.load();
  if (FAILED(failure)) {
    return failure;
  }
  if (!state) {
    return E_INVALIDARG;
  }
  *state = static_cast<QUERY_USER_NOTIFICATION_STATE>(g_notificationState.load());
  return S_OK;
}

namespace shell {

ScopedTaskbar::ScopedTaskbar() {
  RegisterTaskbarClass();
  UINT edge = ABE_BOTTOM;
  RECT rect;
  TaskbarPlace(edge, rect);
  window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kTaskbarClass, u"", WS_POPUP, rect.left, rect.top, rect.right - rect.left,
                            rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
  g_taskbar.store(window_);
}

ScopedTaskbar::~ScopedTaskbar() {
  // Withdrawn before the window goes, so that later position queries answer 0 instead of naming a
  // destroyed window.
  g_taskbar.store(nullptr);
  DestroyWindow(window_);
}

void SetUserNotificationState(QUERY_USER_NOTIFICATION_STATE state) {
  // An earlier failure would otherwise keep hiding the new state.
  g_notificationFailure.store(S_OK);
  g_notificationState.store(state);
}

void SetUserNotificationStateFailure(HRESULT failure) { g_notificationFailure.store(failure); }

}  // namespace shell
