/*
 * Passes a request handle between the sending and the stopping thread; under one lock, whichever
 * clears request_ first has to close it.
 */
#include "remotecontent/tracking/HitInterruption.h"

bool HitInterruption::Hold(HINTERNET request) {
  const crt::MutexLock hold(lock_);
  if (interrupted_) {
    return false;
  }
  request_ = request;
  return true;
}

bool HitInterruption::Release() {
  const crt::MutexLock hold(lock_);
  // Null here means that Interrupt closed the handle while the request was being sent.
  const bool owned = request_ != nullptr;
  request_ = nullptr;
  return owned;
}

void HitInterruption::Interrupt() {
  const crt::MutexLock hold(lock_);
  interrupted_ = true;
  if (request_ != nullptr) {
    WinHttpCloseHandle(request_);
    request_ = nullptr;
  }
}
