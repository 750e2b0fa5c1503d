#pragma once

#include <cstdint>
#include <cstring>

#include <cairo.h>

namespace hlrender::testing {

// The colour of one pixel of an image surface as 0xRRGGBB (opaque pages only).
inline uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  uint32_t pixel;
  std::memcpy(&pixel, row + x * 4, sizeof pixel);
  return pixel & 0xFFFFFF;
}

}  // namespace hlrender::testing
