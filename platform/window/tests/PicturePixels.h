#pragma once

#include <cstdint>
#include <cstring>

#include <cairo.h>

#include "crt/WinTypes.h"

namespace window::pixels {

// The colour of one pixel of a window's picture as 0xRRGGBB.
inline uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  uint32_t pixel;
  std::memcpy(&pixel, row + x * 4, sizeof pixel);
  return pixel & 0xFFFFFF;
}

// How many pixels inside the box are darker than mid grey: the ink of the text drawn there.
inline int DarkPixels(cairo_surface_t* surface, const RECT& box) {
  int dark = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      const uint32_t pixel = PixelAt(surface, x, y);
      const uint32_t sum = ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF);
      dark += sum < 3 * 128 ? 1 : 0;
    }
  }
  return dark;
}

}  // namespace window::pixels
