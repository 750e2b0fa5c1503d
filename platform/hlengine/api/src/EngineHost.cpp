/*
 * Ties a window to its document and to the pieces that serve it, and keeps these hosts in one
 * registry locked by a mutex. Loading a page parses it, requests its resources, fills its frames
 * depth first, then attaches behaviours and reports the documents. Later arrivals, downloads and
 * posted events come back through the Deliver methods and may end in another frame load. When a
 * window goes, its host leaves the registry first and is then shut down, staying alive until the
 * dispatch under way is over.
 */
#include "EngineHost.h"

#include <map>
#include <mutex>

#include "Dispatch.h"
#include "Handles.h"
#include "hlengine/Element.h"
#include "hlengine/HtmlParser.h"
#include "hlengine/Query.h"
#include "hlengine/Selector.h"
#include "win32/MessageQueue.h"

namespace hlengine {
namespace {

struct HostRegistry {
  std::mutex mutex;
  std::map<HWND, std::unique_ptr<EngineHost>> hosts;
};

HostRegistry& Hosts() {
  static HostRegistry registry;
  return registry;
}

// Lists the frames before the caller touches them, since filling a frame changes the tree being
// searched.
std::vector<Element*> FramesWithSource(Element& scope) {
  static const auto kFrames = SelectorList::Compile(u"frame[src]");
  std::vector<Element*> frames;
  ForEachMatch(scope, *kFrames, [&](Element& frame) {
    frames.push_back(&frame);
    return false;
  });
  return frames;
}

}  // namespace

// Members are built in the order the class declares them, document_ before the pieces: the focus
// tracker's constructor already registers with Doc().
EngineHost::EngineHost(HWND window)
    : window_(window),
      fetcher_(*this),
      attacher_(*this),
      focus_(*this),
      input_(*this),
      popups_(*this),
      timers_(*this),
      downloads_(window) {
  document_.SetLoader(&fetcher_);
  document_.SetWindow(window);
}

// Behaviours detach while the other members still exist. With the window cleared, the timers
// destroyed afterwards skip KillTimer.
EngineHost::~EngineHost() {
  attacher_.DetachAll();
  document_.SetWindow(nullptr);
}

EngineHost* EngineHost::ForWindow(HWND window) {
  if (!window) {
    return nullptr;
  }
  HostRegistry& registry = Hosts();
  std::lock_guard lock(registry.mutex);
  auto& host = registry.hosts[window];
  if (!host) {
    // The host is built under the registry lock, which is not recursive, so its constructor must
    // not look up a host.
    host = std::make_unique<EngineHost>(window);
  }
  return host.get();
}

EngineHost* EngineHost::FindForWindow(HWND window) {
  HostRegistry& registry = Hosts();
  std::lock_guard lock(registry.mutex);
  const auto found = registry.hosts.find(window);
  return found == registry.hosts.end() ? nullptr : found->second.get();
}

// Null when the element has no document, its document has no window, or that window's host has
// left the registry.
EngineHost* EngineHost::Of(const Element& element) {
  const Document* document = element.OwnerDocument();
  return document && document->Window() ? FindForWindow(document->Window()) : nullptr;
}

void EngineHost::DestroyForWindow(HWND window) {
  std::shared_ptr<EngineHost> host;
  {
    HostRegistry& registry = Hosts();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.hosts.find(window);
    if (found == registry.hosts.end()) {
      return;
    }
    // Ownership moves out and the entry goes under the lock, but the shutdown runs after it is
    // released: a detaching handler may look up a host and take the same mutex.
    host.reset(found->second.release());
    registry.hosts.erase(found);
  }
  host->WindowGone();
  // A handler of this very window may have destroyed it: the routing under way still uses the host.
  RunAfterDispatch([host] {});
}

// The order matters: timers are killed while the document still knows its window, and the callback
// is dropped only after the behaviours have detached. Clearing the window comes last, and from
// then on Window() is null.
void EngineHost::WindowGone() {
  timers_.StopAll();
  popups_.Forget();
  input_.Forget();
  focus_.Forget();
  attacher_.DetachAll();
  attacher_.Suspend(true);
  callback_ = nullptr;
  windowHandlers_.clear();
  document_.SetWindow(nullptr);
}

void EngineHost::SetCallback(LPHTMLAYOUT_NOTIFY callback, LPVOID param) {
  callback_ = callback;
  callbackParam_ = param;
}

LRESULT EngineHost::Notify(NMHDR& header) {
  if (!callback_) {
    return 0;
  }
  header.hwndFrom = window_;
  return callback_(WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header), callbackParam_);
}

void EngineHost::LoadPage(std::string_view markup, std::u16string_view baseUrl) {
  DispatchScope scope;
  // Popups, input and focus let go of the old page before its document is replaced.
  popups_.Forget();
  input_.Forget();
  focus_.Forget();
  fetcher_.ForgetArrivedImages();
  attacher_.Suspend(true);
  document_.LoadHtml(markup, baseUrl);
  // Held because handlers and the callback run below and may replace the page while root is still
  // in use.
  const ElementRef held(document_.Root());
  Element& root = *held;
  fetcher_.RequestLinkedResources(root, baseUrl);
  std::vector<ElementRef> frames;
  LoadFrames(root, frames);
  if (!frames.empty()) {
    document_.RefreshPageStyleSheets();
  }
  // Attaching waits until the frames are filled, so one pass over the root covers their content
  // too.
  attacher_.Suspend(false);
  attacher_.AttachWithin(root);
  ReportLoaded(root, HLN_DOCUMENT_LOADED);
  ReportLoaded(root, HLN_DOCUMENT_COMPLETE);
  ReportFramesLoaded(frames);
}

