#include "hlengine/Document.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "crt/CaseFold.h"
#include "crt/Utf.h"
#include "hlengine/DomObserver.h"
#include "hlengine/Element.h"
#include "hlengine/HtmlParser.h"
#include "hlengine/MasterStyles.h"
#include "hlengine/Query.h"
#include "hlengine/ResourceLoader.h"
#include "hlengine/Selector.h"
#include "hlengine/StyleResolver.h"
#include "hlengine/StyleSheet.h"

namespace hlengine {
namespace {

std::atomic<uint64_t> lastStyleEpoch{0};
std::atomic<uint64_t> detachedStyleEpoch{0};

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
  for (DomObserver* observer : std::vector<DomObserver*>(observers_)) {
    observer->OnDocumentDestroyed(*this);
  }
  SetWindow(nullptr);
  ReplaceRoot(nullptr);
}

void Document::LoadHtml(std::string_view markup, std::u16string_view baseUrl) {
  if (root_) {
    NotifySubtreeLeaving(*root_);
  }
  baseUrl_ = std::u16string(baseUrl);
  ReplaceRoot(HtmlParser::ParseDocument(markup));
  linkedSheets_.clear();
  CollectPageStyleSheets();
  InvalidateStyles();
  for (DomObserver* observer : std::vector<DomObserver*>(observers_)) {
    observer->OnDocumentLoaded(*root_);
  }
}

void Document::ReplaceRoot(Element* root) {
  if (Element* old = root_) {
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
  static const auto kSources = SelectorList::Compile(u"style, link");
  static const Name kStyle = Name::Intern("style");
  static const Name kHref = Name::Intern("href");
  static const Name kMedia = Name::Intern("media");
  pageSheets_.clear();
  ForEachMatch(*root_, *kSources, [&](Element& source) {
    if (const std::u16string* media = source.FindAttribute(kMedia)) {
      const std::string list = crt::AsciiToLower(crt::Utf16ToUtf8(*media));
      if (list.find(mediaType_) == std::string::npos && list.find("all") == std::string::npos) {
        return false;
      }
    }
    if (source.Tag() == kStyle) {
      pageSheets_.push_back(StyleSheet::Parse(RawText(source), baseUrl_, mediaType_));
      return false;
    }
    const std::u16string* href = source.FindAttribute(kHref);
    if (!href || !loader_ || !IsStyleSheetLink(source)) {
      return false;
    }
    const std::u16string url = CombineUrl(baseUrl_, *href);
    for (const auto& [loadedUrl, sheet] : linkedSheets_) {
      if (loadedUrl == url) {
        pageSheets_.push_back(sheet);
        return false;
      }
    }
    if (auto data = loader_->Load(url, ResourceType::kStyle)) {
      pageSheets_.push_back(StyleSheet::Parse(*data, url, mediaType_));
      linkedSheets_.emplace_back(url, pageSheets_.back());
    }
    return false;
  });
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

std::vector<std::shared_ptr<const StyleSheet>> Document::StyleSheets() const {
  std::vector<std::shared_ptr<const StyleSheet>> sheets = MasterStyles::Sheets();
  if (hostSheet_) {
    sheets.push_back(hostSheet_);
  }
  sheets.insert(sheets.end(), pageSheets_.begin(), pageSheets_.end());
  return sheets;
}

const StyleResolver& Document::Resolver() {
  const uint64_t masterVersion = MasterStyles::Version();
  if (!resolver_ || masterVersion != resolverMasterVersion_) {
    resolver_ = std::make_unique<StyleResolver>(StyleSheets());
    resolverMasterVersion_ = masterVersion;
  }
  return *resolver_;
}

void Document::InvalidateStyles() {
  resolver_.reset();
  AdvanceStyleEpoch(this);
  sheetsEpoch_ = styleEpoch_;
}

void Document::AddObserver(DomObserver* observer) { observers_.push_back(observer); }

void Document::RemoveObserver(DomObserver* observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void Document::NotifyAttributeChanged(Element& element, Name name) {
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
