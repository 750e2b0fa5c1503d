#include "ImageCache.h"

#include <algorithm>
#include <cstring>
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
  ByteReader reader{bytes};
  Surface surface(cairo_image_surface_create_from_png_stream(&ReadBytes, &reader));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return nullptr;
  }
  return surface;
}

}  // namespace hlrender