void EngineHost::LoadFrame(Element& frame, std::string_view markup, std::u16string_view url) {
  DispatchScope scope;
  const ElementRef held(frame);
  attacher_.Suspend(true);
  PutIntoFrame(frame, markup, url);
  std::vector<ElementRef> frames;
  if (Element* root = frame.Child(0)) {
    // The frame's own root goes in ahead of those nested in it, so the outer document is reported
    // first.
    frames.emplace_back(root);
    LoadFrames(*root, frames);
  }
  document_.RefreshFramePageStyleSheets(frame);
  attacher_.Suspend(false);
  attacher_.DetachLeavers();
  attacher_.AttachWithin(frame);
  ReportFramesLoaded(frames);
}

void EngineHost::ReportFramesLoaded(const std::vector<ElementRef>& roots) {
  for (const ElementRef& root : roots) {
    // The callback for one document may have removed another, so a root that has become passive is
    // passed over.
    if (IsPassive(*root)) {
      continue;
    }
    ReportLoaded(*root, HLN_DOCUMENT_LOADED);
    ReportLoaded(*root, HLN_DOCUMENT_COMPLETE);
  }
}

// Fills each frame and then goes into its new content. For a page with frames A and B, where A's
// page holds C, loaded receives A, C, B. A frame without data keeps its content and is not
// reported.
void EngineHost::LoadFrames(Element& scope, std::vector<ElementRef>& loaded) {
  static const Name kSrc = Name::Intern("src");
  for (Element* frame : FramesWithSource(scope)) {
    const std::u16string url = CombineUrl(document_.BaseUrl(), *frame->FindAttribute(kSrc));
    const auto data = fetcher_.Fetch(url, HLRT_DATA_HTML, frame, nullptr);
    if (!data) {
      continue;
    }
    PutIntoFrame(*frame, *data, url);
    if (Element* root = frame->Child(0)) {
      loaded.emplace_back(root);
      LoadFrames(*root, loaded);
    }
  }
}

// The old nodes go first, so the new root is Child(0), where the callers look for it.
void EngineHost::PutIntoFrame(Element& frame, std::string_view markup, std::u16string_view url) {
  Element* root = HtmlParser::ParseDocument(markup);
  frame.RemoveAllNodes();
  frame.Insert(*root, 0);
  fetcher_.RequestLinkedResources(*root, url);
}

void EngineHost::CompletePending(std::u16string_view uri, std::string data) {
  fetcher_.Arrived(uri, std::move(data), false);
}

// A frame is loaded and gets no HANDLE_DATA_ARRIVED. For other elements the params point into
// request and data, so a handler must copy what it wants to keep.
void EngineHost::DeliverArrived(const ResourceFetcher::Pending& request, const std::string& data) {
  static const Name kFrame = Name::Intern("frame");
  Element& principal = *request.principal;
  if (request.dataType == HLRT_DATA_HTML && principal.Tag() == kFrame) {
    LoadFrame(principal, data, request.uri);
    return;
  }
  DATA_ARRIVED_PARAMS params;
  params.initiator = ToHandle(&principal);
  params.data = reinterpret_cast<LPCBYTE>(data.data());
  params.dataSize = static_cast<UINT>(data.size());
  params.dataType = request.dataType;
  params.status = 200;
  params.uri = request.uri.c_str();
  CallHandlers(principal, HANDLE_DATA_ARRIVED, &params);
  // The handler may have taken the element out of the document; then there is nothing to lay out.
  if (!IsPassive(principal)) {
    principal.RequestUpdate(true);
  }
}

void EngineHost::DeliverDownload(LPARAM id) {
  std::optional<HttpDownloads::Finished> finished = downloads_.Take(id);
  if (!finished) {
    return;
  }
  DispatchScope scope;
  if (finished->succeeded) {
    fetcher_.Arrived(finished->uri, std::move(finished->body), true);
    return;
  }
  constexpr long kNotFound = 404;
  // A failure without an HTTP error code is reported as 404: code 0 gives 404, while 503 stays
  // 503.
  const long status = finished->httpCode >= 400 ? finished->httpCode : kNotFound;
  fetcher_.Failed(finished->uri, finished->dataType, static_cast<UINT>(status));
}

UINT EngineHost::PostedEventMessage() {
  static const UINT message = RegisterWindowMessageW(u"hlengine posted event");
  return message;
}

// The stored references hold target and source until delivery. The event is in the map before the
// message is posted, so the window's thread finds it even if it reacts at once.
void EngineHost::PostEvent(Element& target, UINT code, Element* source, UINT_PTR reason) {
  LPARAM id = 0;
  {
    std::lock_guard lock(postedMutex_);
    id = nextPostedId_++;
    posted_[id] = PostedEvent{ElementRef(target), ElementRef(source), code, reason};
  }
  PostMessageW(window_, PostedEventMessage(), 0, id);
}

void EngineHost::DeliverPosted(LPARAM id) {
  PostedEvent event{};
  {
    std::lock_guard lock(postedMutex_);
    const auto found = posted_.find(id);
    if (found == posted_.end()) {
      return;
    }
    // Taken out under the lock and routed after it, because a handler may post again and PostEvent
    // locks the same mutex.
    event = std::move(found->second);
    posted_.erase(found);
  }
  // An event whose target has become passive while it waited is dropped.
  if (!IsPassive(*event.target)) {
    RaiseBehaviorEvent(*event.target, event.code, event.source.Get(), event.reason);
  }
}

void EngineHost::ReportLoaded(Element& root, UINT code) {
  NMHL_DOCUMENT_COMPLETE record;
  record.hdr.code = code;
  record.root = ToHandle(&root);
  record.elementUid = root.Uid();
  Notify(record.hdr);
}

}  // namespace hlengine
