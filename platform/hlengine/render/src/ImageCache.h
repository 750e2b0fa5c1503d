#pragma once

#include <map>
#include <string>

#include <cairo.h>

#include "hlrender/CairoSurface.h"

namespace hlengine {
class ResourceLoader;
}

namespace hlrender {

// Decoded images of one view by URL: PNG, JPEG, GIF, BMP and ICO files; anything else stays empty.
class ImageCache {
 public:
  // Forgets what was loaded through the previous loader.
  void SetLoader(hlengine::ResourceLoader* loader) {
    loader_ = loader;
    images_.clear();
  }
  // Loads the image on first request; null while it cannot be had.
  cairo_surface_t* Get(const std::u16string& url);

 private:
  Surface Decode(const std::string& bytes) const;

  hlengine::ResourceLoader* loader_ = nullptr;
  std::map<std::u16string, Surface> images_;
};

}  // namespace hlrender
