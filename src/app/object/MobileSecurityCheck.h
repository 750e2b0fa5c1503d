#pragma once

// The mobile-security offer's check on a thread of its own: it asks the UI extensions whether the offer may be
// made and shows the offer, or the remote-content page that stands in for it when the answer is no or does not
// come. While one runs, a second is not started, and the program's exit waits for it.

#include "crt/Lock.h"
#include "crt/ThreadSafety.h"
#include "crt/WinTypes.h"
#include "win32/UniqueHandle.h"

class AppNotifications;
class CSystemTray;
class CUiExtensionEventsPoller;
class ZmAppContext;

class MobileSecurityCheck {
 public:
  // The offer is shown through `notifications`; the tray window shows the progress dialog and runs the command of
  // the page that stands in for the offer.
  MobileSecurityCheck(ZmAppContext& context, CUiExtensionEventsPoller& extensions, CSystemTray& tray,
                      AppNotifications& notifications, crt::Mutex& appLock)
      : context_(context), extensions_(extensions), tray_(tray), notifications_(notifications), appLock_(appLock) {}
  MobileSecurityCheck(const MobileSecurityCheck&) = delete;
  MobileSecurityCheck& operator=(const MobileSecurityCheck&) = delete;

  // Starts the check's thread unless one runs.
  void Start();
  bool Running();
  // The thread's body: 0 once the offer is shown, else why not; the next may start as it ends.
  DWORD Run();
  // At exit: at most 5000 ms.
  void WaitForExit();

 private:
  static DWORD InstallMobileSecurityThread(void* check);
  // The extensions' answer, the progress dialog while it is awaited and the offer; 0 when the offer is shown.
  DWORD Check();
  void End();

  ZmAppContext& context_;
  CUiExtensionEventsPoller& extensions_;
  CSystemTray& tray_;
  AppNotifications& notifications_;
  crt::Mutex& appLock_;
  // Set by Start, cleared by the thread as it ends.
  win32::UniqueHandle thread_ ZM_GUARDED_BY(appLock_);
};
