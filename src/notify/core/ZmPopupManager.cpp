/*
 * Decides whether a popup request is dropped, shown or queued, and runs remote-content dialogs up
 * to the report to their handler. Requests enter through ShowOrQueue, and queued ones return
 * through ShowNextQueued; both paths meet in ShowNow, which stamps the last-popup time that
 * HasWaitedLongEnough measures against. Nothing here locks the queue or the dialog flag, so calls
 * from different threads must not overlap.
 */
#include "notify/core/ZmPopupManager.h"

#include "crt/Clock.h"
#include "notify/core/PopupTimers.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "notify/core/ZmPopupMessageParams.h"
#include "win32/Input.h"

namespace {

bool IsExclusiveElement(int32_t elementId) { return elementId == 2 || elementId == 86; }

void TellClosed(ZmPopupEventHandler* handler, int reason) {
  if (handler != nullptr) {
    handler->OnClosed(reason);
  }
}

// Holds the exclusive dialog's flag while the dialog runs; does nothing for other elements.
class ExclusiveDialogScope {
 public:
  ExclusiveDialogScope(bool& flag, bool exclusive) : flag_(exclusive ? &flag : nullptr) {
    if (flag_ != nullptr) {
      *flag_ = true;
    }
  }
  ~ExclusiveDialogScope() { Release(); }
  ExclusiveDialogScope(const ExclusiveDialogScope&) = delete;
  ExclusiveDialogScope& operator=(const ExclusiveDialogScope&) = delete;

  void Release() {
    if (flag_ != nullptr) {
      *flag_ = false;
      flag_ = nullptr;
    }
  }

 private:
  // Null when there is nothing to clear: the element is not exclusive, or Release already ran,
  // which makes the destructor's second call harmless.
  bool* flag_;
};

}  // namespace

ZmPopupManager::~ZmPopupManager() {
  ClearQueue();
  ForgetTimedPopupManager(*this);
}

void ZmPopupManager::ShowOrQueue(const ZmPopupParams& request) {
  // Must come first, because IsSuppressed uses the host without a null test. Requests that are not
  // deferrable wait here too.
  if (host_ == nullptr) {
    QueueRequest(request);
    return;
  }
  if (IsSuppressed(request)) {
    Suppress(request);
    return;
  }
  // A request with deferrable 0 skips CanShowPopupNow altogether. A deferrable message of type 11
  // is queued even when a popup could show now.
  if (request.deferrable == 0 || (!MustWaitInQueue(request) && CanShowPopupNow())) {
    ShowNow(request);
    return;
  }
  QueueRequest(request);
}

bool ZmPopupManager::IsSuppressed(const ZmPopupParams& request) const {
  // showInSilentMode lifts only the silent-mode rule, not the full-screen one. CanShowPopupNow
  // ignores it, so a deferrable request that passes here in silent mode is still queued.
  return (host_->IsSilentMode() && request.showInSilentMode == 0) || host_->IsPresentationOrFullscreen();
}

void ZmPopupManager::Suppress(const ZmPopupParams& request) {
  host_->Tracker().TrackEvent(0, u"popup", u"popup_suppressed - silent mode or full screen", u"");
  // A requester waiting for the popup's answer would otherwise wait for ever.
  TellClosed(request.eventHandler, kPopupClosedShowError);
}

bool ZmPopupManager::MustWaitInQueue(const ZmPopupParams& request) {
  const auto* message = dynamic_cast<const ZmPopupMessageParams*>(&request);
  return request.kind == kPopupKindMessage && message != nullptr && message->messageType == kAlwaysQueuedMessageType;
}

void ZmPopupManager::ShowNow(const ZmPopupParams& request) {
  // Stamped before showing because a dialog's modal loop may bring queue ticks, which must already
  // see the new time. After that, kind and concrete type must agree, or nothing is shown.
  SetLastPopupTime(GetTickCount());
  if (request.kind == kPopupKindMessage) {
    if (const auto* message = dynamic_cast<const ZmPopupMessageParams*>(&request)) {
      Show(message);
    }
    return;
  }
  if (request.kind == kPopupKindRemoteContent) {
    if (const auto* remote = dynamic_cast<const ZmRemoteContentDialogParams*>(&request)) {
      // The dialog writes its address and outcome into the request; the caller's own stays as it gave it.
      ZmRemoteContentDialogParams shown(*remote);
      ShowRemoteContentDialog(shown);
    }
  }
}

