#pragma once

// The browser client of one web-content window: it tells its owner that the browser's window exists and that
// a load failed. Both reach it on the UI thread; the owner detaches itself before it goes, while the browser
// may hold the client a little longer.

#include "webview/CefBrowser.h"

class CefWindowOwner;

class CefWindow final : public CefClient, public CefLifeSpanHandler, public CefLoadHandler {
 public:
  explicit CefWindow(CefWindowOwner* owner) : owner_(owner) {}

  void DetachOwner() { owner_ = nullptr; }
  // Runs the script in the main frame of the owner's browser; nothing without a browser or its frame.
  void ExecuteJavaScript(const CefString& script, const CefString& scriptUrl, int line);

  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefErrorCode error,
                   const CefString& errorText, const CefString& failedUrl) override;

 private:
  CefWindowOwner* owner_;
  IMPLEMENT_REFCOUNTING(CefWindow);
};
