#include "ImageCache.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "hlengine/ResourceLoader.h"

namespace hlrender {
namespace {

struct ByteReader {
  std::string_view bytes;
  size_t offset = 0;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* reader = static_cast<ByteReader*>(closure);
  if (reader->bytes.size() - reader->offset < length) {
    return CAIRO_STATUS_READ_ERROR;
  }
  std::memcpy(data, reader->bytes.data() + reader->offset, length);
  reader->offset += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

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
  ByteReader reader{bytes};
  Surface surface(cairo_image_surface_create_from_png_stream(&ReadBytes, &reader));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return nullptr;
  }
  return surface;
}

}  // namespace hlrender
