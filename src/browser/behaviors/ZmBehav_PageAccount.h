#pragma once

// The account page: once it is shown, its account browser element ("my_account") gets the address to open (the
// address the page was opened with, or the user's devices page), and the user's login cookies go into the
// embedded browser, so the account pages open logged in.

#include <string>

#include "behaviors/ZmBehav.h"

class AccountPageHost;

inline constexpr char16_t kAccountBrowserElement[] = u"my_account";

// The address the page was opened with: "https://" in front unless it begins with exactly that.
std::u16string AccountPageAddress(const std::u16string& pageParameter);

class ZmBehav_PageAccount : public ZmBehav {
 public:
  explicit ZmBehav_PageAccount(AccountPageHost& host);

  void attached(HELEMENT element) override;

 private:
  std::u16string AddressFor(HELEMENT element) const;

  AccountPageHost& host_;
};
