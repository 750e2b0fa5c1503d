#pragma once

// The shell of the secure desktop, since Explorer does not run there: the desktop window "Progman" under every
// other window, the tray window "Shell_TrayWnd" (with "TrayNotifyWnd") that answers app-bar and notification-icon
// requests, the shell-hook registration that turns top-level window events into pipe messages for the desktop's
// taskbar, and the shell service objects the machine registers. The windows live on the shell thread, from its
// start until it ends; the registration runs once on another thread of the desktop.

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "com/ComPtr.h"
#include "com/OleCommandTarget.h"
#include "crt/WinTypes.h"
#include "sandbox/securedesktop/ShellAppBars.h"
#include "sandbox/securedesktop/tray/SecureDesktopPipeMessage.h"
#include "win32/Messages.h"
#include "win32/Window.h"

namespace sandbox {

inline constexpr const char16_t* kDesktopWindowClass = u"Progman";
inline constexpr const char16_t* kTrayWindowClass = u"Shell_TrayWnd";
inline constexpr const char16_t* kTrayNotifyWindowClass = u"TrayNotifyWnd";
inline constexpr const char16_t* kShellServiceObjectsKey =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\ShellServiceObjectDelayLoad";

class ShellEmulation {
 public:
  using PipeWriter = std::function<void(const notify::PipeMessage&)>;

  // Looks the shell roles of "user32.dll" up by name; a missing one is left out.
  explicit ShellEmulation(PipeWriter writePipeMessage);
  ShellEmulation(const ShellEmulation&) = delete;
  ShellEmulation& operator=(const ShellEmulation&) = delete;

  // The shell thread's body on the secure desktop: makes the windows, tells the desktop's programs the taskbar is
  // there, starts the service objects, sets `ready` and serves the thread's queue until WM_QUIT (0). The error of a
  // class or window that could not be made, before `ready` is set. The windows and classes go when it returns.
  DWORD RunShellThread(HANDLE ready);
  // On a thread of the secure desktop: hides minimized windows for the session, and makes the desktop window the
  // shell, task manager and shell-hook window. Always 0.
  DWORD RegisterShellHooks();
  // Creates, opens and keeps the command targets of the classes listed under kShellServiceObjectsKey.
  void LoadShellServiceObjects();

  HWND DesktopWindow() const { return desktopWindow_.load(); }
  HWND TrayWindow() const { return trayWindow_.load(); }
  // 0 until the registration ran.
  UINT ShellHookMessage() const { return shellHookMessage_.load(); }

 private:
  using ShellRole = BOOL (*)(HWND);

  static LRESULT ProgmanWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT TrayWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  DWORD MakeWindows();
  bool RegisterShellClass(const char16_t* name, WNDPROC procedure, UINT style, HICON icon, HBRUSH background);
  void DestroyWindows();
  void ForwardShellHook(WPARAM code, LPARAM value) const;
  LRESULT OnCopyData(const COPYDATASTRUCT& data);
  void Serve();

  PipeWriter writePipeMessage_;
  ShellRole registerShellHookWindow_ = nullptr;
  ShellRole setTaskmanWindow_ = nullptr;
  ShellRole setShellWindow_ = nullptr;
  std::atomic<HWND> desktopWindow_{nullptr};
  std::atomic<HWND> trayWindow_{nullptr};
  HWND trayNotifyWindow_ = nullptr;
  std::atomic<UINT> shellHookMessage_{0};
  std::unique_ptr<ShellAppBars> appBars_;
  std::vector<const char16_t*> registeredClasses_;
  std::vector<com::ComPtr<IOleCommandTarget>> serviceObjects_;
};

}  // namespace sandbox
