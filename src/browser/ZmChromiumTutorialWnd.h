#pragma once

// The web-content window of the tutorial page. Until its page has loaded once, a failed load sends the main
// window to its status page, once.

#include "browser/WebContentWindowHost.h"
#include "browser/ZmChromiumWnd.h"
#include "browser/interfaces/CefWindowParams.h"
#include "crt/WinTypes.h"
#include "webview/CefBrowser.h"

class ZmChromiumTutorialWnd : public ZmChromiumWnd {
 public:
  ZmChromiumTutorialWnd(const CefWindowParams& params, WebContentWindowHost& host);
  ~ZmChromiumTutorialWnd() override;

  // A good load of exactly the window's address ends the tutorial's pending state.
  void OnBrowserLoaded(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
  bool OnLoadError(LPCWSTR failedUrl) override;

 private:
  WebContentWindowHost& host_;
};
