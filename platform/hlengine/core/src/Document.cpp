/*
 * Holds an element tree with the style sheets that apply to it, and tells observers about changes.
 * Loading parses the markup, collects sheets separately for the top page and for the pages inside
 * frames, and then invalidates styles. Resolvers are built on demand for a page from the master,
 * host and page sheets. Style epochs, drawn from one process-wide counter, tell elements when
 * their cached styles are stale: a change to the tree moves just the epoch, while InvalidateStyles
 * also drops the resolvers. A locked registry leads from windows back to documents.
 */
#include "hlengine/Document.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "crt/CaseFold.h"
#include "crt/Utf.h"
#include "hlengine/DomObserver.h"
#include "hlengine/Element.h"
#include "hlengine/FramePages.h"
#include "hlengine/HtmlParser.h"
#include "hlengine/MasterStyles.h"
#include "hlengine/Query.h"
#include "hlengine/ResourceLoader.h"
#include "hlengine/Selector.h"
#include "hlengine/StyleResolver.h"
#include "hlengine/StyleSheet.h"

namespace hlengine {
namespace {

// Whether the element is the scope or lies under it.
bool IsUnder(const Element& element, const Element& scope) {
  for (const Element* at = &element; at; at = at->Parent()) {
    if (at == &scope) {
      return true;
    }
  }
  return false;
}

std::atomic<uint64_t> lastStyleEpoch{0};
std::atomic<uint64_t> detachedStyleEpoch{0};

// Numbers are not handed out twice, so a style cached under one document does not pass for current
// under another. That needs just the atomic add, hence the relaxed order.
uint64_t NextStyleEpoch() { return lastStyleEpoch.fetch_add(1, std::memory_order_relaxed) + 1; }

struct WindowRegistry {
  std::mutex mutex;
  std::unordered_map<HWND, Document*> documents;
};

WindowRegistry& Windows() {
  static WindowRegistry registry;
  return registry;
}

std::string RawText(const Element& element) {
  std::u16string text;
  for (const Node* node : element.Nodes()) {
    if (!node->IsElement()) {
      text += static_cast<const Text*>(node)->Value();
    }
  }
  return crt::Utf16ToUtf8(text);
}

bool IsStyleSheetLink(const Element& link) {
  static const Name kRel = Name::Intern("rel");
  const std::u16string* rel = link.FindAttribute(kRel);
  if (!rel) {
    return false;
  }
  return crt::FindIgnoreAsciiCase(*rel, u"stylesheet") != std::u16string_view::npos;
}

}  // namespace

uint64_t StyleEpochOf(const Document* document) {
  return document ? document->StyleEpoch() : detachedStyleEpoch.load(std::memory_order_relaxed);
}

// Trees without a document share one epoch, so a change in one of them makes cached styles in all
// of them stale.
void AdvanceStyleEpoch(Document* document) {
  if (document) {
    document->styleEpoch_ = NextStyleEpoch();
  } else {
    detachedStyleEpoch.store(NextStyleEpoch(), std::memory_order_relaxed);
  }
}

Document::Document() : styleEpoch_(NextStyleEpoch()), sheetsEpoch_(styleEpoch_) {
  static const Name kHtml = Name::Intern("html");
  ReplaceRoot(Element::Create(kHtml));
}

Document::~Document() {
  // Observers are called while the window and the tree are still in place, and from a copy, so
  // that one may remove itself during the call.
  for (DomObserver* observer : std::vector<DomObserver*>(observers_)) {
    observer->OnDocumentDestroyed(*this);
  }
  SetWindow(nullptr);
  ReplaceRoot(nullptr);
}

// The order of steps matters. Observers hear of the old tree while it is still attached, the base
// URL is set before sheets resolve their links against it, and the loaded call follows
// InvalidateStyles, so styles asked for there come from the new sheets.
void Document::LoadHtml(std::string_view markup, std::u16string_view baseUrl) {
  if (root_) {
    NotifySubtreeLeaving(*root_);
  }
  baseUrl_ = std::u16string(baseUrl);
  ReplaceRoot(HtmlParser::ParseDocument(markup));
  // A new load fetches linked sheets again, whereas RefreshPageStyleSheets keeps this list and
  // reuses the parsed ones.
  linkedSheets_.clear();
  CollectPageStyleSheets();
  InvalidateStyles();
  for (DomObserver* observer : std::vector<DomObserver*>(observers_)) {
    observer->OnDocumentLoaded(*root_);
  }
}

void Document::ReplaceRoot(Element* root) {
  if (Element* old = root_) {
    // The document lets go first, because DisposeIfUnused does not delete an element that a
    // document still holds. An old root with open handles lives on, marked deleted.
    old->SetOwnerDocument(nullptr);
    old->MarkDeleted();
    old->DisposeIfUnused();
  }
  root_ = root;
  if (root_) {
    root_->SetOwnerDocument(this);
  }
}

void Document::CollectPageStyleSheets() {
  framePages_.clear();
  CollectSheetsOf(topPage_, *root_);
  CollectFramePages(*root_);
}

void Document::CollectFramePages(Element& scope) {
  static const auto kFrames = SelectorList::Compile(u"frame");
  const size_t first = framePages_.size();
  auto take = [this](Element& frame) {
    for (Element* pageRoot : frame.Children()) {
      framePages_.emplace_back().root.Reset(pageRoot);
    }
    return false;
  };
  static const Name kFrame = Name::Intern("frame");
  // The scope may itself be a frame, as when RefreshFramePageStyleSheets passes one, so it is
  // taken separately.
  if (scope.Tag() == kFrame) {
    take(scope);
  }
  ForEachMatch(scope, *kFrames, take);
  // Reads just the pages this call added; earlier ones keep their sheets and resolvers. With two
  // pages known and one found, index 2 alone is collected.
  for (size_t i = first; i < framePages_.size(); ++i) {
    CollectSheetsOf(framePages_[i], *framePages_[i].root);
  }
}

void Document::RefreshFramePageStyleSheets(Element& frame) {
  // The pages the frame showed before left the tree, with those of the frames inside them.
  std::erase_if(framePages_, [this, &frame](const Page& page) {
    // Pages now under the frame go as well, since CollectFramePages adds them again; kept, they
    // would be listed twice.
    return !IsUnder(*page.root, *root_) || IsUnder(*page.root, frame);
  });
  // The pages that came have no resolvers yet, and the others' sheets stay, so every resolver there is still holds;
  // styles worked out for the pages that came while their sheets were not collected do not.
  CollectFramePages(frame);
  // The epoch moves before observers run, so styles they ask for are worked out anew. Unlike in
  // InvalidateStyles, sheetsEpoch_ stays.
  AdvanceStyleEpoch(this);
  NotifyChildrenChanged(frame);
}

void Document::CollectSheetsOf(Page& page, Element& pageRoot) {
  static const auto kSources = SelectorList::Compile(u"style, link");
  page.sheets.clear();
  ForEachMatch(pageRoot, *kSources, [&](Element& source) {
    // A source inside a nested frame has another page root and is left to that page.
    if (&PageRootOf(source) == &pageRoot) {
      if (auto sheet = SheetOf(source)) {
        page.sheets.push_back(std::move(sheet));
      }
    }
    return false;
  });
}

std::shared_ptr<const StyleSheet> Document::SheetOf(const Element& source) {
  static const Name kStyle = Name::Intern("style");
  static const Name kHref = Name::Intern("href");
  static const Name kMedia = Name::Intern("media");
  if (const std::u16string* media = source.FindAttribute(kMedia)) {
    const std::string list = crt::AsciiToLower(crt::Utf16ToUtf8(*media));
    if (list.find(mediaType_) == std::string::npos && list.find("all") == std::string::npos) {
      return nullptr;
    }
  }
  if (source.Tag() == kStyle) {
    return StyleSheet::Parse(RawText(source), baseUrl_, mediaType_);
  }
  const std::u16string* href = source.FindAttribute(kHref);
  if (!href || !loader_ || !IsStyleSheetLink(source)) {
    return nullptr;
  }
  const std::u16string url = CombineUrl(baseUrl_, *href);
  // Sheets are cached by resolved URL, so two pages linking the same one share a single parsed
  // sheet. A failed load is not stored, so a later collection tries again.
  for (const auto& [loadedUrl, sheet] : linkedSheets_) {
    if (loadedUrl == url) {
      return sheet;
    }
  }
  auto data = loader_->Load(url, ResourceType::kStyle);
  if (!data) {
    return nullptr;
  }
  linkedSheets_.emplace_back(url, StyleSheet::Parse(*data, url, mediaType_));
  return linkedSheets_.back().second;
}

void Document::RefreshPageStyleSheets() {
  CollectPageStyleSheets();
  InvalidateStyles();
}

void Document::SetMediaType(std::string mediaType) {
  mediaType_ = crt::AsciiToLower(mediaType);
  InvalidateStyles();
}

void Document::SetHostStyleSheet(std::string_view css, std::u16string_view baseUrl) {
  hostSheet_ = StyleSheet::Parse(css, baseUrl, mediaType_);
  InvalidateStyles();
}

const Document::Page& Document::PageOf(const Element& element) const {
  const Element& root = PageRootOf(element);
  if (!IsFramePageRoot(root)) {
    return topPage_;
  }
  for (const Page& page : framePages_) {
    if (page.root.Get() == &root) {
      return page;
    }
  }
  // Stands in for a frame page whose sheets are not collected yet. It has no sheets of its own,
  // which leaves the master and host ones.
  return uncollectedPage_;
}

std::vector<std::shared_ptr<const StyleSheet>> Document::SheetsOf(const Page& page) const {
  std::vector<std::shared_ptr<const StyleSheet>> sheets = MasterStyles::Sheets();
  if (hostSheet_) {
    sheets.push_back(hostSheet_);
  }
  sheets.insert(sheets.end(), page.sheets.begin(), page.sheets.end());
  return sheets;
}

std::vector<std::shared_ptr<const StyleSheet>> Document::StyleSheets(const Element& element) const {
  return SheetsOf(PageOf(element));
}

const StyleResolver& Document::Resolver(const Element& element) {
  const Page& page = PageOf(element);
  // Read before the sheets are fetched: if the master styles change in between, the stored number
  // is already old and the next call builds again.
  const uint64_t masterVersion = MasterStyles::Version();
  if (!page.resolver || masterVersion != page.resolverMasterVersion) {
    page.resolver = std::make_unique<StyleResolver>(SheetsOf(page));
    page.resolverMasterVersion = masterVersion;
  }
  return *page.resolver;
}

void Document::InvalidateStyles() {
  topPage_.resolver.reset();
  uncollectedPage_.resolver.reset();
  for (Page& page : framePages_) {
    page.resolver.reset();
  }
  AdvanceStyleEpoch(this);
  // Marks the latest epoch that came from a change of sheets, as opposed to the tree changes that
  // move styleEpoch_ alone.
  sheetsEpoch_ = styleEpoch_;
}

// The pointer is not owned. An observer added twice is called twice per event, and RemoveObserver
// takes out all its entries.
void Document::AddObserver(DomObserver* observer) { observers_.push_back(observer); }

void Document::RemoveObserver(DomObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Document::NotifyAttributeChanged(Element& element, Name name) {
  // Iterates over a copy, as the other notifiers do, because an observer may add or remove
  // observers while it is being called.
  for (DomObserver* observer : std::vector<DomObserver*>(observers_)) {
    observer->OnAttributeChanged(element, name);
  }
}

void Document::NotifyStateChanged(Element& element, uint32_t oldState, bool update) {
  for (DomObserver* observer : std::vector<DomObserver*>(observers_)) {
    observer->OnStateChanged(element, oldState, update);
  }
}

void Document::NotifyChildrenChanged(Element& parent) {
  for (DomObserver* observer : std::vector<DomObserver*>(observers_)) {
    observer->OnChildrenChanged(parent);
  }
}

void Document::NotifySubtreeLeaving(Element& top) {
  for (DomObserver* observer : std::vector<DomObserver*>(observers_)) {
    observer->OnSubtreeLeaving(top);
  }
}

void Document::NotifyUpdateRequested(Element& element, bool remeasure) {
  for (DomObserver* observer : std::vector<DomObserver*>(observers_)) {
    observer->OnUpdateRequested(element, remeasure);
  }
}

// Null just unregisters. The old entry goes before the new one is stored, so a document is found
// under one window at most.
void Document::SetWindow(HWND window) {
  WindowRegistry& registry = Windows();
  std::lock_guard lock(registry.mutex);
  if (window_) {
    registry.documents.erase(window_);
  }
  window_ = window;
  if (window_) {
    registry.documents[window_] = this;
  }
}

Document* Document::FromWindow(HWND window) {
  WindowRegistry& registry = Windows();
  std::lock_guard lock(registry.mutex);
  const auto found = registry.documents.find(window);
  return found == registry.documents.end() ? nullptr : found->second;
}

}  // namespace hlengine
