/*
 * Requests a page from the popup manager and keeps its outcome in one flag, which the handler
 * callbacks set.
 */
#include "app/object/UpdateInterstitialOutcome.h"

#include "notify/core/ZmPopupManager.h"
#include "notify/core/ZmRemoteContentDialogParams.h"

namespace {

constexpr const char16_t* kNagScreenPage = u"IDR_HTM_DIALOG_NAG_SCREEN";

}  // namespace

bool UpdateInterstitialOutcome::Show(ZmPopupManager& popups, int32_t elementId) {
  ZmRemoteContentDialogParams request;
  request.url = kNagScreenPage;
  request.visible = 1;
  request.deferrable = 0;
  request.elementId = elementId;
  request.eventHandler = this;
  // Cleared before the manager can call back, so the previous request's success is not returned
  // for this one.
  Reset();
  popups.ShowOrQueue(request);
  return Shown();
}

void UpdateInterstitialOutcome::OnResult(const ZmPopupResult&, int) { shown_ = true; }

void UpdateInterstitialOutcome::OnClosed(int) { shown_ = false; }
