#pragma once

// An engine thread's wait for the user's reaction to a blocking toaster. The toaster's callbacks share this
// state with the waiting handler; once the wait ends the handler disconnects it and closes its events, so a
// toaster closed later touches nothing. A request the popup rules drop while it is being sent ends the wait
// at once.

#include <memory>

#include "crt/Lock.h"
#include "crt/WinTypes.h"

class AlertTray;
class ZmPopupMessageParams;

class ToasterWait : public std::enable_shared_from_this<ToasterWait> {
 public:
  enum class Outcome { kClosed, kExclusion, kTimedOut };

  static std::shared_ptr<ToasterWait> Make();
  ~ToasterWait();
  ToasterWait(const ToasterWait&) = delete;
  ToasterWait& operator=(const ToasterWait&) = delete;

  // Gives the request a blocking toaster tied to this wait, sends it and waits at most `milliseconds`.
  Outcome ShowAndWait(AlertTray& tray, ZmPopupMessageParams& request, DWORD milliseconds);
  void SignalClosed();
  void SignalExclusion();

 private:
  ToasterWait();
  void Signal(HANDLE event);
  void Disconnect();

  crt::Mutex mutex_;
  HANDLE exclusion_;
  HANDLE closed_;
  // The events are closed once the wait is disconnected.
  bool connected_ ZM_GUARDED_BY(mutex_) = true;
};
