#pragma once

// The taskbar: a hidden "Shell_TrayWnd" window with no children, on the screen edge the work area leaves
// free, which SHAppBarMessage reports; and the user's notification state, which tests set.

#include "crt/WinTypes.h"

struct APPBARDATA {
  DWORD cbSize = sizeof(APPBARDATA);
  HWND hWnd = nullptr;
  UINT uCallbackMessage = 0;
  UINT uEdge = 0;
  RECT rc{};
  LPARAM lParam = 0;
};
using PAPPBARDATA = APPBARDATA*;

inline constexpr DWORD ABM_GETSTATE = 0x00000004;
inline constexpr DWORD ABM_GETTASKBARPOS = 0x00000005;
inline constexpr UINT ABE_LEFT = 0;
inline constexpr UINT ABE_TOP = 1;
inline constexpr UINT ABE_RIGHT = 2;
inline constexpr UINT ABE_BOTTOM = 3;
inline constexpr UINT_PTR ABS_ALWAYSONTOP = 0x0000002;

enum QUERY_USER_NOTIFICATION_STATE {
  QUNS_NOT_PRESENT = 1,
  QUNS_BUSY = 2,
  QUNS_RUNNING_D3D_FULL_SCREEN = 3,
  QUNS_PRESENTATION_MODE = 4,
  QUNS_ACCEPTS_NOTIFICATIONS = 5,
  QUNS_QUIET_TIME = 6,
  QUNS_APP = 7
};

// ABM_GETTASKBARPOS answers 0 while there is no taskbar window; ABM_GETSTATE "always on top".
UINT_PTR SHAppBarMessage(DWORD message, PAPPBARDATA data);
// Answers the state set (QUNS_ACCEPTS_NOTIFICATIONS unless a test set another) or the failure set.
HRESULT SHQueryUserNotificationState(QUERY_USER_NOTIFICATION_STATE* state);

namespace shell {

// The taskbar window, made on the calling thread for the object's lifetime.
class ScopedTaskbar {
 public:
  ScopedTaskbar();
  ~ScopedTaskbar();
  ScopedTaskbar(const ScopedTaskbar&) = delete;
  ScopedTaskbar& operator=(const ScopedTaskbar&) = delete;

  HWND Window() const { return window_; }

 private:
  HWND window_ = nullptr;
};

// A failure (a failing HRESULT) makes SHQueryUserNotificationState fail with it.
void SetUserNotificationState(QUERY_USER_NOTIFICATION_STATE state);
void SetUserNotificationStateFailure(HRESULT failure);

}  // namespace shell
