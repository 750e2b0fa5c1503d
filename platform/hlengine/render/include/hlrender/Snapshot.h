#pragma once

#include <memory>
#include <string>

#include <cairo.h>

#include "crt/WinTypes.h"

namespace hlengine {
class Document;
class ResourceLoader;
}  // namespace hlengine

namespace hlrender {

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;

// The page drawn at a width; a height of 0 takes the height the page needs at that width.
Surface RenderDocument(hlengine::Document& document, int width, int height);
// Writes an image surface as PNG; false when the file cannot be written.
bool WritePng(cairo_surface_t* surface, const std::string& path);

}  // namespace hlrender
