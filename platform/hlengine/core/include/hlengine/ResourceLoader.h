#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hlengine {

// Kinds of data a document asks for, numbered as the host's load notifications number them.
enum class ResourceType : unsigned { kHtml = 0, kImage = 1, kStyle = 2, kCursor = 3, kScript = 4 };

// The host's answer to a document's requests for linked data (style sheets, images, ...).
class ResourceLoader {
 public:
  virtual ~ResourceLoader() = default;
  // The bytes of the resource, or nothing when the host does not supply them.
  virtual std::optional<std::string> Load(std::u16string_view url, ResourceType type) = 0;
};

// The URL of a reference relative to a base: absolute references stand as written.
std::u16string CombineUrl(std::u16string_view base, std::u16string_view reference);

}  // namespace hlengine
