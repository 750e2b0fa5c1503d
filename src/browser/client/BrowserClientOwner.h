#pragma once

// What the browser client of a web-content window reports to, and asks of, the window that owns it. The
// client calls it on the UI thread under its owner lock; the owner detaches itself from the client before it
// goes.

#include <string>

#include "crt/WinTypes.h"
#include "webview/CefValues.h"

class BrowserClientOwner {
 public:
  virtual ~BrowserClientOwner() = default;

  // The browser's own window exists.
  virtual void SetBrowserWindow(HWND window) = 0;
  // True when the owner has dealt with the failed load.
  virtual bool OnLoadError(LPCWSTR failedUrl) = 0;
  // True when a bridge function of that name ran; its results go into `results` by index (none for a one-way
  // call).
  virtual bool ExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>& arguments,
                               const CefRefPtr<CefListValue>& results) = 0;
  // The address the program opened in the window.
  virtual std::u16string GetUrl() const = 0;
};
