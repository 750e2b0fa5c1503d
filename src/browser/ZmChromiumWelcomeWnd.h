#pragma once

// The web-content window of the welcome page.

#include "browser/CefWindowParams.h"
#include "browser/ZmChromiumWnd.h"

class ZmChromiumWelcomeWnd : public ZmChromiumWnd {
 public:
  explicit ZmChromiumWelcomeWnd(const CefWindowParams& params);
  ~ZmChromiumWelcomeWnd() override;
};
