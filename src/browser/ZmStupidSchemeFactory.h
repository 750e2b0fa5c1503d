#pragma once

// The handler factory the browser gets for the scheme "res": a "res:" address that a browser's client does
// not serve itself is answered from the application's resource loader, and is not found when the loader has
// no such resource. Called on the browser's IO thread.

#include "webview/CefResourceHandler.h"

class ZmStupidSchemeFactory final : public CefSchemeHandlerFactory {
 public:
  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                       const CefString& schemeName, CefRefPtr<CefRequest> request) override;

 private:
  IMPLEMENT_REFCOUNTING(ZmStupidSchemeFactory);
};
