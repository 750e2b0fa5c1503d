/*
 * Runs one embedded browser for an owner window and turns the browser library's callbacks into
 * owner calls, page loads and stored state. CreateBrowser records the owner and starts the
 * browser; OnAfterCreated keeps the first browser as the client's own and later popups in a list,
 * and OnBeforeClose drops them again. Messages from a page pass a check of the main frame's
 * address before they close the browser, store window areas or run an owner function. Resource
 * requests split by scheme between the owner's own text and the general resource rules.
 */
#include "browser/client/CefWindow.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "browser/client/CefSmartReadHandler.h"
#include "browser/client/IsTrustedBridgeAddress.h"
#include "browser/client/ParseResourceUrl.h"
#include "browser/client/PartnerPages.h"
#include "browser/client/ResourceRequestPolicy.h"
#include "webview/CefUrl.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

constexpr DWORD kPopupStyles = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_SYSMENU;
constexpr DWORD kChildStyles = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
constexpr int kPopupPosition = 100;
constexpr int kPopupSize = 500;
constexpr int64_t kMostQuotaBytes = 20971520;
constexpr int kSpaceBar = 32;
constexpr char16_t kClientProperty[] = u"WndPtr";
constexpr size_t kAsyncCallArguments = 3;
constexpr size_t kAreaValues = 5;
constexpr int kLoginDialogExtraHeight = 130;

// An address the library cannot parse counts as not in-place, so both resource hooks treat it as
// an ordinary request.
bool IsInPlaceRequest(const CefRefPtr<CefRequest>& request) {
  CefURLParts parts;
  return CefParseURL(request->GetURL(), parts) && parts.scheme.ToString() == kInPlaceScheme;
}

// Addresses as the library writes them, so "file://offline.htm" is the page it shows under its own spelling.
std::string CanonicalUrl(const std::string& url) {
  // Text that does not parse comes back unchanged, so such addresses are still compared by their
  // spelling.
  CefURLParts parts;
  return CefParseURL(CefString(url), parts) ? parts.spec.ToString() : url;
}

// A popup ignores the given parent and rectangle and opens 500 by 500 at (100, 100). For a child
// the rectangle's edges become a position and a size: left 10 and right 810 give x 10 and width
// 800.
CefWindowInfo WindowInfoFor(const CefWindowCreateParams& params) {
  CefWindowInfo info;
  if (params.popup) {
    info.style = kPopupStyles;
    info.window_name = CefString(params.windowName);
    info.x = kPopupPosition;
    info.y = kPopupPosition;
    info.width = kPopupSize;
    info.height = kPopupSize;
  } else {
    info.style = kChildStyles;
    info.parent_window = params.parent;
    info.x = params.rect.left;
    info.y = params.rect.top;
    info.width = params.rect.right - params.rect.left;
    info.height = params.rect.bottom - params.rect.top;
  }
  return info;
}

}  // namespace

CefWindow::CefWindow(const CefWindowCreateParams& params) : offlinePage_(params.offlinePage) {}

HWND CefWindow::CreateBrowser(const CefWindowCreateParams& params, BrowserClientOwner* owner) {
  {
    // The owner is stored before the browser exists, because OnAfterCreated can run during
    // creation and reports the window to it. The lock ends with this block, so it is not held when
    // the client lock is taken later.
    const crt::RecursiveMutexLock lock(ownerLock_);
    owner_ = owner;
  }
  const CefWindowInfo info = WindowInfoFor(params);
  const CefString startUrl(params.startUrl);
  // Asynchronous creation has no window to return yet; the owner gets it from OnAfterCreated
  // through SetBrowserWindow. Null therefore means "not yet" here, but "no browser was made" after
  // the synchronous call below.
  if (!params.synchronous && !params.popup) {
    CefBrowserHost::CreateBrowser(info, this, startUrl, CefBrowserSettings());
    return nullptr;
  }
  CefRefPtr<CefBrowser> browser = CefBrowserHost::CreateBrowserSync(info, this, startUrl, CefBrowserSettings());
  CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
  if (!host) {
    return nullptr;
  }
  const crt::RecursiveMutexLock lock(clientLock_);
  browserWindow_ = host->GetWindowHandle();
  return browserWindow_;
}

