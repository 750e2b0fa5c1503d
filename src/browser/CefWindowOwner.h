#pragma once

// The part of every web-content window that owns its embedded browser. It keeps the window's parameters,
// creates the browser as a child filling the host window when that window is created, puts a local loading
// page in front of web addresses, retries a navigation while the browser is busy, paints the program's loading face
// until a page is there (also for the browser's window, which shows it until its page is pictured) and tells the
// parent window when a page has loaded. Without a running browser it keeps the parameters only.

#include <string>
#include <vector>

#include "browser/client/BrowserClientOwner.h"
#include "browser/client/CefWindow.h"
#include "browser/client/CefWindowCreateParams.h"
#include "browser/interfaces/CefWindowParams.h"
#include "crt/WinTypes.h"
#include "htmlui/resources/ResourceLoader.h"
#include "webview/CefBase.h"
#include "webview/CefBrowser.h"
#include "webview/CefValues.h"

// The retry of a navigation that came while the browser was loading.
inline constexpr UINT_PTR kNavigateRetryTimer = 5000;
inline constexpr UINT kNavigateRetryMilliseconds = 200;
// The host's background until its first page is there, under its loading face.
inline constexpr COLORREF kBrowserBackground = RGB(242, 242, 242);

// Whether the address begins with "http" as written (so "https" too, and "HTTPS" not).
bool StartsWithHttp(const std::u16string& url);

class CefWindowOwner : public BrowserClientOwner {
 public:
  explicit CefWindowOwner(const CefWindowParams& params);
  ~CefWindowOwner() override;
  CefWindowOwner(const CefWindowOwner&) = delete;
  CefWindowOwner& operator=(const CefWindowOwner&) = delete;

  // The host's window procedure hands every message here first and returns the result at once when `handled`
  // is set.
  LRESULT WindowProcHook(HWND window, UINT message, WPARAM wParam, bool& handled);
  // The page's script bridge: the names of the window's functions, and running one of them.
  virtual void GetFunctionNames(std::vector<std::u16string>& names) = 0;
  bool ExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>& arguments,
                       const CefRefPtr<CefListValue>& results) override = 0;
  // After the loading page, the address itself; after any other page, the ready message to the host's parent.
  void OnBrowserLoaded(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) override;
  // Stores the address and shows it: a web address behind the loading page, any other at once, and while the
  // browser is still being made or is loading once it is there and idle.
  virtual void Navigate(const std::u16string& url);
  // A hook for a frame of the window's browser; nothing calls it and it does nothing.
  virtual void OnFrameHook(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame);
  // The browser's own window exists; it takes the host's client area.
  void SetBrowserWindow(HWND window) override;
  // True when the failure needs no offline page: only a ".webm" medium may fail unseen.
  bool OnLoadError(LPCWSTR failedUrl) override;
  // The window's page text, for a request of the in-place kind; the bytes stay the window's.
  bool GetInPlaceContent(const std::u16string& url, const std::u16string& resourcePath, int schemeKind,
                         kdw::common_ui::ResourceData& record) override;
  // A new client asks for the browser, after the previous client's browser was closed; what the client's
  // CreateBrowser answers.
  virtual HWND Create(const CefWindowCreateParams& request);

  CefWindowParams GetParams() const { return params_; }
  std::u16string GetUrl() const override { return params_.url; }
  // Null until the browser's window exists.
  HWND BrowserWindow() const { return browserWindow_; }

 protected:
  // The browser's client, through which scripts reach the page; null until the browser is asked for.
  CefWindow* Window() const { return client_.get(); }
  // Closes the previous client's browser, keeps `client` as the owner's client and asks it for its browser; what
  // the client's CreateBrowser answers.
  HWND CreateWithClient(CefRefPtr<CefWindow> client, const CefWindowCreateParams& request);
  void SetPendingAddress(bool pending) { pendingAddress_ = pending; }

 private:
  void OnCreate(HWND window);
  bool ShowsLoadingPageFirst(const std::u16string& url) const;
  CefWindowCreateParams CreationRequest();
  void FitBrowserWindow() const;
  void FocusBrowserWindow(WPARAM previousFocus) const;
  LRESULT EraseBackground(HDC dc) const;
  // The program's loading face over the host's client area.
  void PaintFace(HDC dc) const;
  void RetryNavigation();
  void PostReadyMessage();

  HWND hostWindow_ = nullptr;
  HWND browserWindow_ = nullptr;
  CefRefPtr<CefWindow> client_;
  // The loading page is showing and the parameters' url is still to be loaded.
  bool pendingAddress_ = false;
  // A page has finished loading at least once.
  bool loaded_ = false;
  // An address came before the client's browser existed; it is loaded once the browser is there.
  bool navigationAwaitsBrowser_ = false;
  CefWindowParams params_;
};
