#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "BehaviorAttacher.h"
#include "hlengine/Document.h"
#include "hlengine/ResourceLoader.h"
#include "hlengine/WindowlessApi.h"

namespace hlengine {

// A document with no window. Its host hears of every piece of data the page asks for through the load
// notification and may hand the data over in the record; nothing is fetched otherwise. Behaviours named
// by the page are asked for with the attach notification, as in a window.
class WindowlessDocument final : public ResourceLoader, public AttachmentHost {
 public:
  WindowlessDocument();
  ~WindowlessDocument() override;
  static WindowlessDocument* FromHandle(HTMLITE handle) { return reinterpret_cast<WindowlessDocument*>(handle); }
  HTMLITE Handle() { return reinterpret_cast<HTMLITE>(this); }

  void Load(std::string_view markup, std::u16string_view baseUrl);
  Document& Doc() override { return document_; }
  // Null until a page was loaded: an instance without a document has no root.
  Element* LoadedRoot() const { return loaded_ ? document_.Root() : nullptr; }
  LRESULT Notify(NMHDR& header) override;
  HWND Window() const override { return nullptr; }
  void SetCallback(HTMLITE_CALLBACK* callback) { callback_ = callback; }
  void SetTag(void* tag) { tag_ = tag; }
  void* Tag() const { return tag_; }

  std::optional<std::string> Load(std::u16string_view url, ResourceType type) override;

 private:
  void RequestImages();

  Document document_;
  BehaviorAttacher attacher_;
  HTMLITE_CALLBACK* callback_ = nullptr;
  void* tag_ = nullptr;
  bool loaded_ = false;
};

}  // namespace hlengine
