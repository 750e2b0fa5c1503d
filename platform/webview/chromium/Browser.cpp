#include "Browser.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

#include "chromium/AwaitedReplies.h"
#include "chromium/Bridge.h"
#include "chromium/InputEvents.h"
#include "chromium/LoadErrors.h"
#include "chromium/PageEvents.h"
#include "chromium/PopupFeatures.h"
#include "chromium/RequestInterception.h"
#include "chromium/ReservedOrigin.h"
#include "fake/RenderSide.h"
#include "fake/Runtime.h"
#include "gdi/Gdi.h"
#include "win32/Win32.h"

namespace webview::chromium {
namespace {

constexpr const char16_t* kWindowClass = u"CefChromiumWindow";

// Whether the page's focus is in a field that takes text, inside the frames of the page's own origin too: the
// space bar types there.
constexpr const char* kFocusIsEditable =
    "(() => { let e = document.activeElement;"
    " try { while (e && e.contentDocument && e.contentDocument.activeElement) { e = e.contentDocument.activeElement; } "
    "}"
    " catch (_) {}"
    " return !!e && (e.isContentEditable || e.tagName === 'TEXTAREA' || (e.tagName === 'INPUT' &&"
    " !['button', 'checkbox', 'radio', 'submit', 'reset', 'image', 'file', 'range', 'color'].includes(e.type))); })()";

struct OpenBrowsers {
  std::mutex mutex;
  std::map<HWND, CefRefPtr<Browser>> byWindow;
};

OpenBrowsers& Open() {
  static OpenBrowsers open;
  return open;
}

std::vector<CefRefPtr<Browser>> AllOpen() {
  std::lock_guard lock(Open().mutex);
  std::vector<CefRefPtr<Browser>> all;
  for (const auto& entry : Open().byWindow) {
    all.push_back(entry.second);
  }
  return all;
}

LRESULT BrowserWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Held while the message runs: the window's end may end the browser's last other reference.
  if (CefRefPtr<Browser> browser = Browser::FromWindow(window)) {
    if (std::optional<LRESULT> result = browser->HandleWindowMessage(message, wParam, lParam)) {
      return *result;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int NextIdentifier() {
  static std::atomic<int> last{0};
  // Apart from the in-process runtime's numbers, so that a browser's number says which runtime made it.
  return 100000 + ++last;
}

// A text field of a reply, empty when the reply is not of the protocol's shape.
std::string TextOf(const Json::Value& object, const char* name) {
  const Json::Value* field = object.isObject() ? object.find(name, name + std::strlen(name)) : nullptr;
  return field && field->isString() ? field->asString() : std::string();
}

Json::Value DeviceMetrics(SIZE size) {
  Json::Value params;
  params["width"] = static_cast<int>(size.cx);
  params["height"] = static_cast<int>(size.cy);
  params["deviceScaleFactor"] = 1;
  params["mobile"] = false;
  return params;
}

}  // namespace

Browser::Browser(DevToolsConnection& connection, CefRefPtr<CefClient> client, HWND opener, bool popup)
    : BrowserBase(NextIdentifier(), std::move(client), opener, popup), connection_(&connection) {
  mainFrame_ = new Frame(*this, "", nullptr);
}

Browser::~Browser() = default;

CefRefPtr<Browser> Browser::Create(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, const CefString& url,
                                   HWND opener) {
  CefRefPtr<Browser> browser = MakeWindow(windowInfo, std::move(client), opener);
  if (browser) {
    browser->pending_ = PendingCreation{windowInfo, url.ToString()};
    fake::PostFunction(TID_UI, [browser, url] { browser->CreateTarget(url.ToString()); });
  }
  return browser;
}

CefRefPtr<Browser> Browser::MakeWindow(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client, HWND opener) {
  DevToolsConnection* connection = ActiveConnection();
  if (!connection) {
    return nullptr;
  }
  CefRefPtr<Browser> browser(new Browser(*connection, std::move(client), opener, IsPopupWindow(windowInfo)));
  if (!browser->MakeWindowOfClass(windowInfo, kWindowClass, &BrowserWindowProc)) {
    return nullptr;
  }
  std::lock_guard lock(Open().mutex);
  Open().byWindow[browser->Window()] = browser;
  return browser;
}

void Browser::ListenTo(DevToolsConnection& connection) { ListenToPageEvents(connection); }

void Browser::PeerLost() {
  for (const CefRefPtr<Browser>& browser : AllOpen()) {
    browser->connection_ = nullptr;
    browser->screencast_.Stop();
    if (browser->announced_) {
      browser->OnPageEnded();
    } else {
      browser->ServeInProcess();
    }
  }
}

bool Browser::AllSettled() {
  for (const CefRefPtr<Browser>& browser : AllOpen()) {
    if (!browser->Settled()) {
      return false;
    }
  }
  return true;
}

void Browser::CloseAll() {
  for (const CefRefPtr<Browser>& browser : AllOpen()) {
    browser->Closed();
  }
}

CefRefPtr<Browser> Browser::OfSession(const std::string& sessionId) {
  for (const CefRefPtr<Browser>& browser : AllOpen()) {
    if (!sessionId.empty() && browser->SessionId() == sessionId) {
      return browser;
    }
  }
  return nullptr;
}

CefRefPtr<Browser> Browser::OfTarget(const std::string& targetId) {
  for (const CefRefPtr<Browser>& browser : AllOpen()) {
    if (!targetId.empty() && browser->TargetId() == targetId) {
      return browser;
    }
  }
  return nullptr;
}

CefRefPtr<Browser> Browser::FromWindow(HWND window) {
  std::lock_guard lock(Open().mutex);
  auto found = Open().byWindow.find(window);
  return found == Open().byWindow.end() ? nullptr : found->second;
}

bool Browser::HasDocument() {
  std::lock_guard lock(mutex_);
  return hasDocument_;
}

void Browser::Reload() {
  CefRefPtr<Browser> self(this);
  fake::PostFunction(TID_UI, [self] {
    self->navigations_.ProgramStarted(self->mainFrame_->ChromiumId());
    self->mainFrame_->CurrentLoad().ProgramStarted();
    self->Send("Page.reload");
  });
}

void Browser::StopLoad() {
  CefRefPtr<Browser> self(this);
  fake::PostFunction(TID_UI, [self] { self->Send("Page.stopLoading"); });
}

std::vector<CefRefPtr<Frame>> Browser::AllFrames() {
  std::vector<CefRefPtr<Frame>> frames{mainFrame_};
  std::lock_guard lock(mutex_);
  for (const auto& [id, frame] : childFrames_) {
    frames.push_back(frame);
  }
  return frames;
}

std::vector<CefRefPtr<CefFrame>> Browser::Frames() {
  std::vector<CefRefPtr<Frame>> frames = AllFrames();
  return {frames.begin(), frames.end()};
}

void Browser::WasResized() {
  if (Closing()) {
    return;
  }
  const SIZE size = ClientSize();
  if (size.cx <= 0 || size.cy <= 0) {
    return;  // minimised: the page keeps its size
  }
  Send("Emulation.setDeviceMetricsOverride", DeviceMetrics(size));
  screencast_.Resize(size);
  CapturePage();
  InvalidateRect(Window(), nullptr, FALSE);
}

void Browser::SendKeyEvent(const CefKeyEvent& event) {
  keys_.push_back(event);
  if (keys_.size() == 1) {
    DeliverNextKey();
  }
}

std::string Browser::SessionId() {
  std::lock_guard lock(mutex_);
  return sessionId_;
}

std::string Browser::TargetId() {
  std::lock_guard lock(mutex_);
  return targetId_;
}

CefRefPtr<Frame> Browser::FrameOf(const std::string& chromiumFrameId) {
  if (chromiumFrameId.empty() || mainFrame_->ChromiumId() == chromiumFrameId) {
    return mainFrame_;
  }
  std::lock_guard lock(mutex_);
  auto found = childFrames_.find(chromiumFrameId);
  return found == childFrames_.end() ? nullptr : found->second;
}

std::optional<NavigationType> Browser::TakePageStartedNavigation(const std::string& frameId) {
  return navigations_.Take(frameId);
}

void Browser::PageRequestedNavigation(const std::string& frameId, const std::string& reason) {
  navigations_.PageRequested(frameId, reason);
}

CefRefPtr<Frame> Browser::FrameOfContext(int contextId) {
  for (const CefRefPtr<Frame>& frame : AllFrames()) {
    if (frame->ContextId() == contextId) {
      return frame;
    }
  }
  return nullptr;
}

void Browser::ForgetContext(std::optional<int> contextId) {
  for (const CefRefPtr<Frame>& frame : AllFrames()) {
    if (!contextId || frame->ContextId() == contextId) {
      frame->SetContextId(std::nullopt);
    }
  }
}

void Browser::Navigate(CefRefPtr<Frame> frame, const std::string& url) {
  if (!Closing() && !connection_ && frame->IsMain()) {
    MakePageAgain(url);
    return;
  }
  if (Closing() || SessionId().empty()) {
    return;
  }
  navigations_.ProgramStarted(frame->ChromiumId());
  frame->CurrentLoad().ProgramStarted();
  Json::Value params;
  params["url"] = ToChromium(url);
  params["frameId"] = frame->ChromiumId();
  CefRefPtr<Browser> self(this);
  const uint64_t navigation = frame->NextNavigation();
  Send("Page.navigate", params, [self, frame, url, navigation](const Json::Value& result, const std::string& error) {
    // The answer about a navigation the program has since replaced tells nothing of the frame's load now.
    if (!frame->IsLatestNavigation(navigation)) {
      return;
    }
    const std::string errorText = error.empty() ? TextOf(result, "errorText") : "net::ERR_FAILED";
    Frame::Load& load = frame->CurrentLoad();
    if (!errorText.empty()) {
      load.programLoader.reset();
      self->FailLoad(frame, errorText, ToChromium(url));
    } else if (load.programLoader && !TextOf(result, "loaderId").empty()) {
      load.programLoader = TextOf(result, "loaderId");  // Chromium's word over the first request's guess
    }
  });
}

void Browser::Evaluate(CefRefPtr<Frame> frame, const std::string& code) {
  if (Closing()) {
    return;
  }
  Json::Value params;
  params["expression"] = code;
  if (!frame->IsMain()) {
    const std::optional<int> context = frame->ContextId();
    if (!context) {
      return;  // the frame shows no page yet
    }
    params["contextId"] = *context;
  }
  Send("Runtime.evaluate", params);
}

std::optional<LRESULT> Browser::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the page covers the whole window
    case WM_SIZE:
      WasResized();
      return std::nullopt;
    case WM_SHOWWINDOW:
      ShowScreencast(wParam != FALSE);
      return std::nullopt;
    case WM_DESTROY:
      Closed();
      return std::nullopt;
    case WM_CONTEXTMENU:
      return 0;  // pages show no context menu
    default:
      break;
  }
  if (std::optional<Json::Value> mouse = MouseEventOf(Window(), message, wParam, lParam)) {
    if ((*mouse)["type"] == "mousePressed") {
      ::SetFocus(Window());
    }
    Send("Input.dispatchMouseEvent", *mouse);
    return 0;
  }
  if (std::optional<CefKeyEvent> key = KeyEventOf(message, wParam, lParam)) {
    SendKeyEvent(*key);
    return 0;
  }
  return std::nullopt;
}

void Browser::Closed() {
  if (Closing()) {
    return;
  }
  MarkClosed();
  CefRefPtr<Browser> self(this);
  const std::string targetId = TargetId();
  if (connection_ && !targetId.empty()) {
    Json::Value params;
    params["targetId"] = targetId;
    connection_->Send("", "Target.closeTarget", params);
  }
  keys_.clear();
  screencast_.Clear();
  if (IsWindow(Window())) {
    DestroyWindow(Window());
  }
  if (CefRefPtr<CefLifeSpanHandler> lifeSpan = LifeSpanHandler()) {
    lifeSpan->OnBeforeClose(self);
  }
  fake::ForgetOnRenderSide(self);
  DropChildFrames();
  mainFrame_->Detach();
  std::lock_guard lock(Open().mutex);
  Open().byWindow.erase(Window());
}

void Browser::Send(const std::string& method, Json::Value params, DevToolsConnection::Reply reply) {
  const std::string sessionId = SessionId();
  if (connection_ && !sessionId.empty()) {
    connection_->Send(sessionId, method, std::move(params), std::move(reply));
  }
}

void Browser::CreateTarget(const std::string& url) {
  if (Closing()) {
    return;
  }
  if (!ServesPages()) {
    ServeInProcess();
    return;
  }
  // Targets the pages open (popups) and the targets' titles are told to the browser's own session; asked with
  // each target, as Chromium may have started afresh since the last.
  Json::Value discover;
  discover["discover"] = true;
  connection_->Send("", "Target.setDiscoverTargets", discover);
  const SIZE size = ClientSize();
  Json::Value params;
  params["url"] = "about:blank";
  // Chromium takes a size only for a target of a window of its own.
  params["newWindow"] = true;
  params["width"] = static_cast<int>(size.cx);
  params["height"] = static_cast<int>(size.cy);
  CefRefPtr<Browser> self(this);
  BoundSetUp(url);
  connection_->Send("", "Target.createTarget", params,
                    [self, url](const Json::Value& result, const std::string& error) {
                      if (error.empty() && !TextOf(result, "targetId").empty()) {
                        self->AttachTo(TextOf(result, "targetId"), url);
                      } else if (!self->ServesPages()) {
                        self->ServeInProcess();
                      }
                    });
}

bool Browser::ServesPages() const { return connection_ && ActiveConnection() == connection_; }

// Chromium could not start, or went, before the client was told of this browser: the in-process runtime, which
// serves from then on, makes the browser the client hears of, and this one goes without a word.
void Browser::ServeInProcess() {
  if (Closing() || announced_) {
    return;
  }
  if (std::optional<PendingCreation> creation = std::exchange(pending_, std::nullopt)) {
    CefBrowserHost::CreateBrowser(creation->windowInfo, GetClient(), CefString(creation->url), CefBrowserSettings());
  }
  MarkClosed();
  CefRefPtr<Browser> self(this);
  DestroyWindow(Window());
  DropChildFrames();
  mainFrame_->Detach();
  std::lock_guard lock(Open().mutex);
  Open().byWindow.erase(Window());
}

void Browser::AttachTo(const std::string& targetId, const std::string& url) {
  {
    std::lock_guard lock(mutex_);
    targetId_ = targetId;
  }
  // A page target's main frame carries the target's id.
  mainFrame_->SetChromiumId(targetId);
  Json::Value params;
  params["targetId"] = targetId;
  params["flatten"] = true;
  if (Closing() || !connection_) {
    if (connection_) {
      connection_->Send("", "Target.closeTarget", params);
    }
    return;
  }
  CefRefPtr<Browser> self(this);
  connection_->Send("", "Target.attachToTarget", params,
                    [self, url](const Json::Value& result, const std::string& error) {
                      if (error.empty() && !TextOf(result, "sessionId").empty()) {
                        self->SetUp(TextOf(result, "sessionId"), url);
                      }
                    });
}

void Browser::SetUp(const std::string& sessionId, const std::string& url) {
  if (Closing()) {
    return;
  }
  {
    std::lock_guard lock(mutex_);
    sessionId_ = sessionId;
  }
  // The page's renderer takes these in its own time, after commands the browser process answers at once: the
  // address loads once every one is in effect, or the load's first events would go untold, its requests unserved
  // and its scripts without the bridge.
  const std::shared_ptr<AwaitedReplies> setUp =
      AwaitedReplies::Then([self = CefRefPtr<Browser>(this), url] { self->Ready(url); });
  if (connection_) {
    InstallBridge(*connection_, sessionId, *setUp);
  }
  Json::Value lifecycle;
  lifecycle["enabled"] = true;
  Send("Page.setLifecycleEventsEnabled", lifecycle, setUp->Member());
  Send("Network.enable", Json::Value(Json::objectValue), setUp->Member());
  if (connection_) {
    EnableInterception(*connection_, sessionId, setUp->Member());
  }
  setUp->Seal();
  Send("Emulation.setDeviceMetricsOverride", DeviceMetrics(ClientSize()));
  // The window's own state: a host window hidden now may show it later without telling its children.
  ShowScreencast((static_cast<DWORD>(GetWindowLongW(Window(), GWL_STYLE)) & WS_VISIBLE) != 0);
}

void Browser::BoundSetUp(const std::string& url) {
  fake::PostFunction(
      TID_UI, [self = CefRefPtr<Browser>(this), url] { self->SetUpTimedOut(url); }, kSetUpMilliseconds);
}

// The client hears of the browser and of its load's failure, so that the window shows the program's page for a
// failed load instead of waiting on Chromium.
void Browser::SetUpTimedOut(const std::string& url) {
  if (Closing() || std::exchange(setUpOver_, true)) {
    return;
  }
  std::fprintf(stderr, "chromium: a new page was not set up within %llu ms of asking; its load fails\n",
               static_cast<unsigned long long>(kSetUpMilliseconds));
  pending_.reset();
  if (!announced_) {
    Announce();
  }
  if (!url.empty()) {
    FailLoad(mainFrame_, "net::ERR_TIMED_OUT", ToChromium(url));
  }
}

// The browser's Chromium went and another serves the next window (the connection broke): the page is made again in
// that one, as at the browser's creation, and loads the address; the client already knows the browser. When no
// Chromium serves pages any more, the window stays blank.
void Browser::MakePageAgain(const std::string& url) {
  connection_ = ActiveConnection();
  if (!connection_) {
    return;
  }
  {
    std::lock_guard lock(mutex_);
    targetId_.clear();
    sessionId_.clear();
  }
  setUpOver_ = false;
  DropChildFrames();
  ForgetContext(std::nullopt);
  mainFrame_->CurrentLoad() = Frame::Load();
  CreateTarget(url);
}

void Browser::Ready(const std::string& url) {
  if (Closing() || std::exchange(setUpOver_, true)) {
    return;
  }
  pending_.reset();
  if (!announced_) {
    Announce();
  }
  if (!url.empty()) {
    Navigate(mainFrame_, url);
  }
}

void Browser::Announce() {
  announced_ = true;
  if (CefRefPtr<CefLifeSpanHandler> lifeSpan = LifeSpanHandler()) {
    lifeSpan->OnAfterCreated(this);
  }
  fake::AnnounceToRenderSide(this);
}

void Browser::SetLoading(bool loading) {
  if (!loading) {
    CapturePage();
  }
  BrowserBase::SetLoading(loading);
}

void Browser::OnFrameStartedLoading(const Json::Value& params) {
  CefRefPtr<Frame> frame = FrameOf(params["frameId"].asString());
  if (!frame) {
    return;
  }
  // The event names no loader: while Chromium's error page shows, a load is the program's only when the program has
  // a navigation under way.
  const Frame::Load& load = frame->CurrentLoad();
  if (load.errorPage && !load.programLoader) {
    return;
  }
  if (frame->IsMain() && !IsLoading()) {
    SetLoading(true);
  }
}

void Browser::OnFrameStoppedLoading(const Json::Value& params) {
  CefRefPtr<Frame> frame = FrameOf(params["frameId"].asString());
  if (!frame || !frame->IsMain()) {
    return;
  }
  if (IsLoading()) {
    SetLoading(false);
  } else {
    CapturePage();  // a load the program was not told of (Chromium's error page) changed the page too
  }
}

void Browser::OnDocumentRequest(const Json::Value& params) {
  CefRefPtr<Frame> frame = params["type"] == "Document" ? FrameOf(params["frameId"].asString()) : nullptr;
  if (frame) {
    // A document's request carries its loader's id; a redirect comes as another request of the same loader.
    Frame::Load& load = frame->CurrentLoad();
    const std::string loaderId = params["requestId"].asString();
    if (load.requestId != loaderId) {
      load.errorReported = false;
    }
    load.requestId = loaderId;
    load.url = params["request"]["url"].asString();
    load.status = 0;
    load.NameProgramLoader(loaderId);
    load.silent = load.IsChromiumRetry(loaderId);
  }
}

void Browser::OnDocumentResponse(const Json::Value& params) {
  CefRefPtr<Frame> frame = params["type"] == "Document" ? FrameOf(params["frameId"].asString()) : nullptr;
  if (frame && frame->CurrentLoad().requestId == params["requestId"].asString()) {
    frame->CurrentLoad().status = params["response"]["status"].asInt();
  }
}

// Chromium tells the state of the document it shows when asked for its lifecycle: only the load event of the
// document the frame has committed to ends its load.
void Browser::OnFrameLoaded(const std::string& frameId, const std::string& loaderId) {
  CefRefPtr<Frame> frame = FrameOf(frameId);
  if (frame && frame->CurrentLoad().requestId == loaderId) {
    EndLoad(frame);
  }
}

void Browser::OnDocumentFailed(const Json::Value& params) {
  if (params["type"] != "Document") {
    return;
  }
  const std::string requestId = params["requestId"].asString();
  for (const CefRefPtr<Frame>& frame : AllFrames()) {
    if (frame->CurrentLoad().requestId == requestId) {
      FailLoad(frame, params["errorText"].asString(), frame->CurrentLoad().url);
      return;
    }
  }
}

// As in the other runtime, the browser has stopped loading before its main frame reports the end.
void Browser::EndLoad(CefRefPtr<Frame> frame) {
  Frame::Load& load = frame->CurrentLoad();
  if (!load.loading || Closing()) {
    return;
  }
  load.loading = false;
  if (frame->IsMain()) {
    SetLoading(false);
  }
  if (CefRefPtr<CefLoadHandler> handler = LoadHandler()) {
    handler->OnLoadEnd(this, frame, load.status);
  }
  fake::ReportLoadToRenderSide([browser = CefRefPtr<Browser>(this), frame, status = load.status](
                                   CefRefPtr<CefLoadHandler> loads) { loads->OnLoadEnd(browser, frame, status); });
}

// Chromium may tell one failure twice (the request's failure and the navigation's answer): it is reported once.
void Browser::FailLoad(CefRefPtr<Frame> frame, const std::string& errorText, const std::string& url) {
  Frame::Load& load = frame->CurrentLoad();
  if (load.errorReported || load.silent || Closing()) {
    return;
  }
  load.errorReported = true;
  load.loading = false;
  const CefErrorCode error = ErrorCodeOf(errorText);
  const CefString text(errorText);
  const CefString address(FromChromium(url));
  if (CefRefPtr<CefLoadHandler> handler = LoadHandler()) {
    handler->OnLoadError(this, frame, error, text, address);
  }
  fake::ReportLoadToRenderSide(
      [browser = CefRefPtr<Browser>(this), frame, error, text, address](CefRefPtr<CefLoadHandler> loads) {
        loads->OnLoadError(browser, frame, error, text, address);
      });
  if (frame->IsMain() && IsLoading()) {
    SetLoading(false);
  }
}

void Browser::OnFrameNavigated(const Json::Value& params) {
  const Json::Value& navigated = params["frame"];
  CefRefPtr<Frame> frame = navigated.isMember("parentId")
                               ? ChildFrame(navigated["id"].asString(), navigated["parentId"].asString())
                               : mainFrame_;
  if (!frame) {
    return;
  }
  // Chromium's page about a failed load stands for the address that failed, as the program knows it.
  const bool errorPage = navigated.isMember("unreachableUrl");
  const std::string url = errorPage ? navigated["unreachableUrl"].asString()
                                    : navigated["url"].asString() + navigated["urlFragment"].asString();
  Frame::Load& load = frame->CurrentLoad();
  const std::string loaderId = navigated["loaderId"].asString();
  if (errorPage && loaderId != load.requestId) {
    return;  // the error page of a load the program has already replaced with its next
  }
  load.silent = load.IsChromiumRetry(loaderId);
  if (load.IsProgramLoad(loaderId)) {
    load.programLoader.reset();  // committed: what the frame loads next is the program's only if it asks again
  }
  load.errorPage = errorPage;
  frame->SetChromiumId(navigated["id"].asString());
  frame->SetUrl(url);
  frame->SetName(navigated["name"].asString());
  if (frame->IsMain()) {
    {
      std::lock_guard lock(mutex_);
      hasDocument_ = true;
    }
    // Back and forward are refused: the page never has a history to go to.
    Send("Page.resetNavigationHistory");
  }
  if (errorPage || load.silent || Closing()) {
    return;
  }
  CefRefPtr<CefDisplayHandler> display = GetClient() ? GetClient()->GetDisplayHandler() : nullptr;
  if (display && frame->IsMain()) {
    display->OnAddressChange(this, mainFrame_, CefString(FromChromium(url)));
  }
  StartLoad(frame, loaderId);
}

// The frame has committed to a document: its load starts, as the library tells it, with the document's address.
void Browser::StartLoad(CefRefPtr<Frame> frame, const std::string& loaderId) {
  Frame::Load& load = frame->CurrentLoad();
  load.requestId = loaderId;
  load.loading = true;
  if (CefRefPtr<CefLoadHandler> handler = LoadHandler()) {
    handler->OnLoadStart(this, frame);
  }
  fake::ReportLoadToRenderSide([browser = CefRefPtr<Browser>(this), frame](CefRefPtr<CefLoadHandler> loads) {
    loads->OnLoadStart(browser, frame);
  });
}

void Browser::OnFrameAttached(const Json::Value& params) {
  ChildFrame(params["frameId"].asString(), params["parentFrameId"].asString());
}

void Browser::OnFrameDetached(const Json::Value& params) {
  if (params["reason"] == "swap") {
    return;  // the frame goes on in another process of Chromium
  }
  const std::string frameId = params["frameId"].asString();
  CefRefPtr<Frame> frame;
  {
    std::lock_guard lock(mutex_);
    auto found = childFrames_.find(frameId);
    if (found == childFrames_.end()) {
      return;
    }
    frame = found->second;
    childFrames_.erase(found);
  }
  frame->Detach();
  navigations_.Forget(frameId);
}

CefRefPtr<Frame> Browser::ChildFrame(const std::string& frameId, const std::string& parentId) {
  if (frameId.empty() || frameId == mainFrame_->ChromiumId()) {
    return nullptr;
  }
  CefRefPtr<Frame> parent = FrameOf(parentId);
  std::lock_guard lock(mutex_);
  CefRefPtr<Frame>& frame = childFrames_[frameId];
  if (!frame) {
    frame = new Frame(*this, frameId, parent ? parent : mainFrame_);
  }
  return frame;
}

void Browser::DropChildFrames() {
  std::lock_guard lock(mutex_);
  for (const auto& [id, frame] : childFrames_) {
    frame->Detach();
  }
  childFrames_.clear();
}

void Browser::OnTargetInfo(const Json::Value& targetInfo) {
  const std::string title = targetInfo["title"].asString();
  if (title == title_ || Closing()) {
    return;
  }
  title_ = title;
  if (CefRefPtr<CefDisplayHandler> display = GetClient() ? GetClient()->GetDisplayHandler() : nullptr) {
    display->OnTitleChange(this, CefString(title));
  }
}

void Browser::OnScreencastFrame(const Json::Value& params) { screencast_.Take(params); }

void Browser::AnswerDialog(bool accept) {
  Json::Value params;
  params["accept"] = accept;
  Send("Page.handleJavaScriptDialog", params);
}

void Browser::OnWindowOpen(const Json::Value& params) {
  popupUrl_ = params["url"].asString();
  popupFeatures_.clear();
  for (const Json::Value& feature : params["windowFeatures"]) {
    popupFeatures_.push_back(feature.asString());
  }
}

void Browser::OnPopupTarget(const Json::Value& targetInfo) {
  Json::Value target;
  target["targetId"] = targetInfo["targetId"];
  const std::string url = FromChromium(popupUrl_.empty() ? targetInfo["url"].asString() : popupUrl_);
  const CefPopupFeatures features = PopupFeaturesOf(std::exchange(popupFeatures_, {}));
  popupUrl_.clear();
  CefWindowInfo windowInfo;
  windowInfo.SetAsPopup(nullptr, CefString());
  PlacePopup(features, windowInfo);
  CefRefPtr<CefClient> client = GetClient();
  CefBrowserSettings settings;
  bool noScriptAccess = false;
  CefRefPtr<CefLifeSpanHandler> lifeSpan = LifeSpanHandler();
  if (Closing() || !connection_ ||
      (lifeSpan && lifeSpan->OnBeforePopup(this, mainFrame_, CefString(url), CefString(), features, windowInfo, client,
                                           settings, &noScriptAccess))) {
    if (connection_) {
      connection_->Send("", "Target.closeTarget", target);
    }
    return;
  }
  CefRefPtr<Browser> popup = MakeWindow(windowInfo, client, Window());
  if (!popup) {
    connection_->Send("", "Target.closeTarget", target);
    return;
  }
  // The page's own first load of the popup may have gone out before the popup was attached; the address is loaded
  // again, as the program's browsers load, so that what the popup shows has passed the client's hooks.
  popup->BoundSetUp(url);
  popup->AttachTo(target["targetId"].asString(), url);
}

void Browser::OnPageEnded() {
  if (Closing() || !announced_) {
    return;  // a browser the client was never told of hears nothing of its page
  }
  screencast_.Clear();
  InvalidateRect(Window(), nullptr, FALSE);
  if (IsLoading()) {
    SetLoading(false);
  }
  if (CefRefPtr<CefRequestHandler> requests = GetClient() ? GetClient()->GetRequestHandler() : nullptr) {
    requests->OnRenderProcessTerminated(this, TS_PROCESS_CRASHED);
  }
}

void Browser::OnTargetGone() {
  if (!Closing()) {
    DestroyWindow(Window());
  }
}

SIZE Browser::ClientSize() const {
  RECT client{};
  GetClientRect(Window(), &client);
  return SIZE{client.right - client.left, client.bottom - client.top};
}

void Browser::ShowScreencast(bool visible) {
  if (!SessionId().empty()) {
    screencast_.Show(visible, ClientSize());
    if (visible) {
      // The window is told before it shows.
      fake::PostFunction(TID_UI, [self = CefRefPtr<Browser>(this)] { self->CapturePage(); });
    }
  }
}

void Browser::CapturePage() {
  if (Closing() || !connection_ || SessionId().empty() || !IsWindowVisible(Window())) {
    return;
  }
  screencast_.Capture();
}

bool Browser::Settled() {
  if (Closing() || !connection_ || !IsWindowVisible(Window())) {
    return true;
  }
  return !SessionId().empty() && !IsLoading() && screencast_.Current();
}

void Browser::Repaint() {
  if (!Closing()) {
    InvalidateRect(Window(), nullptr, FALSE);
  }
}

bool Browser::PostHeld(CefThreadId thread, std::function<void()> work) {
  return fake::PostFunction(thread, [self = CefRefPtr<Browser>(this), work = std::move(work)] { work(); });
}

// The target's first picture is of the blank page it is made with, before the program's address commits.
void Browser::PictureShown() {
  if (HasDocument()) {
    pagePictured_ = true;
  }
  Repaint();
}

void Browser::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(Window(), &paint);
  RECT client{};
  GetClientRect(Window(), &client);
  if (pagePictured_) {
    screencast_.PaintOn(dc, client);
  } else {
    PaintParentUnder(dc, client);
  }
  EndPaint(Window(), &paint);
}

