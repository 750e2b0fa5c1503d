#pragma once

// A lookup about a file that takes long (its signature, its version resource) run on a worker thread of its own,
// whose answer reaches the owner's window only as a posted WM_APP with the request's notification code. The
// owner may start it again at any time; only the latest worker's answer is delivered. When the owner lets go of
// it (Release), no answer reaches the window any more and whoever ends last, the owner or the last running
// worker, deletes it.

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "mfc/CString.h"
#include "win32/Thread.h"

class CManageInfoRequest {
 public:
  CManageInfoRequest() = default;
  virtual ~CManageInfoRequest() = default;
  CManageInfoRequest(const CManageInfoRequest&) = delete;
  CManageInfoRequest& operator=(const CManageInfoRequest&) = delete;

  // Runs `worker` with this request on a new thread; false, and no answer will come, when no thread could be
  // made. The worker reads the argument (Argument) and ends with Complete.
  bool Start(const CString& argument, HWND replyWindow, LPTHREAD_START_ROUTINE worker, DWORD notificationCode);
  // The owner's last call: the request must not be used after it.
  void Release();

  // For the workers. The argument as it was when the worker was started or since.
  CString Argument();
  // Delivers the result of the worker of that thread when it is the latest and the window is still there,
  // then counts the worker out; the request may be gone when this returns.
  void Complete(DWORD threadId, const void* result);

 protected:
  // Keeps the worker's result (its kind's record, or null).
  virtual void StoreResult(const void* result) ZM_REQUIRES(lock_) = 0;
  // Guards the kind's result too.
  crt::Mutex& Lock() ZM_RETURN_CAPABILITY(lock_) { return lock_; }

 private:
  crt::Mutex lock_;
  CString argument_ ZM_GUARDED_BY(lock_);
  HWND replyWindow_ ZM_GUARDED_BY(lock_) = nullptr;
  DWORD workerThreadId_ ZM_GUARDED_BY(lock_) = 0;
  bool releaseRequested_ ZM_GUARDED_BY(lock_) = false;
  LONG runningWorkers_ ZM_GUARDED_BY(lock_) = 0;
  DWORD notificationCode_ ZM_GUARDED_BY(lock_) = 4;
};
