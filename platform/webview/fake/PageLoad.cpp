/*
 * Runs a frame's load as a chain of UI-thread callbacks, each holding a shared_ptr that keeps the
 * PageLoad alive while a fetch or child load is pending. OnPage takes the page, FetchLinked starts
 * the linked fetches, and the last answer leads through Settle and LoadChildFrames to End.
 * pending_ counts linked resources first and child frames afterwards, which works because the
 * second count starts only once the first is zero. A load that finds itself replaced in its frame,
 * or its browser closing, stops without calling ended_.
 */
#include "PageLoad.h"

#include "Browser.h"
#include "RenderSide.h"
#include "Runtime.h"
#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlengine/Query.h"
#include "hlengine/Selector.h"
#include "webview/CefUrl.h"

namespace webview::fake {
namespace {

const char* ErrorText(int error) {
  switch (error) {
    case ERR_ABORTED:
      return "net::ERR_ABORTED";
    case ERR_FILE_NOT_FOUND:
      return "net::ERR_FILE_NOT_FOUND";
    case ERR_NAME_NOT_RESOLVED:
      return "net::ERR_NAME_NOT_RESOLVED";
    case ERR_UNKNOWN_URL_SCHEME:
      return "net::ERR_UNKNOWN_URL_SCHEME";
    default:
      return "net::ERR_FAILED";
  }
}

struct LinkedKind {
  const char* selector;
  const char* attribute;
  cef_resource_type_t type;
};

// Fetches start in the order of this table: all style sheets, then images, then scripts.
constexpr LinkedKind kLinkedKinds[] = {
    {"link[rel=stylesheet][href]", "href", RT_STYLESHEET},
    {"img[src]", "src", RT_IMAGE},
    {"script[src]", "src", RT_SCRIPT},
};

// An absent attribute and an empty one both read as an empty string.
std::u16string AttributeOf(hlengine::Element& element, const char* name) {
  const std::u16string* value = element.FindAttribute(hlengine::Name::Intern(name));
  return value ? *value : std::u16string();
}

}  // namespace

// The parameter frame has been moved from by the time load_ is set, so NextLoad is asked of the
// member; frame_ must stay declared before load_.
PageLoad::PageLoad(CefRefPtr<Browser> browser, CefRefPtr<Frame> frame, std::function<void()> ended)
    : browser_(std::move(browser)), frame_(std::move(frame)), ended_(std::move(ended)), load_(frame_->NextLoad()) {}

void PageLoad::Start(CefRefPtr<Browser> browser, CefRefPtr<Frame> frame, const std::string& url,
                     std::function<void()> ended) {
  // The later steps call shared_from_this, which needs the object to be owned by a shared_ptr
  // already.
  auto load = std::make_shared<PageLoad>(std::move(browser), std::move(frame), std::move(ended));
  load->Fetch(url, load->frame_->IsMain() ? RT_MAIN_FRAME : RT_SUB_FRAME, "",
              [load](const Fetched& page) { load->OnPage(page); });
}

bool PageLoad::Current() const { return frame_->IsLatest(load_) && !browser_->Closing(); }

void PageLoad::Fetch(const std::string& url, cef_resource_type_t type, const std::string& referer,
                     ResourceJob::Done done) {
  CefRefPtr<CefRequest> request = CefRequest::Create();
  CefURLParts parts;
  // Requests carry their address in Chromium's canonical form.
  request->SetURL(CefParseURL(CefString(url), parts) ? parts.spec : CefString(url));
  request->SetResourceType(type);
  if (!referer.empty()) {
    request->SetHeaderMap({{CefString("Referer"), CefString(referer)}});
  }
  ResourceJob::Start(browser_, frame_, browser_->GetClient(), request, std::move(done));
}

void PageLoad::OnPage(const Fetched& page) {
  if (!Current()) {
    return;
  }
  CefRefPtr<CefLoadHandler> handler = browser_->GetClient() ? browser_->GetClient()->GetLoadHandler() : nullptr;
  // Only a fetch that failed counts as an error. A page answered with status 404 is loaded and
  // shown like another, and its status reaches OnLoadEnd.
  if (page.error != ERR_NONE) {
    const auto error = static_cast<CefErrorCode>(page.error);
    const CefString text(ErrorText(page.error));
    const CefString url(page.url);
    if (handler) {
      handler->OnLoadError(browser_, frame_, error, text, url);
    }
    ReportLoadToRenderSide([browser = browser_, frame = frame_, error, text, url](CefRefPtr<CefLoadHandler> loads) {
      loads->OnLoadError(browser, frame, error, text, url);
    });
    ended_();
    return;
  }
  page_ = page;
  // page.url is the address after redirects, so the frame's address, the Referer and the base for
  // relative links all follow the redirect.
  frame_->SetUrl(page.url);
  if (handler) {
    handler->OnLoadStart(browser_, frame_);
  }
  ReportLoadToRenderSide(
      [browser = browser_, frame = frame_](CefRefPtr<CefLoadHandler> loads) { loads->OnLoadStart(browser, frame); });
  FetchLinked(page.body);
}

// What the page links to is found in a parse of its own; nothing of it is shown.
void PageLoad::FetchLinked(const std::string& markup) {
  hlengine::Document scan;
  const std::u16string base = CefString(page_.url).ToString16();
  scan.LoadHtml(markup, base);
  std::vector<std::pair<std::u16string, cef_resource_type_t>> linked;
  for (const LinkedKind& kind : kLinkedKinds) {
    hlengine::ForEachMatch(*scan.Root(), *hlengine::SelectorList::Compile(std::string_view(kind.selector)),
                           [&](hlengine::Element& element) {
                             linked.emplace_back(hlengine::CombineUrl(base, AttributeOf(element, kind.attribute)),
                                                 kind.type);
                             return false;
                           });
  }
  int unnamed = 0;
  hlengine::ForEachMatch(
      *scan.Root(), *hlengine::SelectorList::Compile(std::string_view("iframe[src]")), [&](hlengine::Element& element) {
        std::string name = CefString(AttributeOf(element, "name")).ToString();
        if (name.empty()) {
          // Only unnamed iframes use up a number: the names "", "menu", "" become frame0, menu,
          // frame1.
          name = "frame" + std::to_string(unnamed++);
        }
        childFrames_.push_back({name, CefString(hlengine::CombineUrl(base, AttributeOf(element, "src"))).ToString()});
        return false;
      });
  // The full count is set before the first Fetch, so no answer can bring it to zero while others
  // are still to be started. An address linked twice is fetched and counted twice.
  pending_ = linked.size();
  if (pending_ == 0) {
    Settle();
    return;
  }
  auto self = shared_from_this();
  for (const auto& resource : linked) {
    const std::u16string& url = resource.first;
    Fetch(CefString(url).ToString(), resource.second, page_.url,
          [self, url](const Fetched& fetched) { self->OnLinked(url, fetched); });
  }
}

void PageLoad::OnLinked(const std::u16string& url, const Fetched& fetched) {
  // A failed resource is left out of the cache but still counted, so a missing image does not hold
  // up the page.
  if (fetched.error == ERR_NONE) {
    cache_->Put(url, fetched.body);
  }
  if (--pending_ == 0 && Current()) {
    Settle();
  }
}

void PageLoad::Settle() {
  // A child frame's page is never shown; its markup serves only to find its resources and its own
  // iframes.
  if (frame_->IsMain()) {
    browser_->ShowPage(page_.body, page_.url, cache_);
  }
  LoadChildFrames();
}

void PageLoad::LoadChildFrames() {
  if (childFrames_.empty()) {
    End();
    return;
  }
  pending_ = childFrames_.size();
  auto self = shared_from_this();
  for (const ChildFrame& child : childFrames_) {
    PageLoad::Start(browser_, browser_->AddChildFrame(frame_, child.name), child.url, [self] {
      // A child whose page fails runs this too, so one broken iframe does not keep the parent from
      // ending.
      if (--self->pending_ == 0 && self->Current()) {
        self->End();
      }
    });
  }
}

// As in Chromium, the browser has stopped loading when its main frame reports the end, so that the handler may
// load the next address from there; a child frame's end comes while its page still loads.
void PageLoad::End() {
  if (frame_->IsMain()) {
    ended_();
  }
  CefRefPtr<CefLoadHandler> handler = browser_->GetClient() ? browser_->GetClient()->GetLoadHandler() : nullptr;
  if (handler) {
    handler->OnLoadEnd(browser_, frame_, page_.status);
  }
  ReportLoadToRenderSide([browser = browser_, frame = frame_, status = page_.status](CefRefPtr<CefLoadHandler> loads) {
    loads->OnLoadEnd(browser, frame, status);
  });
  if (!frame_->IsMain()) {
    ended_();
  }
}

}  // namespace webview::fake
