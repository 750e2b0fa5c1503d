#pragma once

// What the account page asks of the running application once it is shown: the login cookies the UI-extension
// host was to leave go into the embedded browser.

class AccountPageHost {
 public:
  virtual ~AccountPageHost() = default;

  // Nothing when the application asked for no cookies or imported them already.
  virtual void ImportLoginCookiesFromFiles() = 0;
};
