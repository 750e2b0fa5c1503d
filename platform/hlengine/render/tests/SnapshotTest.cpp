#include "hlrender/Snapshot.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace hlrender {
namespace {

struct PngReader {
  const std::string& bytes;
  size_t at = 0;
};

cairo_status_t ReadPng(void* closure, unsigned char* data, unsigned int length) {
  auto& reader = *static_cast<PngReader*>(closure);
  if (reader.bytes.size() - reader.at < length) {
    return CAIRO_STATUS_READ_ERROR;
  }
  std::memcpy(data, reader.bytes.data() + reader.at, length);
  reader.at += length;
  return CAIRO_STATUS_SUCCESS;
}

// Opaque and half-transparent colours, so that the premultiplied pixels must be turned straight.
Surface TestPicture() {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 7, 5));
  cairo_t* cairo = cairo_create(surface.get());
  cairo_set_source_rgb(cairo, 0.2, 0.4, 0.8);
  cairo_rectangle(cairo, 0, 0, 4, 5);
  cairo_fill(cairo);
  cairo_set_source_rgba(cairo, 1, 0.5, 0, 0.5);
  cairo_rectangle(cairo, 4, 0, 3, 3);
  cairo_fill(cairo);
  cairo_destroy(cairo);
  cairo_surface_flush(surface.get());
  return surface;
}

TEST(SnapshotTest, EncodedPngReadsBackAsTheSamePixels) {
  const Surface picture = TestPicture();
  const std::string png = EncodePng(picture.get());
  PngReader reader{png};
  Surface read(cairo_image_surface_create_from_png_stream(&ReadPng, &reader));
  ASSERT_EQ(cairo_surface_status(read.get()), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(read.get()), 7);
  ASSERT_EQ(cairo_image_surface_get_height(read.get()), 5);
  for (int y = 0; y < 5; ++y) {
    const auto* expected = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(picture.get()) +
                                                             y * cairo_image_surface_get_stride(picture.get()));
    const auto* actual = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(read.get()) +
                                                           y * cairo_image_surface_get_stride(read.get()));
    for (int x = 0; x < 7; ++x) {
      EXPECT_NEAR(static_cast<int>(actual[x] >> 24), static_cast<int>(expected[x] >> 24), 0) << x << "," << y;
      for (int shift = 0; shift < 24; shift += 8) {
        EXPECT_NEAR(static_cast<int>((actual[x] >> shift) & 0xFF), static_cast<int>((expected[x] >> shift) & 0xFF), 1)
            << x << "," << y;
      }
    }
  }
}

TEST(SnapshotTest, NothingToEncodeGivesNoBytes) { EXPECT_TRUE(EncodePng(nullptr).empty()); }

}  // namespace
}  // namespace hlrender
