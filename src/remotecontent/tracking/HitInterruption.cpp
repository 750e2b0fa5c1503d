#include "remotecontent/tracking/HitInterruption.h"

bool HitInterruption::Hold(HINTERNET request) {
  const std::scoped_lock hold(lock_);
  if (interrupted_) {
    return false;
  }
  request_ = request;
  return true;
}

bool HitInterruption::Release() {
  const std::scoped_lock hold(lock_);
  const bool owned = request_ != nullptr;
  request_ = nullptr;
  return owned;
}

void HitInterruption::Interrupt() {
  const std::scoped_lock hold(lock_);
  interrupted_ = true;
  if (request_ != nullptr) {
    WinHttpCloseHandle(request_);
    request_ = nullptr;
  }
}