bool ZmPopupManager::CanShowPopupNow() const {
  if (host_ == nullptr || host_->IsSilentMode() || host_->IsPresentationOrFullscreen()) {
    return false;
  }
  return HasWaitedLongEnough() && UserIsActive();
}

bool ZmPopupManager::HasWaitedLongEnough() const {
  // Both on the 32-bit tick counter, so the difference stays right across its wrap after 49.7 days.
  const DWORD sinceLastPopup = GetTickCount() - static_cast<DWORD>(LastPopupTime());
  // Unsigned subtraction handles the wrap: a last popup at 4294967290 and a count of 10 now give
  // 16 ms. The test is strict, so a wait of exactly the interval is still too short.
  return sinceLastPopup > static_cast<DWORD>(GetIntervalBetweenPopups());
}

bool ZmPopupManager::UserIsActive() {
  LASTINPUTINFO input{};
  return GetLastInputInfo(&input) != FALSE && GetTickCount() - input.dwTime < kRecentInputMs;
}

void ZmPopupManager::ShowNextQueued() {
  if (queue_.empty() || !CanShowPopupNow()) {
    return;
  }
  // Taken off the queue before the handler is asked or the popup shown, so a nested tick cannot
  // show the same request twice. The local keeps it alive until ShowNow returns; a refused request
  // is dropped without OnClosed.
  const std::unique_ptr<ZmPopupParams> oldest = std::move(queue_.front());
  queue_.pop_front();
  ZmPopupEventHandler* handler = oldest->eventHandler;
  if (handler == nullptr || handler->CanShow(*oldest)) {
    ShowNow(*oldest);
  }
}

void ZmPopupManager::ShowRemoteContentDialog(ZmRemoteContentDialogParams& request) {
  ZmPopupEventHandler* handler = request.eventHandler;
  CString address;
  if (host_ == nullptr || !host_->BuildRequestUrl(request.elementId, address)) {
    TellClosed(handler, kPopupClosedUrlFailed);
    return;
  }
  request.dialogText = address + request.urlSuffix;
  const bool exclusive = IsExclusiveElement(request.elementId);
  if (exclusive && exclusiveDialogOpen_) {
    return;
  }
  ExclusiveDialogScope scope(exclusiveDialogOpen_, exclusive);
  RemoteContentOutcome outcome;
  try {
    outcome = host_->RunRemoteContentDialog(request);
  } catch (...) {
    // Cleared before the handler is told, here and on the normal path, because a handler that asks
    // for element 2 or 86 again from its callback would be turned away while the flag is set.
    scope.Release();
    TellClosed(handler, kPopupClosedShowError);
    throw;
  }
  scope.Release();
  DeliverOutcome(request, outcome);
}

// Loaded content leads to OnResult and marks the result delivered even without a handler.
// Otherwise OnClosed is sent unless the outcome says the closing was already reported. Under
// ShowNow these marks land on its local copy, not on the caller's request.
void ZmPopupManager::DeliverOutcome(ZmRemoteContentDialogParams& request, const RemoteContentOutcome& outcome) {
  ZmPopupEventHandler* handler = request.eventHandler;
  if (outcome.contentLoaded) {
    request.noResult = 0;
    if (handler != nullptr) {
      handler->OnResult(ZmPopupResult(outcome.result), 0);
    }
    request.resultDelivered = 1;
    return;
  }
  request.noResult = 1;
  if (!outcome.closingReported) {
    TellClosed(handler, kPopupClosedNoResult);
  }
}

// Clone keeps the concrete type, which a copy through the base reference would lose.
void ZmPopupManager::QueueRequest(const ZmPopupParams& request) { queue_.push_back(request.Clone()); }

void ZmPopupManager::ClearQueue() { queue_.clear(); }
