#pragma once

// What the account page asks of the running application once it is shown: the address of the user's devices
// page on the maker's site, and the login cookies the UI-extension host was to leave, which go into the embedded
// browser.

#include <string>

class AccountPageHost {
 public:
  virtual ~AccountPageHost() = default;

  // The devices page without the simple-login suffix.
  virtual std::u16string MyDevicesUrl() = 0;
  // Nothing when the application asked for no cookies or imported them already.
  virtual void ImportLoginCookiesFromFiles() = 0;
};
