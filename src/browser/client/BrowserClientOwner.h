#pragma once

// What the browser client of a web-content window reports to, and asks of, the window that owns it. The
// client calls it under its owner lock; the owner detaches itself from the client before it goes.

#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "htmlui/resources/ResourceLoader.h"
#include "webview/CefBrowser.h"
#include "webview/CefValues.h"

// A window that shows page text of its own rather than an address opens this address; its requests are served
// from the owner's text under this scheme kind, which no other address has.
inline constexpr char kInPlaceAddress[] = "in-place://content.htm";
inline constexpr std::string_view kInPlaceScheme = "in-place";
inline constexpr int kSchemeInPlace = 3;

class BrowserClientOwner {
 public:
  virtual ~BrowserClientOwner() = default;

  // The browser's own window exists.
  virtual void SetBrowserWindow(HWND window) = 0;
  // A frame of the browser, or of one of its popups, has finished loading.
  virtual void OnBrowserLoaded(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) = 0;
  // True when the owner has dealt with the failed load.
  virtual bool OnLoadError(LPCWSTR failedUrl) = 0;
  // True when a bridge function of that name ran; its results go into `results` by index (none for a one-way
  // call).
  virtual bool ExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>& arguments,
                               const CefRefPtr<CefListValue>& results) = 0;
  // The address the program opened in the window.
  virtual std::u16string GetUrl() const = 0;
  // The owner's own page text for an in-place request: true with `record` pointing at bytes the owner keeps.
  // Asked on the library's IO thread.
  virtual bool GetInPlaceContent(const std::u16string& url, const std::u16string& resourcePath, int schemeKind,
                                 kdw::common_ui::ResourceData& record) = 0;
};
