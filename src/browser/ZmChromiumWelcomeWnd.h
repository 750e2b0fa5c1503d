#pragma once

// The web-content window of the welcome page.

#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"

class ZmChromiumWelcomeWnd : public ZmChromiumWnd {
 public:
  explicit ZmChromiumWelcomeWnd(const CefWindowParams& params);
  ~ZmChromiumWelcomeWnd() override;
};
