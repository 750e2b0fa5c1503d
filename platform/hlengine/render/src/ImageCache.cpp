#include "ImageCache.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "gdi/ImageFiles.h"
#include "hlengine/ResourceLoader.h"

namespace hlrender {

cairo_surface_t* ImageCache::Get(const std::u16string& url) {
  auto found = images_.find(url);
  if (found == images_.end()) {
    // An image not there yet is asked for again next time: it may still arrive.
    std::optional<std::string> bytes = loader_ ? loader_->Load(url, hlengine::ResourceType::kImage) : std::nullopt;
    if (!bytes) {
      return nullptr;
    }
    found = images_.emplace(url, Decode(*bytes)).first;
  }
  return found->second.get();
}

Surface ImageCache::Decode(const std::string& bytes) const {
  return Surface(gdi::DecodeImageFile(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())));
}

}  // namespace hlrender
