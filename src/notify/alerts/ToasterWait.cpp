#include "notify/alerts/ToasterWait.h"

#include "crt/Lock.h"
#include "notify/alerts/AlertTray.h"
#include "notify/alerts/ZmBlockingToasterPopup.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

namespace {

// The popup rules tell a dropped request while its send is still under way. Copies of the request outlive the
// wait (the last-shown copy keeps its handler), so the handler they point at lives as long as the process and
// passes a drop on only to the wait whose send is in progress.
class DropRelay final : public ZmPopupEventHandler {
 public:
  static DropRelay& Instance() {
    static DropRelay relay;
    return relay;
  }

  // Serialises the sends of blocking toasters, so a drop is told to the right wait.
  crt::Mutex& SendLock() ZM_RETURN_CAPABILITY(sendLock_) { return sendLock_; }
  void SetSending(ToasterWait* wait) {
    crt::MutexLock guard(mutex_);
    sending_ = wait;
  }
  void OnClosed(int) override {
    crt::MutexLock guard(mutex_);
    if (sending_ != nullptr) {
      sending_->SignalClosed();
    }
  }

 private:
  crt::Mutex sendLock_;
  crt::Mutex mutex_;
  ToasterWait* sending_ ZM_GUARDED_BY(mutex_) = nullptr;
};

}  // namespace

std::shared_ptr<ToasterWait> ToasterWait::Make() { return std::shared_ptr<ToasterWait>(new ToasterWait()); }

ToasterWait::ToasterWait()
    : exclusion_(CreateEventW(nullptr, FALSE, FALSE, nullptr)), closed_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

ToasterWait::~ToasterWait() { Disconnect(); }

ToasterWait::Outcome ToasterWait::ShowAndWait(AlertTray& tray, ZmPopupMessageParams& request, DWORD milliseconds) {
  const std::weak_ptr<ToasterWait> self = weak_from_this();
  const auto closed = [self] {
    if (const auto wait = self.lock()) {
      wait->SignalClosed();
    }
  };
  const auto exclusion = [self] {
    if (const auto wait = self.lock()) {
      wait->SignalExclusion();
    }
  };
  request.SetFactory(MakeBlockingToasterFactory(closed, exclusion));
  request.eventHandler = &DropRelay::Instance();
  {
    crt::MutexLock sending(DropRelay::Instance().SendLock());
    DropRelay::Instance().SetSending(this);
    tray.ShowToaster(request);
    DropRelay::Instance().SetSending(nullptr);
  }
  const HANDLE events[] = {exclusion_, closed_};
  const DWORD result = WaitForMultipleObjects(2, events, FALSE, milliseconds);
  Disconnect();
  if (result == WAIT_OBJECT_0) {
    return Outcome::kExclusion;
  }
  return result == WAIT_OBJECT_0 + 1 ? Outcome::kClosed : Outcome::kTimedOut;
}

void ToasterWait::SignalClosed() { Signal(closed_); }

void ToasterWait::SignalExclusion() { Signal(exclusion_); }

void ToasterWait::Signal(HANDLE event) {
  crt::MutexLock guard(mutex_);
  if (connected_) {
    SetEvent(event);
  }
}

void ToasterWait::Disconnect() {
  crt::MutexLock guard(mutex_);
  if (!connected_) {
    return;
  }
  connected_ = false;
  CloseHandle(exclusion_);
  CloseHandle(closed_);
}
