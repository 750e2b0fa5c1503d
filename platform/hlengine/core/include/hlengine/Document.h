#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crt/WinTypes.h"
#include "hlengine/Name.h"

namespace hlengine {

class Document;
class DomObserver;
class Element;
class ResourceLoader;
class StyleResolver;
struct StyleSheet;

// Each document has its own style epoch, and elements outside any document share one: it moves with every
// change of that tree, and computed styles older than it are recomputed. Every epoch value is handed out
// once, so an element that moves to another tree never keeps a style computed in the old one.
uint64_t StyleEpochOf(const Document* document);
void AdvanceStyleEpoch(Document* document);

// A loaded page: its root element, its style sheets and the host's hooks.
class Document {
 public:
  Document();
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Replaces the page. Style sheets come from "style" elements and, through the loader, from "link"
  // elements, in document order.
  void LoadHtml(std::string_view markup, std::u16string_view baseUrl);
  Element* Root() const { return root_; }
  const std::u16string& BaseUrl() const { return baseUrl_; }

  void SetLoader(ResourceLoader* loader) { loader_ = loader; }
  void SetMediaType(std::string mediaType);
  const std::string& MediaType() const { return mediaType_; }
  // The host's own sheet for this document; it comes after the master sheets, before the page's.
  void SetHostStyleSheet(std::string_view css, std::u16string_view baseUrl);
  // In cascade order: master sheets, the host's sheet, the page's sheets.
  std::vector<std::shared_ptr<const StyleSheet>> StyleSheets() const;
  const StyleResolver& Resolver();
  // Collects the page's sheets again, after content with its own "style" or "link" elements (a frame's
  // page) came into the tree; linked sheets already loaded for this page are not asked for again.
  void RefreshPageStyleSheets();
  uint64_t StyleEpoch() const { return styleEpoch_; }
  // Moves only when the document's own sheets change (a page loaded, the host's sheet, the media type).
  uint64_t SheetsEpoch() const { return sheetsEpoch_; }

  void AddObserver(DomObserver* observer);
  void RemoveObserver(DomObserver* observer);
  void NotifyAttributeChanged(Element& element, Name name);
  void NotifyStateChanged(Element& element, uint32_t oldState, bool update);
  void NotifyChildrenChanged(Element& parent);
  void NotifySubtreeLeaving(Element& top);
  void NotifyUpdateRequested(Element& element, bool remeasure);

  // The window the document is shown in, for lookups by window handle.
  void SetWindow(HWND window);
  HWND Window() const { return window_; }
  static Document* FromWindow(HWND window);

 private:
  friend void AdvanceStyleEpoch(Document* document);

  void ReplaceRoot(Element* root);
  void CollectPageStyleSheets();
  void InvalidateStyles();

  Element* root_ = nullptr;
  std::u16string baseUrl_;
  std::string mediaType_ = "screen";
  ResourceLoader* loader_ = nullptr;
  std::shared_ptr<const StyleSheet> hostSheet_;
  std::vector<std::shared_ptr<const StyleSheet>> pageSheets_;
  std::vector<std::pair<std::u16string, std::shared_ptr<const StyleSheet>>> linkedSheets_;
  std::unique_ptr<StyleResolver> resolver_;
  uint64_t resolverMasterVersion_ = 0;
  uint64_t styleEpoch_;
  uint64_t sheetsEpoch_;
  std::vector<DomObserver*> observers_;
  HWND window_ = nullptr;
};

}  // namespace hlengine
