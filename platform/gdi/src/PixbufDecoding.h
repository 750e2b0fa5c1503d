#pragma once

// Files gdk-pixbuf reads (JPEG, GIF, BMP), held to a size a page or a dialog can show. The size comes
// from the file's header, so an oversized picture is refused before gdk-pixbuf allocates its pixels.

#include <cstdint>
#include <memory>
#include <span>

#include "PixbufLibrary.h"

namespace gdi {

// No page or dialog shows a picture wider or taller than several screens; a few bytes may declare 65535.
constexpr int kLargestDecodedSide = 16384;
// 64 megapixels are 256 MB as a surface: the most one picture may cost, whatever its shape within the sides.
constexpr int64_t kMostDecodedPixels = int64_t{64} * 1024 * 1024;

bool FitsDecodingLimits(int width, int height);

struct PixbufUnref {
  void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// The file's first frame with 8-bit samples; null for a damaged file, one over the limits, when memory runs out
// or when gdk-pixbuf cannot be loaded.
Pixbuf DecodePixbuf(std::span<const uint8_t> data);

// A pixbuf's RGB or RGBA rows read as straight 0xAARRGGBB pixels.
class PixbufPixels {
 public:
  // Of a pixbuf DecodePixbuf gave, so gdk-pixbuf is loaded.
  explicit PixbufPixels(GdkPixbuf& pixbuf);

  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t At(int x, int y) const {
    const guchar* pixel = bytes_ + static_cast<ptrdiff_t>(y) * stride_ + static_cast<ptrdiff_t>(x) * channels_;
    const uint32_t alpha = hasAlpha_ ? pixel[3] : 0xFFu;
    return (alpha << 24) | (static_cast<uint32_t>(pixel[0]) << 16) | (static_cast<uint32_t>(pixel[1]) << 8) | pixel[2];
  }

 private:
  const guchar* bytes_;
  int width_;
  int height_;
  int stride_;
  int channels_;
  bool hasAlpha_;
};

}  // namespace gdi
