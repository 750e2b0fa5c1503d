#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include <cairo.h>

namespace webview::testing {

// A PNG of one colour, as pages and Chromium's frames carry pictures.
inline std::string PngOfColour(double red, double green, double blue, int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cairo = cairo_create(surface);
  cairo_set_source_rgb(cairo, red, green, blue);
  cairo_paint(cairo);
  cairo_destroy(cairo);
  std::string png;
  cairo_surface_write_to_png_stream(
      surface,
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(surface);
  return png;
}

// The colour of a pixel of a painted picture, as 0xRRGGBB.
inline uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  const unsigned char* row =
      cairo_image_surface_get_data(surface) + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
  uint32_t pixel;
  std::memcpy(&pixel, row + static_cast<ptrdiff_t>(x) * 4, sizeof pixel);
  return pixel & 0xFFFFFF;
}

}  // namespace webview::testing
