#include "ImageCache.h"

#include <cstdint>
#include <span>

#include "gdi/ImageFiles.h"
#include "hlengine/ResourceLoader.h"

namespace hlrender {

cairo_surface_t* ImageCache::Get(const std::u16string& url) {
  auto found = images_.find(url);
  if (found == images_.end()) {
    Surface surface;
    if (loader_) {
      if (auto bytes = loader_->Load(url, hlengine::ResourceType::kImage)) {
        surface = Decode(*bytes);
      }
    }
    found = images_.emplace(url, std::move(surface)).first;
  }
  return found->second.get();
}

Surface ImageCache::Decode(const std::string& bytes) const {
  return Surface(gdi::DecodeImageFile(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())));
}

}  // namespace hlrender
