#include "browser/CefWindowOwner.h"

#include <string_view>
#include <utility>

#include "browser/LoadingFace.h"
#include "htmlui/resources/BrowserResourcePaths.h"
#include "webview/CefString.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr std::u16string_view kUnseenFailureExtension = u".webm";
constexpr std::u16string_view kHttp = u"http";

}  // namespace

bool StartsWithHttp(const std::u16string& url) { return url.starts_with(kHttp); }

CefWindowOwner::CefWindowOwner(const CefWindowParams& params) : params_(params) {}

// The browser may outlive its owner; it reaches no owner from here on.
CefWindowOwner::~CefWindowOwner() {
  if (client_) {
    client_->DetachOwner();
  }
}

LRESULT CefWindowOwner::WindowProcHook(HWND window, UINT message, WPARAM wParam, bool& handled) {
  handled = false;
  switch (message) {
    case WM_CREATE:
      OnCreate(window);
      return 0;
    case WM_SIZE:
      FitBrowserWindow();
      return 0;
    case WM_SETFOCUS:
      FocusBrowserWindow(wParam);
      return 0;
    case WM_ERASEBKGND:
      handled = true;
      return EraseBackground(reinterpret_cast<HDC>(wParam));
    case WM_PRINTCLIENT:
      handled = true;
      PaintFace(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == kNavigateRetryTimer) {
        RetryNavigation();
      }
      return 0;
    default:
      return 0;
  }
}

void CefWindowOwner::OnBrowserLoaded(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, int) {
  loaded_ = true;
  if (pendingAddress_) {
    pendingAddress_ = false;
    if (client_) {
      client_->LoadUrl(CefString(params_.url));
    }
    return;
  }
  PostReadyMessage();
}

void CefWindowOwner::Navigate(const std::u16string& url) {
  params_.url = url;
  // A browser still being made would drop the load: the address waits for it, as for a busy one.
  if (client_ && !client_->Browser()) {
    navigationAwaitsBrowser_ = true;
    return;
  }
  if (client_ && client_->IsLoading()) {
    SetTimer(hostWindow_, kNavigateRetryTimer, kNavigateRetryMilliseconds, nullptr);
    return;
  }
  pendingAddress_ = ShowsLoadingPageFirst(url);
  if (client_) {
    client_->LoadUrl(pendingAddress_ ? CefString(params_.loading) : CefString(url));
  }
}

// A window made without a loading page shows its web address directly rather than never.
bool CefWindowOwner::ShowsLoadingPageFirst(const std::u16string& url) const {
  return StartsWithHttp(url) && !params_.loading.empty();
}

void CefWindowOwner::OnFrameHook(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>) {}

// The browser reports its window from inside its creation: a navigation that waited for it is taken up by the
// retry timer, once the browser is idle.
void CefWindowOwner::SetBrowserWindow(HWND window) {
  browserWindow_ = window;
  FitBrowserWindow();
  if (navigationAwaitsBrowser_) {
    navigationAwaitsBrowser_ = false;
    SetTimer(hostWindow_, kNavigateRetryTimer, kNavigateRetryMilliseconds, nullptr);
  }
}

bool CefWindowOwner::OnLoadError(LPCWSTR failedUrl) {
  return failedUrl != nullptr && kdw::common_ui::FindFileExtension(failedUrl) == kUnseenFailureExtension;
}

bool CefWindowOwner::GetInPlaceContent(const std::u16string&, const std::u16string&, int schemeKind,
                                       kdw::common_ui::ResourceData& record) {
  if (schemeKind != kSchemeInPlace || params_.content.empty()) {
    return false;
  }
  record.data = reinterpret_cast<const BYTE*>(params_.content.data());
  record.size = static_cast<DWORD>(params_.content.size());
  return true;
}

HWND CefWindowOwner::Create(const CefWindowCreateParams& request) {
  return CreateWithClient(new CefWindow(request), request);
}

// The previous client may live on while its browser closes; it reports to this owner no more, so nothing of it
// reaches the owner after the owner has gone.
HWND CefWindowOwner::CreateWithClient(CefRefPtr<CefWindow> client, const CefWindowCreateParams& request) {
  if (client_) {
    client_->CloseBrowser();
    client_->DetachOwner();
  }
  client_ = std::move(client);
  return client_->CreateBrowser(request, this);
}

void CefWindowOwner::OnCreate(HWND window) {
  hostWindow_ = window;
  pendingAddress_ = ShowsLoadingPageFirst(params_.url);
  Create(CreationRequest());
}

// Without a url and without page text the request names no start address.
CefWindowCreateParams CefWindowOwner::CreationRequest() {
  CefWindowCreateParams request;
  request.parent = hostWindow_;
  GetClientRect(hostWindow_, &request.rect);
  request.offlinePage = params_.offline;
  if (!params_.url.empty()) {
    request.startUrl = pendingAddress_ ? params_.loading : CefString(params_.url).ToString();
  } else if (!params_.content.empty()) {
    request.startUrl = kInPlaceAddress;
  }
  std::vector<std::u16string> names;
  GetFunctionNames(names);
  for (const std::u16string& name : names) {
    request.functionNames.push_back(CefString(name).ToString());
  }
  return request;
}

void CefWindowOwner::FitBrowserWindow() const {
  if (browserWindow_ == nullptr || hostWindow_ == nullptr) {
    return;
  }
  RECT client{};
  GetClientRect(hostWindow_, &client);
  SetWindowPos(browserWindow_, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CefWindowOwner::FocusBrowserWindow(WPARAM previousFocus) const {
  if (browserWindow_ != nullptr) {
    PostMessageW(browserWindow_, WM_SETFOCUS, previousFocus, 0);
  }
}

// Once a page has loaded into the browser's window, the page covers the host and nothing is painted under it.
LRESULT CefWindowOwner::EraseBackground(HDC dc) const {
  if (browserWindow_ != nullptr && loaded_) {
    return 0;
  }
  PaintFace(dc);
  return 1;
}

// Asked for by the browser's window too, until its page is pictured, so the face is seen through it.
void CefWindowOwner::PaintFace(HDC dc) const {
  RECT client{};
  GetClientRect(hostWindow_, &client);
  PaintLoadingFace(dc, client);
}

// The newest address waits until the browser is idle; it is taken as the window's own navigation takes it.
void CefWindowOwner::RetryNavigation() {
  if (!client_ || client_->IsLoading()) {
    return;
  }
  KillTimer(hostWindow_, kNavigateRetryTimer);
  Navigate(std::u16string(params_.url));
}

// The parent reads the record only while the host window exists, which it names. A host without a parent has
// nobody to tell: the record is not posted to the thread at large.
void CefWindowOwner::PostReadyMessage() {
  if (const HWND parent = GetParent(hostWindow_)) {
    PostMessageW(parent, WM_ZM_BROWSER_READY, reinterpret_cast<WPARAM>(&params_),
                 reinterpret_cast<LPARAM>(hostWindow_));
  }
}
