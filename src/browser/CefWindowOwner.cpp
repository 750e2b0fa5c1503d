#include "browser/CefWindowOwner.h"

#include <string_view>

#include "browser/CefWindow.h"
#include "htmlui/resources/BrowserResourcePaths.h"
#include "webview/CefBrowser.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr std::u16string_view kUnseenFailureExtension = u".webm";

}  // namespace

CefWindowOwner::CefWindowOwner(const CefWindowParams& params) : params_(params) {}

// The browser may outlive its owner; it reaches no owner from here on.
CefWindowOwner::~CefWindowOwner() {
  if (client_) {
    client_->DetachOwner();
  }
}

void CefWindowOwner::WindowProcHook(HWND window, UINT message) {
  if (message == WM_CREATE) {
    CreateBrowser(window);
  } else if (message == WM_SIZE) {
    FitBrowserWindow();
  }
}

bool CefWindowOwner::OnLoadError(LPCWSTR failedUrl) {
  return failedUrl != nullptr && kdw::common_ui::FindFileExtension(failedUrl) == kUnseenFailureExtension;
}

void CefWindowOwner::Navigate(const std::u16string& url) {
  params_.url = url;
  if (browser_) {
    browser_->GetMainFrame()->LoadURL(CefString(url));
  }
}

void CefWindowOwner::SetBrowserWindow(HWND window) {
  browserWindow_ = window;
  FitBrowserWindow();
}

// Without a running browser library the request fails and the window keeps its parameters only.
void CefWindowOwner::CreateBrowser(HWND host) {
  hostWindow_ = host;
  RECT client{};
  GetClientRect(host, &client);
  CefWindowInfo windowInfo;
  windowInfo.SetAsChild(host, client);
  client_ = new CefWindow(this);
  if (!CefBrowserHost::CreateBrowser(windowInfo, client_, CefString(params_.url), CefBrowserSettings())) {
    client_->DetachOwner();
    client_ = nullptr;
  }
}

void CefWindowOwner::FitBrowserWindow() const {
  if (browserWindow_ == nullptr || hostWindow_ == nullptr) {
    return;
  }
  RECT client{};
  GetClientRect(hostWindow_, &client);
  SetWindowPos(browserWindow_, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}
