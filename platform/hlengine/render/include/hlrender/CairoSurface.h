#pragma once

#include <memory>

#include <cairo.h>

namespace hlrender {

struct CairoSurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
// An owned cairo surface, released with the holder.
using Surface = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;

}  // namespace hlrender