// An address that cannot be loaded now is dropped, not queued, and the caller gets no sign of it.
void CefWindow::LoadUrl(const CefString& url) {
  const crt::RecursiveMutexLock lock(clientLock_);
  CefRefPtr<CefFrame> frame = browser_ ? browser_->GetMainFrame() : nullptr;
  if (frame && frame->IsValid() && !browser_->IsLoading()) {
    frame->LoadURL(url);
  }
}

// Also false while there is no browser, before creation and after closing, so false alone does not
// mean that LoadUrl will load.
bool CefWindow::IsLoading() {
  const crt::RecursiveMutexLock lock(clientLock_);
  return browser_ && browser_->IsLoading();
}

void CefWindow::CloseBrowser() {
  const crt::RecursiveMutexLock lock(clientLock_);
  if (CefRefPtr<CefBrowserHost> host = browser_ ? browser_->GetHost() : nullptr) {
    host->CloseBrowser(true);
  }
}

void CefWindow::ExecuteJavaScript(const CefString& script, const CefString& scriptUrl) {
  const crt::RecursiveMutexLock lock(clientLock_);
  if (CefRefPtr<CefFrame> frame = browser_ ? browser_->GetMainFrame() : nullptr) {
    frame->ExecuteJavaScript(script, scriptUrl, 0);
  }
}

// Taking the lock waits for an owner call running on another thread, such as GetInPlaceContent on
// the IO thread. Once this returns, no other thread is still inside the owner through this client,
// and later calls find null.
void CefWindow::DetachOwner() {
  const crt::RecursiveMutexLock lock(ownerLock_);
  owner_ = nullptr;
}

CefRefPtr<CefBrowser> CefWindow::Browser() {
  const crt::RecursiveMutexLock lock(clientLock_);
  return browser_;
}

// The caller gets a copy whose references keep the browsers alive, so it can walk the list without
// the lock while popups open and close.
std::vector<CefRefPtr<CefBrowser>> CefWindow::PopupBrowsers() {
  const crt::RecursiveMutexLock lock(clientLock_);
  return popupBrowsers_;
}

CefWindow::NonClientAreas CefWindow::GetNonClientAreas() {
  const crt::RecursiveMutexLock lock(clientLock_);
  return nonClientAreas_;
}

bool CefWindow::CallOwnerExecuteFunction(const std::u16string& name, const CefRefPtr<CefListValue>& arguments,
                                         const CefRefPtr<CefListValue>& results) {
  const crt::RecursiveMutexLock lock(ownerLock_);
  return owner_ != nullptr && owner_->ExecuteFunction(name, arguments, results);
}

void CefWindow::OnBeforeContextMenu(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefRefPtr<CefContextMenuParams>,
                                    CefRefPtr<CefMenuModel> model) {
  // With an emptied model the library has nothing to show, so no menu opens.
  model->Clear();
}

// True tells the library to cancel the drag.
bool CefWindow::OnDragEnter(CefRefPtr<CefBrowser>, CefRefPtr<CefDragData>, cef_drag_operations_mask_t) { return true; }

// Held back whatever the event's type, so that the space bar never scrolls a page.
bool CefWindow::OnPreKeyEvent(CefRefPtr<CefBrowser>, const CefKeyEvent& event, const void*, bool*) {
  return event.windows_key_code == kSpaceBar && !event.focus_on_editable_field;
}

void CefWindow::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  const crt::RecursiveMutexLock lock(clientLock_);
  if (!browser_) {
    browser_ = browser;
    browserId_ = browser->GetIdentifier();
  } else if (browser->IsPopup()) {
    popupBrowsers_.push_back(browser);
  }
  // Read from browser_, not from the argument: when a popup is created, the stored handle stays
  // that of the client's own browser, and the owner is told that same window again.
  browserWindow_ = browser_->GetHost()->GetWindowHandle();
  SetPropW(browserWindow_, kClientProperty, this);
  const crt::RecursiveMutexLock ownerLock(ownerLock_);
  if (owner_ != nullptr) {
    owner_->SetBrowserWindow(browserWindow_);
  }
}