void Browser::PaintParentUnder(HDC dc, const RECT& client) {
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if ((static_cast<DWORD>(GetWindowLongW(Window(), GWL_STYLE)) & WS_CHILD) == 0) {
    return;  // a popup's owner is not under it
  }
  const HWND parent = GetParent(Window());
  POINT origin{};
  MapWindowPoints(Window(), parent, &origin, 1);
  POINT previous{};
  SetViewportOrgEx(dc, -origin.x, -origin.y, &previous);
  SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
}

// Each key waits for the page to say whether its focus takes text, so that the client's keyboard rule knows.
void Browser::DeliverNextKey() {
  if (keys_.empty()) {
    return;
  }
  CefRefPtr<CefKeyboardHandler> keyboard = GetClient() ? GetClient()->GetKeyboardHandler() : nullptr;
  if (Closing() || !connection_ || SessionId().empty() || !keyboard) {
    for (; !keys_.empty(); keys_.pop_front()) {
      DispatchKey(keys_.front());
    }
    return;
  }
  Json::Value params;
  params["expression"] = kFocusIsEditable;
  params["returnByValue"] = true;
  CefRefPtr<Browser> self(this);
  Send("Runtime.evaluate", params, [self](const Json::Value& result, const std::string&) {
    if (self->keys_.empty()) {
      return;
    }
    CefKeyEvent event = self->keys_.front();
    self->keys_.pop_front();
    const Json::Value& answer = result.isObject() ? result["result"] : result;
    event.focus_on_editable_field = answer.isObject() && answer["value"].isBool() && answer["value"].asBool();
    self->DispatchKey(event);
    self->DeliverNextKey();
  });
}

void Browser::DispatchKey(const CefKeyEvent& event) {
  CefRefPtr<CefKeyboardHandler> keyboard = GetClient() ? GetClient()->GetKeyboardHandler() : nullptr;
  bool shortcut = false;
  if (keyboard && keyboard->OnPreKeyEvent(this, event, nullptr, &shortcut)) {
    return;
  }
  Send("Input.dispatchKeyEvent", KeyEventParams(event));
}

}  // namespace webview::chromium
