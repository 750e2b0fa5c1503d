/*
 * Cuts each row of a picture into runs of pixels whose alpha is not 0, and gathers neighbouring
 * rows with equal runs into one band, which becomes rectangles when a row differs. The rectangles
 * therefore come out from top to bottom and, within a band, from left to right.
 */
#include "PictureShape.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace x11 {
namespace {

using Runs = std::vector<std::pair<int, int>>;

// Ends are exclusive and any alpha above 0 counts: alphas 0, 255, 255, 0, 9 give {1, 3} and {4,
// 5}.
Runs OpaqueRuns(const uint32_t* row, int width) {
  Runs runs;
  for (int x = 0; x < width;) {
    while (x < width && (row[x] >> 24) == 0) {
      ++x;
    }
    const int start = x;
    while (x < width && (row[x] >> 24) != 0) {
      ++x;
    }
    if (x > start) {
      runs.emplace_back(start, x);
    }
  }
  return runs;
}

void AddBand(std::vector<xcb_rectangle_t>& shape, const Runs& runs, int top, int height) {
  for (const auto& [left, right] : runs) {
    shape.push_back(xcb_rectangle_t{static_cast<int16_t>(left), static_cast<int16_t>(top),
                                    static_cast<uint16_t>(right - left), static_cast<uint16_t>(height)});
  }
}

}  // namespace

std::vector<xcb_rectangle_t> OpaqueShape(cairo_surface_t* picture) {
  cairo_surface_flush(picture);
  const int width = cairo_image_surface_get_width(picture);
  const int height = cairo_image_surface_get_height(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  const Runs whole{{0, width}};
  std::vector<xcb_rectangle_t> shape;
  bool anyTransparent = false;
  Runs band;
  int bandTop = 0;
  for (int y = 0; y < height; ++y) {
    Runs runs = OpaqueRuns(reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride), width);
    anyTransparent = anyTransparent || runs != whole;
    // Row 0 has no band above it to join, so it opens one; the empty initial band adds no
    // rectangle.
    if (y > 0 && runs == band) {
      continue;
    }
    AddBand(shape, band, bandTop, y - bandTop);
    band = std::move(runs);
    bandTop = y;
  }
  // No differing row follows the last band, so it is closed here.
  AddBand(shape, band, bandTop, height - bandTop);
  return anyTransparent ? shape : std::vector<xcb_rectangle_t>{};
}

}  // namespace x11
