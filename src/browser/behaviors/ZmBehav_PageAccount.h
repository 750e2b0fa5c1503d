#pragma once

// The account page: once it is shown, the user's login cookies go into the embedded browser, so the account
// pages open logged in.

#include "behaviors/ZmBehav.h"

class AccountPageHost;

class ZmBehav_PageAccount : public ZmBehav {
 public:
  explicit ZmBehav_PageAccount(AccountPageHost& host);

  void attached(HELEMENT element) override;

 private:
  AccountPageHost& host_;
};
