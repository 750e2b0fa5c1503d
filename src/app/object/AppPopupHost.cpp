/*
 * Answers the popup manager's questions about the program and runs remote-content dialogs modally.
 * For a dialog the request is copied, the copy's handler is replaced by a watch that passes calls
 * on, and the outcome tells the dialog's result, whether content loaded and whether the closing
 * report was given.
 */
#include "app/object/AppPopupHost.h"

#include <optional>
#include <string>

#include "app/base/conditions/ChromiumElements.h"
#include "engine/interfaces/IZemroCore.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/dialogs/ZmHtm_DlgChromium.h"
#include "htmlui/dialogs/ZmHtm_DlgRemoteContent.h"
#include "notify/core/FullscreenDetector.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "notify/core/ZmRemoteContentDialogParams.h"
#include "remotecontent/requests/IpmRequestUrl.h"

namespace {

constexpr DWORD kEngineSilent = 1;
// What CDialog::DoModal answers when its window could not be made.
constexpr INT_PTR kDialogNotMade = -1;

// Stands between the dialog and the requester's handler, passing every call on, so the popup manager can
// tell whether the dialog already gave the one closing report.
class ClosingReportWatch final : public ZmPopupEventHandler {
 public:
  explicit ClosingReportWatch(ZmPopupEventHandler& requester) : requester_(requester) {}

  bool CanShow(const ZmPopupParams& request) override { return requester_.CanShow(request); }
  void OnResult(const ZmPopupResult& result, int reserved) override { requester_.OnResult(result, reserved); }
  // The mark is set before the call is passed on, so Reported() is already true while the
  // requester's handler runs.
  void OnClosed(int reason) override {
    reported_ = true;
    requester_.OnClosed(reason);
  }
  bool Reported() const { return reported_; }

 private:
  ZmPopupEventHandler& requester_;
  bool reported_ = false;
};

RemoteContentOutcome RunDialog(ZmHtm_DlgRemoteContent& dialog, const ZmRemoteContentDialogParams& request,
                               bool inBrowser) {
  RemoteContentOutcome outcome;
  if (inBrowser) {
    outcome.result = dialog.DoModalPageWithArgs(kChromiumDialogPage, {{u"url", request.dialogText.Str()}});
  } else {
    outcome.result = dialog.DoModalPage(request.url.Str());
  }
  outcome.contentLoaded = outcome.result != kDialogNotMade && dialog.IsContentLoaded();
  return outcome;
}

}  // namespace

bool AppPopupHost::IsSilentMode() {
  IZemroCore* core = context_.Core();
  return core != nullptr && core->IsSilentMode() == kEngineSilent;
}

bool AppPopupHost::IsPresentationOrFullscreen() { return ::IsPresentationOrFullscreen(); }

// A nonzero result from BuildIpmRequestUrl means failure, and address then keeps its old value.
bool AppPopupHost::BuildRequestUrl(int32_t elementId, CString& address) {
  std::u16string url;
  if (BuildIpmRequestUrl(url, elementId) != 0) {
    return false;
  }
  address = url.c_str();
  return true;
}

RemoteContentOutcome AppPopupHost::RunRemoteContentDialog(ZmRemoteContentDialogParams& request) {
  // The watch goes into a copy, so the caller's request keeps its own handler and is never left
  // pointing at a local object. Without a handler no watch is made and closingReported ends false.
  ZmRemoteContentDialogParams watched(request);
  std::optional<ClosingReportWatch> watch;
  if (request.eventHandler != nullptr) {
    watched.eventHandler = &watch.emplace(*request.eventHandler);
  }
  const bool inBrowser = IsChromiumElement(request.elementId);
  RemoteContentOutcome outcome;
  if (inBrowser) {
    ZmHtm_DlgChromium dialog(u"", watched);
    outcome = RunDialog(dialog, watched, true);
  } else {
    ZmHtm_DlgRemoteContent dialog(u"", watched);
    outcome = RunDialog(dialog, watched, false);
  }
  // With result -1 and no report so far, OnClosed goes through the watch: the requester hears it
  // and reported_ turns true, so closingReported becomes true below. If the dialog already
  // reported, no second report is sent.
  if (outcome.result == kDialogNotMade && watch && !watch->Reported()) {
    watch->OnClosed(kPopupClosedShowError);
  }
  outcome.closingReported = watch && watch->Reported();
  return outcome;
}
