/*
 * Finds the bounding rectangle of the pixels that differ between two pictures of one size, reading
 * their memory row by row and widening a single rectangle for each row that is not equal.
 */
#include "PictureDamage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace x11 {
namespace {

const uint32_t* Row(cairo_surface_t* picture, int y) {
  const unsigned char* data = cairo_image_surface_get_data(picture);
  return reinterpret_cast<const uint32_t*>(data +
                                           static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(picture));
}

bool SameSize(cairo_surface_t* a, cairo_surface_t* b) {
  return cairo_image_surface_get_width(a) == cairo_image_surface_get_width(b) &&
         cairo_image_surface_get_height(a) == cairo_image_surface_get_height(b);
}

}  // namespace

std::optional<RECT> ChangedArea(cairo_surface_t* before, cairo_surface_t* after) {
  const int width = cairo_image_surface_get_width(after);
  const int height = cairo_image_surface_get_height(after);
  if (!before || !SameSize(before, after)) {
    return RECT{0, 0, width, height};
  }
  // Cairo must finish pending drawing before the pixels are read straight from memory.
  cairo_surface_flush(before);
  cairo_surface_flush(after);
  // Starts inside out, so the first differing row sets every side through min and max; if no row
  // differs, right stays 0 and the result is empty.
  RECT changed{width, height, 0, 0};
  for (int y = 0; y < height; ++y) {
    const uint32_t* old = Row(before, y);
    const uint32_t* now = Row(after, y);
    if (std::memcmp(old, now, static_cast<size_t>(width) * sizeof(uint32_t)) == 0) {
      continue;
    }
    int left = 0;
    // Neither scan needs a bound: memcmp found a difference in this row, so both stop there. If
    // only pixels 2 and 5 differ, left becomes 2 and right 6, one past the last.
    while (old[left] == now[left]) {
      ++left;
    }
    int right = width;
    while (old[right - 1] == now[right - 1]) {
      --right;
    }
    changed = RECT{std::min<LONG>(changed.left, left), std::min<LONG>(changed.top, y),
                   std::max<LONG>(changed.right, right), y + 1};
  }
  if (changed.right <= changed.left) {
    return std::nullopt;
  }
  return changed;
}

}  // namespace x11