// The window goes by WM_DESTROY, not WM_CLOSE, and the library leaves it at that; popups close as usual.
bool CefWindow::DoClose(CefRefPtr<CefBrowser> browser) {
  if (browser->IsPopup()) {
    return false;
  }
  const crt::RecursiveMutexLock lock(clientLock_);
  PostMessageW(browser->GetHost()->GetWindowHandle(), WM_DESTROY, 0, 0);
  return true;
}

void CefWindow::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  const crt::RecursiveMutexLock lock(clientLock_);
  // The library is about to destroy the browser, so the reference has to go here. Afterwards
  // LoadUrl, CloseBrowser and ExecuteJavaScript find no browser and do nothing.
  if (browser_ && browser->GetIdentifier() == browserId_) {
    browser_ = nullptr;
    return;
  }
  if (!browser->IsPopup()) {
    return;
  }
  // Compared with IsSame, not by pointer, since the library may present one browser through
  // different wrapper objects.
  auto same = std::find_if(popupBrowsers_.begin(), popupBrowsers_.end(),
                           [&browser](const CefRefPtr<CefBrowser>& popup) { return popup->IsSame(browser); });
  if (same != popupBrowsers_.end()) {
    popupBrowsers_.erase(same);
  }
}

bool CefWindow::OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& targetUrl, const CefString&,
                              const CefPopupFeatures&, CefWindowInfo& windowInfo, CefRefPtr<CefClient>&,
                              CefBrowserSettings&, bool*) {
  // The library has already filled in the size the page asked for, so this adds to it: a height of
  // 400 becomes 530. Returning false lets the popup open, and as the client argument is left
  // alone, its callbacks come to this object too.
  if (IsSocialLoginDialog(targetUrl.ToString())) {
    windowInfo.height += kLoginDialogExtraHeight;
  }
  return false;
}

void CefWindow::OnLoadEnd(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) {
  // The window is shown before the owner hears of the load, so an owner that starts its next load
  // from the report does so with the window already visible.
  ShowOwnBrowserPage(browser, frame);
  NotifyOwnerLoaded(browser, frame, httpStatusCode);
}

void CefWindow::ShowOwnBrowserPage(const CefRefPtr<CefBrowser>& browser, const CefRefPtr<CefFrame>& frame) {
  CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
  if (!frame || !frame->IsMain() || !host) {
    return;
  }
  const crt::RecursiveMutexLock lock(clientLock_);
  // Popups share this client but have windows of their own, so comparing handles keeps their loads
  // from zooming or showing the main browser.
  if (browserWindow_ == nullptr || host->GetWindowHandle() != browserWindow_) {
    return;
  }
  // An empty result means that the address needs no zoom script.
  if (const std::string zoom = PaymentPageZoom(frame->GetURL().ToString()); !zoom.empty()) {
    frame->ExecuteJavaScript(CefString(zoom), CefString(), 0);
  }
  ShowWindow(browserWindow_, SW_SHOW);
}

// The owner may load its next address from here, which takes the client lock again: it is taken first.
void CefWindow::NotifyOwnerLoaded(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, int httpStatusCode) {
  const crt::RecursiveMutexLock clientLock(clientLock_);
  const crt::RecursiveMutexLock ownerLock(ownerLock_);
  if (owner_ != nullptr) {
    owner_->OnBrowserLoaded(browser, frame, httpStatusCode);
  }
}

void CefWindow::OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, CefErrorCode error, const CefString&,
                            const CefString& failedUrl) {
  {
    // The owner lock is confined to this block because ShowOfflinePage takes the client lock, and
    // the client lock must come first when both are held. The owner is asked even about aborted
    // loads.
    const crt::RecursiveMutexLock lock(ownerLock_);
    if (owner_ != nullptr && owner_->OnLoadError(failedUrl.c_str())) {
      return;
    }
  }
  // An aborted load usually means that another navigation replaced it or that it was stopped;
  // putting the offline page up then would displace the page that is wanted.
  if (error != ERR_ABORTED) {
    ShowOfflinePage(failedUrl);
  }
}

