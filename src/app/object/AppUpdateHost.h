#pragma once

// The update page's host in the running program: the update status, and the remote-content page shown through
// the popup manager before a program update.

#include "pages/update/UpdateHost.h"

class UpdateInterstitialOutcome;
class ZmPopupManager;

class AppUpdateHost final : public UpdateHost {
 public:
  AppUpdateHost(UpdateStatusQuery& status, UpdateInterstitialOutcome& interstitial, ZmPopupManager& popups)
      : status_(status), interstitial_(interstitial), popups_(popups) {}

  UpdateStatusQuery& UpdateStatus() override { return status_; }
  bool ShowUpdateInterstitial(int32_t elementId) override;

 private:
  UpdateStatusQuery& status_;
  UpdateInterstitialOutcome& interstitial_;
  ZmPopupManager& popups_;
};
