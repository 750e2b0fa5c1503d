#pragma once

// The mobile-security offer's check on a thread of its own: it asks the UI extensions whether the offer may be
// made and shows the offer, or the remote-content page that stands in for it when the answer is no or does not
// come. While one runs, a second is not started, and the program's exit waits for it.

#include "crt/Lock.h"
#include "crt/ThreadSafety.h"
#include "crt/WinTypes.h"
#include "suite/common/DepOs.h"
#include "win32/UniqueHandle.h"

class Zm5_App;
class ZmAppContext;
class ZmAppServices;

class MobileSecurityCheck {
 public:
  MobileSecurityCheck(Zm5_App& app, crt::Mutex& appLock);
  MobileSecurityCheck(const MobileSecurityCheck&) = delete;
  MobileSecurityCheck& operator=(const MobileSecurityCheck&) = delete;

  // Starts `thread` unless one runs.
  void Start(DEP_THREAD_START thread);
  bool Running();
  // The thread's body: 0 once the offer is shown, else why not; the next may start as it ends.
  DWORD Run();
  // At exit: at most 5000 ms.
  void WaitForExit();

 private:
  // The extensions' answer, the progress dialog while it is awaited and the offer; 0 when the offer is shown.
  DWORD Check();
  void End();

  Zm5_App& app_;
  ZmAppContext& context_;
  ZmAppServices& services_;
  crt::Mutex& appLock_;
  // Set by Start, cleared by the thread as it ends.
  win32::UniqueHandle thread_ ZM_GUARDED_BY(appLock_);
};
