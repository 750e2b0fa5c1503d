#pragma once

// A cairo context on an image surface whose drawing has reached the surface's pixels once it goes: cairo
// may hold drawing back, and the layer reads and writes those pixels directly.

#include <cairo.h>

namespace gdi {

class CairoContext {
 public:
  explicit CairoContext(cairo_surface_t* surface) : surface_(surface), cairo_(cairo_create(surface)) {}
  ~CairoContext() {
    cairo_surface_flush(surface_);
    cairo_destroy(cairo_);
  }
  CairoContext(const CairoContext&) = delete;
  CairoContext& operator=(const CairoContext&) = delete;

  cairo_t* Get() const { return cairo_; }

 private:
  cairo_surface_t* surface_;
  cairo_t* cairo_;
};

}  // namespace gdi
