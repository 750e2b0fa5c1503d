#pragma once

// The web-content window of the welcome page: every failed load sends the main window to its status page.

#include "browser/WebContentWindowHost.h"
#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"
#include "crt/WinTypes.h"

class ZmChromiumWelcomeWnd : public ZmChromiumWnd {
 public:
  ZmChromiumWelcomeWnd(const CefWindowParams& params, WebContentWindowHost& host);
  ~ZmChromiumWelcomeWnd() override;

  bool OnLoadError(LPCWSTR failedUrl) override;

 private:
  WebContentWindowHost& host_;
};
