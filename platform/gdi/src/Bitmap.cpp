/*
 * Keeps a bitmap's pixels in a 32-bit cairo surface at every declared depth, and copies whole
 * pictures between it and dibBits where that buffer exists. ImportDibBits overwrites the surface
 * and ExportDibBits the buffer, so the side with the newer pixels must be the source.
 */
#include <cstring>

#include "GdiObjects.h"
#include "gdi/ImageSurfaces.h"

namespace gdi {

Bitmap::Bitmap(int width, int height, int bitsPerPixel)
    : Object(kKind),
      width_(width),
      height_(height),
      bitsPerPixel_(bitsPerPixel),
      surface_(NewImageSurface(CAIRO_FORMAT_ARGB32, width, height)) {
  // A new bitmap is opaque black, as a compatible bitmap comes at home.
  for (int y = 0; y < height_; ++y) {
    uint32_t* row = Row(y);
    std::fill(row, row + width_, 0xFF000000u);
  }
  cairo_surface_mark_dirty(surface_);
}

Bitmap::~Bitmap() { cairo_surface_destroy(surface_); }

// The stride is in bytes, so the offset is added before the cast. Nothing checks y, which must be
// 0 to height - 1.
uint32_t* Bitmap::Row(int y) const {
  unsigned char* data = cairo_image_surface_get_data(surface_);
  return reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_));
}

void Bitmap::ImportDibBits() {
  if (dibBits.empty()) {
    return;
  }
  cairo_surface_flush(surface_);
  const size_t rowBytes = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y) {
    // Bottom-up with height 3, surface row 0 comes from buffer row 2.
    const int source = dibBottomUp ? height_ - 1 - y : y;
    std::memcpy(Row(y), dibBits.data() + static_cast<size_t>(source) * rowBytes, rowBytes);
  }
  cairo_surface_mark_dirty(surface_);
}

void Bitmap::ExportDibBits() {
  if (dibBits.empty()) {
    return;
  }
  // Finishes pending cairo drawing, which the copy would otherwise miss.
  cairo_surface_flush(surface_);
  const size_t rowBytes = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y) {
    const int target = dibBottomUp ? height_ - 1 - y : y;
    std::memcpy(dibBits.data() + static_cast<size_t>(target) * rowBytes, Row(y), rowBytes);
  }
}

}  // namespace gdi
