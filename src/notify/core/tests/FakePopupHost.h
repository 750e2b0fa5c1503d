#pragma once

// The program as the popup manager sees it, set by the test: silent mode, full screen and a scripted
// remote-content dialog. It records what the manager reported and which dialogs it ran.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "notify/core/PopupHost.h"
#include "notify/core/ZmRemoteContentDialogParams.h"

class FakePopupHost : public PopupHost, public UsageTracker {
 public:
  bool IsSilentMode() override { return silent; }
  bool IsPresentationOrFullscreen() override { return fullscreen; }
  // The host is its own tracker, noting each event.
  UsageTracker& Tracker() override { return *this; }
  int TrackEvent(int32_t, LPCWSTR, LPCWSTR, LPCWSTR) override {
    events.push_back("tracked");
    return 0;
  }
  bool BuildRequestUrl(int32_t elementId, CString& address) override {
    if (!addressAvailable) {
      return false;
    }
    address = CString(("https://content.test/element/" + std::to_string(elementId)).c_str());
    return true;
  }
  RemoteContentOutcome RunRemoteContentDialog(ZmRemoteContentDialogParams& request) override {
    dialogsRun.push_back(request.dialogText.Str());
    if (whileDialogOpen) {
      // The dialog's modal loop may bring the next request before this one closes.
      auto nested = std::move(whileDialogOpen);
      nested();
    }
    if (dialogFails) {
      throw std::runtime_error("the dialog could not be made");
    }
    return outcome;
  }

  bool silent = false;
  bool fullscreen = false;
  bool addressAvailable = true;
  bool dialogFails = false;
  RemoteContentOutcome outcome{.contentLoaded = true, .closingReported = false, .result = 7};
  std::function<void()> whileDialogOpen;
  std::vector<std::string> events;
  std::vector<std::u16string> dialogsRun;
};
