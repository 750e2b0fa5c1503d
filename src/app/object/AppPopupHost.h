#pragma once

// The popup manager's view of the running application: silent mode as the engine tells it, the program's
// full-screen detector, the usage tracking, the remote-content request
// addresses, and the remote-content dialogs, shown modally in the HTML engine or the embedded browser.

#include <cstdint>

#include "crt/WinTypes.h"
#include "mfc/CString.h"
#include "notify/core/PopupHost.h"

class ZmAppContext;
class ZmRemoteContentDialogParams;

// The page an embedded-browser element's dialog shows its address in.
inline constexpr const char16_t* kChromiumDialogPage = u"IDR_HTM_DIALOG_CHROMIUM";

class AppPopupHost final : public PopupHost {
 public:
  AppPopupHost(ZmAppContext& context, UsageTracker& ui) : context_(context), ui_(ui) {}

  // Only an engine that answers exactly 1 is in silent mode; without the engine there is none.
  bool IsSilentMode() override;
  bool IsPresentationOrFullscreen() override;
  UsageTracker& Tracker() override { return ui_; }
  bool BuildRequestUrl(int32_t elementId, CString& address) override;
  // A dialog that could not be made tells the request's handler OnClosed(1) itself, so its handler hears that
  // one report and the window procedure that brought the request sees no exception.
  RemoteContentOutcome RunRemoteContentDialog(ZmRemoteContentDialogParams& request) override;

 private:
  ZmAppContext& context_;
  UsageTracker& ui_;
};
