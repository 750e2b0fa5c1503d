#pragma once

// The request of the hit in progress, which the logger list's owner closes from its own thread when it stops:
// the send then ends at once instead of at its time-outs. Whoever closes the handle first owns the close, so
// it is closed exactly once; once interrupted, no further request is held and so none is sent.

#include "crt/Lock.h"
#include "suite/http/WinHttp.h"

class HitInterruption {
 public:
  // False when already interrupted: the caller closes the request itself and sends nothing.
  bool Hold(HINTERNET request);
  // True when the caller still owns the request and closes it.
  bool Release();
  void Interrupt();

 private:
  crt::Mutex lock_;
  HINTERNET request_ ZM_GUARDED_BY(lock_) = nullptr;
  bool interrupted_ ZM_GUARDED_BY(lock_) = false;
};
