#pragma once

// The web-content window of the licence pages.

#include "browser/CefWindowParams.h"
#include "browser/ZmChromiumWnd.h"

class ZmChromiumDRLicensesWndOwner : public ZmChromiumWnd {
 public:
  explicit ZmChromiumDRLicensesWndOwner(const CefWindowParams& params);
  ~ZmChromiumDRLicensesWndOwner() override;
};