// Whatever frame failed, the whole page goes; a failing offline page is not asked for again and again.
void CefWindow::ShowOfflinePage(const CefString& failedUrl) {
  if (offlinePage_.empty()) {
    return;
  }
  const std::string offlinePage = CanonicalUrl(offlinePage_);
  const crt::RecursiveMutexLock lock(clientLock_);
  CefRefPtr<CefFrame> main = browser_ ? browser_->GetMainFrame() : nullptr;
  // Two cases end here: the offline page is already showing, or it is the very page that failed.
  // Without the second check, a missing offline page would fail, be loaded again and fail again
  // without end.
  if (!main || CanonicalUrl(main->GetURL().ToString()) == offlinePage ||
      CanonicalUrl(failedUrl.ToString()) == offlinePage) {
    return;
  }
  main->LoadURL(CefString(offlinePage_));
}

// A window whose page has gone would stay blank for good; the page for a failed load says what happened and, being
// a new load, has the browser start a new render process.
void CefWindow::OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser, cef_termination_status_t) {
  const crt::RecursiveMutexLock lock(clientLock_);
  // Popups report here too; IsSame leaves the main browser's page alone when the process that
  // ended belonged to a popup.
  CefRefPtr<CefFrame> main = browser_ && browser && browser_->IsSame(browser) ? browser_->GetMainFrame() : nullptr;
  if (main && !offlinePage_.empty()) {
    main->LoadURL(CefString(offlinePage_));
  }
}

bool CefWindow::OnBeforeResourceLoad(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request) {
  // True cancels the request. In-place requests skip CancelResourceRequest, since they are
  // answered from the owner's text in GetResourceHandler.
  return !IsInPlaceRequest(request) && CancelResourceRequest(frame, request);
}

CefRefPtr<CefResourceHandler> CefWindow::GetResourceHandler(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                                            CefRefPtr<CefRequest> request) {
  return IsInPlaceRequest(request) ? MakeInPlaceHandler(request) : MakeResourceHandler(request);
}

// The owner's text is copied while the owner lock is held: the owner may go as soon as it is released.
CefRefPtr<CefResourceHandler> CefWindow::MakeInPlaceHandler(const CefRefPtr<CefRequest>& request) {
  const std::u16string url = request->GetURL().ToString16();
  std::u16string path;
  std::u16string mimeType;
  uint32_t kind = 0;
  std::u16string host;
  // The path and MIME type are used below; the parsed kind and host are not, and the owner is
  // given kSchemeInPlace instead. A null handler leaves the request to the library's default
  // loading.
  if (!ParseResourceUrl(url, path, mimeType, kind, host)) {
    return nullptr;
  }
  std::vector<BYTE> content;
  {
    const crt::RecursiveMutexLock lock(ownerLock_);
    kdw::common_ui::ResourceData record;
    if (owner_ == nullptr || !owner_->GetInPlaceContent(url, path, kSchemeInPlace, record) || record.data == nullptr ||
        record.size == 0) {
      return nullptr;
    }
    content.assign(record.data, record.data + record.size);
  }
  // The library reads the stream after this method has returned, so the copy is moved into the
  // read handler, which then owns it for as long as the stream lives.
  return new CefStreamResourceHandler(CefString(mimeType),
                                      CefStreamReader::CreateForHandler(new CefSmartReadHandler(std::move(content))));
}

bool CefWindow::OnQuotaRequest(CefRefPtr<CefBrowser>, const CefString&, int64_t newSize,
                               CefRefPtr<CefQuotaCallback> callback) {
  // The limit is 20 * 1024 * 1024 bytes and is itself allowed: 20971520 is granted, 20971521
  // refused. Returning true tells the library that the callback has been answered.
  callback->Continue(newSize <= kMostQuotaBytes);
  return true;
}

void CefWindow::OnProtocolExecution(CefRefPtr<CefBrowser>, const CefString&, bool& allowOsExecution) {
  allowOsExecution = false;
}

bool CefWindow::OnProcessMessageReceived(CefRefPtr<CefBrowser> browser, CefProcessId,
                                         CefRefPtr<CefProcessMessage> message) {
  return HandleProcessMessage(message, browser);
}

