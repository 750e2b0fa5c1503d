#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crt/WinTypes.h"
#include "hlengine/ElementRef.h"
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

// A loaded page: its root element, its style sheets and the host's hooks. The pages frames show are part of
// its tree, each styled by its own sheets (FramePages.h).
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
  ResourceLoader* Loader() const { return loader_; }
  void SetMediaType(std::string mediaType);
  const std::string& MediaType() const { return mediaType_; }
  // The host's own sheet for this document; it comes after the master sheets, before the page's.
  void SetHostStyleSheet(std::string_view css, std::u16string_view baseUrl);
  // The sheets that style the element, in cascade order: master sheets, the host's sheet, then the sheets of
  // the page that holds it (the top page, or the page a frame shows).
  std::vector<std::shared_ptr<const StyleSheet>> StyleSheets(const Element& element) const;
  // The cascade over those sheets.
  const StyleResolver& Resolver(const Element& element);
  // Collects the pages' sheets again, after content with its own "style" or "link" elements (a frame's
  // page) came into the tree; linked sheets already loaded for this page are not asked for again. Until
  // then a frame's page that came in is styled by the master and host sheets only.
  void RefreshPageStyleSheets();
  // The same for a page that came into the frame in place of the one it showed: only the pages inside the frame
  // have their sheets collected again. Every other page keeps the sheets it had, so SheetsEpoch stays, and the
  // frame is told as changed children, which is how those who follow the tree meet the page's sheets.
  void RefreshFramePageStyleSheets(Element& frame);
  uint64_t StyleEpoch() const { return styleEpoch_; }
  // Moves only when the document's own sheets change (a page loaded, the host's sheet, the media type).
  uint64_t SheetsEpoch() const { return sheetsEpoch_; }

  // Moves whenever an element leaves the tree, told or not (a swap tells no one): who keeps elements of the tree
  // has nothing to look for while it stays.
  uint64_t Departures() const { return departures_; }
  void NoteDeparture() { ++departures_; }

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

  // The sheets of one page, and the cascade over them, built on first use.
  struct Page {
    ElementRef root;
    std::vector<std::shared_ptr<const StyleSheet>> sheets;
    mutable std::unique_ptr<StyleResolver> resolver;
    mutable uint64_t resolverMasterVersion = 0;
  };

  void ReplaceRoot(Element* root);
  void CollectPageStyleSheets();
  // Pages for the frames at and under the element, each with its sheets.
  void CollectFramePages(Element& scope);
  // The sheets of one page: those under its root, less those of the frames' pages inside it.
  void CollectSheetsOf(Page& page, Element& pageRoot);
  // The sheet a "style" or "link" element brings, or null.
  std::shared_ptr<const StyleSheet> SheetOf(const Element& source);
  const Page& PageOf(const Element& element) const;
  std::vector<std::shared_ptr<const StyleSheet>> SheetsOf(const Page& page) const;
  void InvalidateStyles();

  Element* root_ = nullptr;
  std::u16string baseUrl_;
  std::string mediaType_ = "screen";
  ResourceLoader* loader_ = nullptr;
  std::shared_ptr<const StyleSheet> hostSheet_;
  Page topPage_;
  std::vector<Page> framePages_;
  // A frame's page that came in after the sheets were collected.
  Page uncollectedPage_;
  std::vector<std::pair<std::u16string, std::shared_ptr<const StyleSheet>>> linkedSheets_;
  uint64_t styleEpoch_;
  uint64_t sheetsEpoch_;
  uint64_t departures_ = 0;
  std::vector<DomObserver*> observers_;
  HWND window_ = nullptr;
};

}  // namespace hlengine
