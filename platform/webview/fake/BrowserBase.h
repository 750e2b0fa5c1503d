#pragma once

#include <mutex>
#include <vector>

#include "webview/CefBrowser.h"
#include "win32/Window.h"

namespace webview::fake {

// What the browsers of both runtimes do alike: their identity, window and client, closing and focus, their loading
// state, and the messages between the browser and the program's render side, which runs in this process under
// either runtime.
class BrowserBase : public CefBrowser, public CefBrowserHost {
 public:
  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
  int GetIdentifier() override { return identifier_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override { return that && that->GetIdentifier() == identifier_; }
  bool IsPopup() override { return popup_; }
  bool IsLoading() override;
  CefRefPtr<CefFrame> GetFrame(const CefString& name) override;
  size_t GetFrameCount() override;
  void GetFrameNames(std::vector<CefString>& names) override;
  bool SendProcessMessage(CefProcessId targetProcess, CefRefPtr<CefProcessMessage> message) override;

  CefRefPtr<CefBrowser> GetBrowser() override { return this; }
  void CloseBrowser(bool forceClose) override;
  HWND GetWindowHandle() override { return window_; }
  HWND GetOpenerWindowHandle() override { return opener_; }
  CefRefPtr<CefClient> GetClient() override { return client_; }
  void SetFocus(bool focus) override;

  // The window went or is going: the client hears nothing more of the browser.
  bool Closing() const { return closed_; }

 protected:
  BrowserBase(int identifier, CefRefPtr<CefClient> client, HWND opener, bool popup);
  // A window without WS_CHILD is a popup.
  static bool IsPopupWindow(const CefWindowInfo& windowInfo);
  // The browser's window, of that class (registered with that procedure at first use); false when none was made.
  bool MakeWindowOfClass(const CefWindowInfo& windowInfo, const char16_t* windowClass, WNDPROC windowProc);
  HWND Window() const { return window_; }
  void MarkClosed() { closed_ = true; }
  // The main frame first, then the child frames the browser knows now (any thread).
  virtual std::vector<CefRefPtr<CefFrame>> Frames() = 0;
  CefRefPtr<CefLifeSpanHandler> LifeSpanHandler() const;
  // None once the browser is closing.
  CefRefPtr<CefLoadHandler> LoadHandler() const;
  // The state changes and the client hears of it.
  void SetLoading(bool loading);

 private:
  const int identifier_;
  const CefRefPtr<CefClient> client_;
  const HWND opener_;
  const bool popup_;
  HWND window_ = nullptr;
  bool closed_ = false;
  std::mutex loadingMutex_;
  bool loading_ = false;
};

}  // namespace webview::fake
