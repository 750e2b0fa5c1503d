#pragma once

// The handler factory the browser gets for the scheme "res": it answers nothing, because each browser's client
// serves "res:" addresses from its own resource hook. Called on the browser's IO thread.

#include "webview/CefResourceHandler.h"

class ZmStupidSchemeFactory final : public CefSchemeHandlerFactory {
 public:
  CefRefPtr<CefResourceHandler> Create(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                       const CefString& schemeName, CefRefPtr<CefRequest> request) override;

 private:
  IMPLEMENT_REFCOUNTING(ZmStupidSchemeFactory);
};
