/*
 * Reads a PNG once into a packed array of 32-bit pixels and answers questions about its colours:
 * where one exact colour lies, which rows hold ink, how many pixels differ from another picture.
 * The queries share the size and array the constructor leaves and change nothing. A file that
 * cannot be read leaves both sizes at zero, so the colour and row searches find nothing instead of
 * failing.
 */
#include "PictureInk.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include <cairo.h>

namespace e2e {
namespace {

struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

}  // namespace

PictureInk::PictureInk(const std::string& path) {
  const std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(cairo_image_surface_create_from_png(path.c_str()));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    return;
  }
  const std::unique_ptr<cairo_surface_t, SurfaceRelease> plain(cairo_image_surface_create(
      CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(surface.get()), cairo_image_surface_get_height(surface.get())));
  // Drawn over white, so that a picture with an alpha channel reads as the screen would show it.
  cairo_t* painter = cairo_create(plain.get());
  cairo_set_source_rgb(painter, 1, 1, 1);
  cairo_paint(painter);
  cairo_set_source_surface(painter, surface.get(), 0, 0);
  cairo_paint(painter);
  cairo_destroy(painter);
  cairo_surface_flush(plain.get());
  width_ = cairo_image_surface_get_width(plain.get());
  height_ = cairo_image_surface_get_height(plain.get());
  const int stride = cairo_image_surface_get_stride(plain.get());
  const unsigned char* data = cairo_image_surface_get_data(plain.get());
  pixels_.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    // The stride counts bytes and may exceed four per pixel, so each row is found by its offset
    // and copied without padding.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    pixels_.insert(pixels_.end(), row, row + width_);
  }
}

Rgb PictureInk::At(int x, int y) const {
  // Unchecked: x and y must lie inside the picture, as the clipping in Bands ensures.
  const uint32_t pixel = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
          static_cast<int>(pixel & 0xFF)};
}

std::optional<uint32_t> PictureInk::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return std::nullopt;
  }
  // RGB24 leaves the top byte undefined; unmasked, equal colours could compare as different.
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] & 0xFFFFFF;
}

size_t PictureInk::DifferingPixels(const PictureInk& other, const PictureBox& box) const {
  size_t differing = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      const std::optional<uint32_t> mine = PixelAt(x, y);
      // An empty optional equals no pixel value, so a pixel missing from `other` alone counts too.
      differing += !mine || *mine != other.PixelAt(x, y) ? 1 : 0;
    }
  }
  return differing;
}

std::optional<PictureBox> PictureInk::ColourBox(uint32_t colour) const {
  std::optional<PictureBox> box;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if ((pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] & 0xFFFFFF) !=
          colour) {
        continue;
      }
      if (!box) {
        box = PictureBox{x, y, x + 1, y + 1};
      }
      // Rows are scanned downwards, so the first match fixes the top. A single match at (3, 5)
      // gives {3, 5, 4, 6}.
      box->left = std::min(box->left, x);
      box->right = std::max(box->right, x + 1);
      box->bottom = y + 1;
    }
  }
  return box;
}

std::vector<InkBand> PictureInk::Bands(const PictureBox& box, const std::function<bool(const Rgb&)>& ink) const {
  std::vector<InkBand> bands;
  bool inBand = false;
  for (int y = std::max(box.top, 0); y < std::min(box.bottom, height_); ++y) {
    bool inked = false;
    for (int x = std::max(box.left, 0); x < std::min(box.right, width_) && !inked; ++x) {
      inked = ink(At(x, y));
    }
    if (inked && !inBand) {
      // Inked rows 4, 5 and 8 give the bands {4, 6} and {8, 9}.
      bands.push_back({y, y + 1});
    } else if (inked) {
      bands.back().bottom = y + 1;
    }
    inBand = inked;
  }
  return bands;
}

}  // namespace e2e
