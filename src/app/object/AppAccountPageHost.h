#pragma once

// The account page's host in the running program: the devices page's address as the engine's settings give it,
// and the application's one import of the login-cookie files.

#include "browser/behaviors/AccountPageHost.h"

class Zm5_App;

class AppAccountPageHost final : public AccountPageHost {
 public:
  explicit AppAccountPageHost(Zm5_App& app) : app_(app) {}

  std::u16string MyDevicesUrl() override;
  void ImportLoginCookiesFromFiles() override;

 private:
  Zm5_App& app_;
};
