#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hlengine/Document.h"
#include "hlengine/ResourceLoader.h"
#include "hlengine/WindowlessApi.h"

namespace hlengine {

// A document with no window. Its host hears of every piece of data the page asks for through the load
// notification and may hand the data over in the record; nothing is fetched otherwise.
class WindowlessDocument final : public ResourceLoader {
 public:
  WindowlessDocument();
  static WindowlessDocument* FromHandle(HTMLITE handle) { return reinterpret_cast<WindowlessDocument*>(handle); }
  HTMLITE Handle() { return reinterpret_cast<HTMLITE>(this); }

  void Load(std::string_view markup, std::u16string_view baseUrl);
  Document& Doc() { return document_; }
  void SetCallback(HTMLITE_CALLBACK* callback) { callback_ = callback; }
  void SetTag(void* tag) { tag_ = tag; }
  void* Tag() const { return tag_; }

  std::optional<std::string> Load(std::u16string_view url, ResourceType type) override;

 private:
  void RequestImages();

  Document document_;
  HTMLITE_CALLBACK* callback_ = nullptr;
  void* tag_ = nullptr;
};

}  // namespace hlengine
