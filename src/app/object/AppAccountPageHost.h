#pragma once

// The account page's host in the running program: the devices page's address as the engine's settings give it,
// and the one import of the login-cookie files the UI-extension host wrote into the user's application-data folder.

#include "browser/behaviors/AccountPageHost.h"

class LoginCookieEvents;
class UIApp;
class ZmAppContext;

class AppAccountPageHost final : public AccountPageHost {
 public:
  AppAccountPageHost(ZmAppContext& context, UIApp& ui, LoginCookieEvents& loginCookies)
      : context_(context), ui_(ui), loginCookies_(loginCookies) {}

  std::u16string MyDevicesUrl() override;
  void ImportLoginCookiesFromFiles() override;

 private:
  ZmAppContext& context_;
  UIApp& ui_;
  LoginCookieEvents& loginCookies_;
};
