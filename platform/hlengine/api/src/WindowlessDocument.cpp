/*
 * Runs a page without a window by serving as its document's resource loader and as host of its
 * behaviours. Both data requests and other notifications reach the client through Notify and its
 * single callback; without a callback, requests yield no data.
 */
#include "WindowlessDocument.h"

#include <vector>

#include "Handles.h"
#include "hlengine/Element.h"
#include "hlengine/Query.h"
#include "hlengine/Selector.h"

namespace hlengine {

WindowlessDocument::WindowlessDocument() : attacher_(*this) { document_.SetLoader(this); }

// Detaches while the document and the callback members still exist.
WindowlessDocument::~WindowlessDocument() { attacher_.DetachAll(); }

void WindowlessDocument::Load(std::string_view markup, std::u16string_view baseUrl) {
  // Attaching is held back while the tree is built and images are announced, then done once for
  // the whole tree.
  attacher_.Suspend(true);
  document_.LoadHtml(markup, baseUrl);
  loaded_ = true;
  RequestImages();
  attacher_.Suspend(false);
  attacher_.AttachWithin(*document_.Root());
}

LRESULT WindowlessDocument::Notify(NMHDR& header) { return callback_ ? callback_(Handle(), &header) : 0; }

std::optional<std::string> WindowlessDocument::Load(std::u16string_view url, ResourceType type) {
  if (!callback_) {
    return std::nullopt;
  }
  const std::u16string uri(url);
  NMHL_LOAD_DATA record;
  record.hdr.code = HLN_LOAD_DATA;
  record.uri = uri.c_str();
  record.dataType = static_cast<UINT>(type);
  record.principal = ToHandle(document_.Root());
  if (Notify(record.hdr) == LOAD_DISCARD || !record.outData) {
    return std::nullopt;
  }
  // Copies the host's bytes, so its buffer need not outlive this call.
  return std::string(static_cast<const char*>(record.outData), record.outDataSize);
}

// Images are only announced: the host may answer them, but a document without a view has no use for them.
void WindowlessDocument::RequestImages() {
  static const Name kSrc = Name::Intern("src");
  std::vector<std::u16string> sources;
  ForEachMatch(*document_.Root(), *SelectorList::Compile(u"img[src]"), [&](Element& image) {
    sources.push_back(CombineUrl(document_.BaseUrl(), *image.FindAttribute(kSrc)));
    return false;
  });
  // Notifies only after the walk is over, so host code never runs in the middle of it.
  for (const std::u16string& source : sources) {
    Load(source, ResourceType::kImage);
  }
}

}  // namespace hlengine
