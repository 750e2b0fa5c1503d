#include "gdi/ImageSurfaces.h"

#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

namespace {

struct SurfaceSize {
  int width;
  int height;
};

class ImageSurfacesTest : public ::testing::TestWithParam<SurfaceSize> {};

// Small ones as cairo makes them, those of a megabyte and more on huge pages: either way cleared, of the size
// asked for, and writable to their last pixel.
TEST_P(ImageSurfacesTest, ASurfaceComesClearedAndWholeAtEverySize) {
  const auto [width, height] = GetParam();
  cairo_surface_t* surface = gdi::NewImageSurface(CAIRO_FORMAT_ARGB32, width, height);
  ASSERT_EQ(cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(surface), width);
  EXPECT_EQ(cairo_image_surface_get_height(surface), height);
  const int stride = cairo_image_surface_get_stride(surface);
  EXPECT_EQ(stride, cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width));
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  EXPECT_TRUE(std::all_of(pixels, pixels + bytes, [](unsigned char byte) { return byte == 0; }));

  cairo_t* cairo = cairo_create(surface);
  cairo_set_source_rgb(cairo, 1, 0, 0);
  cairo_rectangle(cairo, width - 1, height - 1, 1, 1);
  cairo_fill(cairo);
  cairo_destroy(cairo);
  cairo_surface_flush(surface);
  const auto* last = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(stride) * (height - 1)) + width - 1;
  EXPECT_EQ(*last, 0xFFFF0000u);
  cairo_surface_destroy(surface);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImageSurfacesTest,
                         ::testing::Values(SurfaceSize{1, 1}, SurfaceSize{511, 512}, SurfaceSize{512, 512},
                                           SurfaceSize{800, 600}, SurfaceSize{1921, 1081}));

}  // namespace
