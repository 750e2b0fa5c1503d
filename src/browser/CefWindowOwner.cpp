#include "browser/CefWindowOwner.h"

#include <string_view>

#include "browser/client/CefWindowCreateParams.h"
#include "htmlui/resources/BrowserResourcePaths.h"
#include "webview/CefString.h"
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
  if (client_) {
    client_->LoadUrl(CefString(url));
  }
}

void CefWindowOwner::SetBrowserWindow(HWND window) {
  browserWindow_ = window;
  FitBrowserWindow();
}

// The browser is made asynchronously as a child filling the host; without a running browser library the
// window keeps its parameters only.
void CefWindowOwner::CreateBrowser(HWND host) {
  hostWindow_ = host;
  CefWindowCreateParams request;
  request.parent = host;
  GetClientRect(host, &request.rect);
  request.startUrl = CefString(params_.url).ToString();
  request.offlinePage = params_.offline;
  std::vector<std::u16string> names;
  GetFunctionNames(names);
  for (const std::u16string& name : names) {
    request.functionNames.push_back(CefString(name).ToString());
  }
  client_ = new CefWindow(request);
  client_->CreateBrowser(request, this);
}

void CefWindowOwner::FitBrowserWindow() const {
  if (browserWindow_ == nullptr || hostWindow_ == nullptr) {
    return;
  }
  RECT client{};
  GetClientRect(hostWindow_, &client);
  SetWindowPos(browserWindow_, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}
