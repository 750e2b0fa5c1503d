#include "hlrender/Snapshot.h"

#include <algorithm>

#include "hlengine/Document.h"
#include "hlrender/Views.h"

namespace hlrender {

Surface RenderDocument(hlengine::Document& document, int width, int height) {
  PageView& view = ViewOf(document);
  const SIZE previous = view.Viewport();
  width = std::max(width, 1);
  if (height <= 0) {
    height = std::max(view.MinHeight(width), 1);
  }
  view.SetViewport(SIZE{width, height});
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cairo_t* cairo = cairo_create(surface.get());
  view.Paint(cairo);
  cairo_destroy(cairo);
  cairo_surface_flush(surface.get());
  view.SetViewport(previous);
  return surface;
}

bool WritePng(cairo_surface_t* surface, const std::string& path) {
  return surface && cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace hlrender