bool CefWindow::HandleProcessMessage(const CefRefPtr<CefProcessMessage>& message,
                                     const CefRefPtr<CefBrowser>& browser) {
  // Checked before the name is read, so no message from an untrusted page reaches any of the
  // branches below.
  if (!IsTrustedCaller(browser)) {
    return false;
  }
  const std::string name = message->GetName().ToString();
  CefRefPtr<CefListValue> arguments = message->GetArgumentList();
  // An "asyncCall" with any other number of arguments is not answered; it falls through to the
  // last line and is tried as an owner function of that name.
  if (name == "asyncCall" && arguments->GetSize() == kAsyncCallArguments) {
    return AsyncCall(arguments, browser);
  }
  if (name == "close") {
    CloseBrowser();
    return false;
  }
  if (name == "set_non_client_area") {
    StoreNonClientAreas(arguments);
    return false;
  }
  // A one-way call: the message's name is the function's name, and null stands for the results
  // because no reply is sent.
  return CallOwnerExecuteFunction(message->GetName().ToString16(), arguments, nullptr);
}

// Answered once, at once, and only when a function ran; otherwise the page's callback never runs.
bool CefWindow::AsyncCall(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefBrowser>& browser) {
  // The three arguments are the function name, its argument list and the name for the reply. For
  // ("getState", [1, 2], "cb7") the owner runs getState with [1, 2], and the results go back in a
  // message named "cb7". A second argument that is not a list reaches the owner as null.
  const CefRefPtr<CefListValue> callArguments =
      arguments->GetType(1) == VTYPE_LIST ? arguments->GetList(1) : CefRefPtr<CefListValue>();
  CefRefPtr<CefProcessMessage> reply = CefProcessMessage::Create(arguments->GetString(2));
  // The function writes straight into the reply's own argument list, so the results need no
  // copying before the message is sent.
  if (!CallOwnerExecuteFunction(arguments->GetString(0).ToString16(), callArguments, reply->GetArgumentList())) {
    return false;
  }
  browser->SendProcessMessage(PID_RENDERER, reply);
  return true;
}

// Entries that are not lists of at least five values are skipped.
void CefWindow::StoreNonClientAreas(const CefRefPtr<CefListValue>& arguments) {
  // The entries sit in a list inside the first argument. With [["caption", 0, 0, 800, 30],
  // ["menu", 0, 30]] the caption is stored, while "menu" has three values and is passed over.
  if (arguments->GetSize() == 0 || arguments->GetType(0) != VTYPE_LIST) {
    return;
  }
  CefRefPtr<CefListValue> entries = arguments->GetList(0);
  for (size_t index = 0; index < entries->GetSize(); ++index) {
    CefRefPtr<CefListValue> entry = entries->GetType(index) == VTYPE_LIST ? entries->GetList(index) : nullptr;
    if (entry && entry->GetSize() >= kAreaValues) {
      SetNonClientArea(entry->GetString(0).ToString(), entry->GetInt(1), entry->GetInt(2), entry->GetInt(3),
                       entry->GetInt(4));
    }
  }
}

void CefWindow::SetNonClientArea(const std::string& name, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // Each message adds to what is stored: an area sent again under the same name replaces the old
  // one, and areas that a later message leaves out remain.
  const crt::RecursiveMutexLock lock(clientLock_);
  if (name == "caption") {
    nonClientAreas_.caption = {left, top, right, bottom};
  } else {
    nonClientAreas_.areas[name] = {left, top, right, bottom};
  }
}

bool CefWindow::IsTrustedCaller(const CefRefPtr<CefBrowser>& browser) {
  CefRefPtr<CefFrame> frame = browser ? browser->GetMainFrame() : nullptr;
  if (!frame) {
    return false;
  }
  // Held across the whole comparison, because the address the owner opened is one of its two
  // inputs and the owner must not be detached while it is asked.
  const crt::RecursiveMutexLock lock(ownerLock_);
  return IsTrustedBridgeAddress(frame->GetURL().ToString16(), owner_ != nullptr ? owner_->GetUrl() : u"");
}
