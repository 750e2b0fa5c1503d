#pragma once

// The update page's host in the running program: the application's update status and its interstitial before
// a program update.

#include "pages/update/UpdateHost.h"

class Zm5_App;

class AppUpdateHost final : public UpdateHost {
 public:
  explicit AppUpdateHost(Zm5_App& app) : app_(app) {}

  UpdateStatusQuery& UpdateStatus() override;
  bool ShowUpdateInterstitial(int32_t elementId) override;

 private:
  Zm5_App& app_;
};
