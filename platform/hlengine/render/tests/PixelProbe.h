#pragma once

#include <cstddef>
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

// Whether two image surfaces of one size and format hold the same pixels.
inline bool SamePictures(cairo_surface_t* left, cairo_surface_t* right) {
  cairo_surface_flush(left);
  cairo_surface_flush(right);
  const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(left)) *
                       static_cast<size_t>(cairo_image_surface_get_height(left));
  return std::memcmp(cairo_image_surface_get_data(left), cairo_image_surface_get_data(right), bytes) == 0;
}

}  // namespace hlrender::testing
