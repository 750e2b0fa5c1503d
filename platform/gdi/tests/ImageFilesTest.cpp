// Pictures pages link to, decoded into cairo surfaces: held to the size limits from their headers, so a few
// hundred bytes declaring a huge picture cost nothing.

#include "gdi/ImageFiles.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CraftedImages.h"

namespace {

using gditest::Bytes;

// Checks DecodeImageFile on crafted PNG, BMP and icon files. One test walks the size limits from
// both sides, where a refused file gives a null surface and an accepted one must have the right
// size and last pixel. The other checks how alpha is stored. Decode wraps each result in an owning
// pointer, and PixelAt reads single pixels straight from the surface's memory.
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGreen = 0xFF00A000u;

struct SurfaceDestroy {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

Surface Decode(const Bytes& file) { return Surface(gdi::DecodeImageFile(file)); }

// Needs a surface of four bytes a pixel and a position inside it. The flush finishes pending
// drawing before the memory is read. Rows are found by the stride, and the offset is widened first
// so that a tall picture cannot overflow an int.
uint32_t PixelAt(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* row =
      cairo_image_surface_get_data(surface) + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
  return reinterpret_cast<const uint32_t*>(row)[x];
}

struct SizeCase {
  std::string name;
  Bytes file;
  // 0 by 0 when the picture is refused.
  int width;
  int height;
  uint32_t lastPixel;
};

// A side may be 16384 pixels at most, and the area is limited as well: 8192 by 8193 is 67,117,056
// pixels, just over 64 * 1024 * 1024 = 67,108,864, though both sides are allowed.
TEST(ImageFiles, PicturesOverTheSizeLimitsAreRefusedAndThoseAtThemDecode) {
  const SizeCase cases[] = {
      {"PNG at the widest", gditest::WhitePngFile(16384, 1), 16384, 1, kWhite},
      {"PNG at the tallest", gditest::WhitePngFile(1, 16384), 1, 16384, kWhite},
      {"PNG a pixel too wide", gditest::WhitePngFile(16385, 1), 0, 0, 0},
      {"PNG a pixel too tall", gditest::WhitePngFile(1, 16385), 0, 0, 0},
      {"PNG of over 64 megapixels", gditest::WhitePngFile(8192, 8193), 0, 0, 0},
      {"PNG bomb declaring 65535 by 65535", gditest::PngFileOfOneRow(65535, 65535), 0, 0, 0},
      {"RLE BMP at the widest", gditest::RleBmpFile(16384, 1, kGreen), 16384, 1, kGreen},
      {"RLE BMP a pixel too wide", gditest::RleBmpFile(16385, 1, kGreen), 0, 0, 0},
      {"RLE BMP of over 64 megapixels", gditest::RleBmpFile(8193, 8192, kGreen), 0, 0, 0},
      {"RLE BMP bomb of 16000 by 16000", gditest::RleBmpFile(16000, 16000, kGreen), 0, 0, 0},
      {"icon's PNG picture at the widest", gditest::IconFileOf(gditest::WhitePngFile(16384, 1)), 16384, 1, kWhite},
      {"icon's PNG picture a pixel too wide", gditest::IconFileOf(gditest::WhitePngFile(16385, 1)), 0, 0, 0},
  };
  for (const SizeCase& test : cases) {
    const Surface surface = Decode(test.file);
    if (test.width == 0) {
      EXPECT_EQ(surface.get(), nullptr) << test.name;
      continue;
    }
    ASSERT_NE(surface.get(), nullptr) << test.name;
    EXPECT_EQ(cairo_image_surface_get_width(surface.get()), test.width) << test.name;
    EXPECT_EQ(cairo_image_surface_get_height(surface.get()), test.height) << test.name;
    // The bottom right pixel shows that decoding reached the end of the picture.
    EXPECT_EQ(PixelAt(surface.get(), test.width - 1, test.height - 1), test.lastPixel) << test.name;
  }
}

TEST(ImageFiles, StraightAlphaBecomesCairosPremultipliedAlpha) {
  // Each colour is scaled by its alpha: blue 0xFF at alpha 0x80 becomes 255 * 128 / 255 = 0x80,
  // and white at alpha 0 becomes 0 altogether.
  const Surface surface = Decode(gditest::RgbaPngFile(3, 1, {0xFFFF0000u, 0x800000FFu, 0x00FFFFFFu}));
  ASSERT_NE(surface.get(), nullptr);
  EXPECT_EQ(cairo_image_surface_get_format(surface.get()), CAIRO_FORMAT_ARGB32);
  EXPECT_EQ(PixelAt(surface.get(), 0, 0), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(surface.get(), 1, 0), 0x80000080u);
  EXPECT_EQ(PixelAt(surface.get(), 2, 0), 0u);
}

}  // namespace
