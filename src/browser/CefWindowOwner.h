#pragma once

// The part of every web-content window that owns its embedded browser. It keeps the window's parameters and,
// once the host window exists and the browser runs, shows the parameters' address in a browser window that
// fills the host; without a running browser it keeps the parameters only. Load failures come back to the
// window's own rule.

#include <string>
#include <vector>

#include "browser/client/BrowserClientOwner.h"
#include "browser/client/CefWindow.h"
#include "browser/interfaces/CefWindowParams.h"
#include "crt/WinTypes.h"
#include "webview/CefBase.h"
#include "webview/CefValues.h"

class CefWindowOwner : public BrowserClientOwner {
 public:
  explicit CefWindowOwner(const CefWindowParams& params);
  ~CefWindowOwner() override;
  CefWindowOwner(const CefWindowOwner&) = delete;
  CefWindowOwner& operator=(const CefWindowOwner&) = delete;

  // The host's window procedure hands every message here before its own handling.
  void WindowProcHook(HWND window, UINT message);
  // True when the failure needs no offline page: only a ".webm" medium may fail unseen.
  bool OnLoadError(LPCWSTR failedUrl) override;
  // The browser's own window exists; it takes the host's client area.
  void SetBrowserWindow(HWND window) override;
  // The page's script bridge: the names of the window's functions, and running one of them.
  virtual void GetFunctionNames(std::vector<std::u16string>& names) = 0;
  bool ExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>& arguments,
                       const CefRefPtr<CefListValue>& results) override = 0;

  CefWindowParams GetParams() const { return params_; }
  std::u16string GetUrl() const override { return params_.url; }
  // Null until the browser's window exists.
  HWND BrowserWindow() const { return browserWindow_; }
  // Shows the address in the browser; before the browser exists it becomes the address the browser opens.
  virtual void Navigate(const std::u16string& url);

 protected:
  // The browser's client, through which scripts reach the page; null until the browser is asked for.
  CefWindow* Window() const { return client_.get(); }

 private:
  void CreateBrowser(HWND host);
  void FitBrowserWindow() const;

  HWND hostWindow_ = nullptr;
  HWND browserWindow_ = nullptr;
  CefRefPtr<CefWindow> client_;
  CefWindowParams params_;
};
