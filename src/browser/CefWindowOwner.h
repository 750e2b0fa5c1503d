#pragma once

// The part of every web-content window that owns its embedded browser. It keeps the window's parameters and,
// once the host window exists and the browser runs, shows the parameters' address in a browser window that
// fills the host; without a running browser it keeps the parameters only. Load failures come back to the
// window's own rule.

#include <string>

#include "browser/interfaces/CefWindowParams.h"
#include "crt/WinTypes.h"
#include "webview/CefBase.h"
#include "webview/CefBrowser.h"

class CefWindow;

class CefWindowOwner {
 public:
  explicit CefWindowOwner(const CefWindowParams& params);
  virtual ~CefWindowOwner();
  CefWindowOwner(const CefWindowOwner&) = delete;
  CefWindowOwner& operator=(const CefWindowOwner&) = delete;

  // The host's window procedure hands every message here before its own handling.
  void WindowProcHook(HWND window, UINT message);
  // True when the failure needs no offline page: only a ".webm" medium may fail unseen.
  virtual bool OnLoadError(LPCWSTR failedUrl);
  // The browser's own window exists; it takes the host's client area.
  virtual void SetBrowserWindow(HWND window);

  CefWindowParams GetParams() const { return params_; }
  std::u16string GetUrl() const { return params_.url; }
  // Null until the browser's window exists.
  HWND BrowserWindow() const { return browserWindow_; }
  // Shows the address in the browser; before the browser exists it becomes the address the browser opens.
  virtual void Navigate(const std::u16string& url);
  void SetBrowser(CefRefPtr<CefBrowser> browser) { browser_ = browser; }
  // Empty until the browser exists.
  CefRefPtr<CefBrowser> Browser() const { return browser_; }

 protected:
  // The browser's client, through which scripts reach the page; null until the browser is asked for.
  CefWindow* Window() const { return client_.get(); }

 private:
  void CreateBrowser(HWND host);
  void FitBrowserWindow() const;

  HWND hostWindow_ = nullptr;
  HWND browserWindow_ = nullptr;
  CefRefPtr<CefWindow> client_;
  CefRefPtr<CefBrowser> browser_;
  CefWindowParams params_;
};
