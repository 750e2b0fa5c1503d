#include "settings/fileinfo/CManageInfoRequest.h"

#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"

bool CManageInfoRequest::Start(const CString& argument, HWND replyWindow, LPTHREAD_START_ROUTINE worker,
                               DWORD notificationCode) {
  // The lock is held until the thread's id is kept, so a worker that ends at once is still the latest one.
  crt::MutexLock hold(lock_);
  notificationCode_ = notificationCode;
  argument_ = argument;
  replyWindow_ = replyWindow;
  // Counted before the thread runs, so its completion never counts below zero.
  ++runningWorkers_;
  DWORD threadId = 0;
  HANDLE thread = CreateThread(nullptr, 0, worker, this, 0, &threadId);
  if (thread == nullptr) {
    --runningWorkers_;
    workerThreadId_ = 0;
    return false;
  }
  workerThreadId_ = threadId;
  CloseHandle(thread);
  return true;
}

void CManageInfoRequest::Release() {
  bool deleteNow = false;
  {
    crt::MutexLock hold(lock_);
    releaseRequested_ = true;
    replyWindow_ = nullptr;
    deleteNow = runningWorkers_ == 0;
  }
  if (deleteNow) {
    delete this;
  }
}

CString CManageInfoRequest::Argument() {
  crt::MutexLock hold(lock_);
  return argument_;
}

void CManageInfoRequest::Complete(DWORD threadId, const void* result) {
  bool deleteNow = false;
  {
    crt::MutexLock hold(lock_);
    if (threadId == workerThreadId_ && replyWindow_ != nullptr && IsWindow(replyWindow_)) {
      StoreResult(result);
      PostMessageW(replyWindow_, WM_APP, notificationCode_, 0);
    }
    deleteNow = --runningWorkers_ == 0 && releaseRequested_;
  }
  if (deleteNow) {
    delete this;
  }
}
