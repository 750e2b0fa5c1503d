#pragma once

// The web-content window of the licence pages.

#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"

class ZmChromiumDRLicensesWndOwner : public ZmChromiumWnd {
 public:
  explicit ZmChromiumDRLicensesWndOwner(const CefWindowParams& params);
  ~ZmChromiumDRLicensesWndOwner() override;
};
