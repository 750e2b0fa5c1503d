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

// Opaque colours throughout; or with half-transparent and transparent pixels too, so that the premultiplied
// pixels must be turned straight.
Surface TestPicture(bool translucent) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 7, 5));
  cairo_t* cairo = cairo_create(surface.get());
  cairo_set_source_rgb(cairo, 0.2, 0.4, 0.8);
  cairo_rectangle(cairo, 0, 0, 4, 5);
  cairo_fill(cairo);
  cairo_set_source_rgba(cairo, 1, 0.5, 0, translucent ? 0.5 : 1);
  cairo_rectangle(cairo, 4, 0, 3, translucent ? 3 : 5);
  cairo_fill(cairo);
  cairo_destroy(cairo);
  cairo_surface_flush(surface.get());
  return surface;
}

uint32_t PixelOf(cairo_surface_t* surface, int x, int y) {
  const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                      y * cairo_image_surface_get_stride(surface));
  return row[x];
}

TEST(SnapshotTest, EncodedPngReadsBackAsTheSamePixels) {
  constexpr size_t kColourTypeAt = 25;  // signature 8, IHDR length and type 8, width, height, bit depth 9
  const struct {
    bool translucent;
    char colourType;  // an opaque picture is written without its alpha
  } cases[] = {{true, 6}, {false, 2}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.translucent ? "translucent" : "opaque");
    const Surface picture = TestPicture(each.translucent);
    const std::string png = EncodePng(picture.get());
    ASSERT_GT(png.size(), kColourTypeAt);
    EXPECT_EQ(png[kColourTypeAt], each.colourType);
    PngReader reader{png};
    Surface read(cairo_image_surface_create_from_png_stream(&ReadPng, &reader));
    ASSERT_EQ(cairo_surface_status(read.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(read.get()), 7);
    ASSERT_EQ(cairo_image_surface_get_height(read.get()), 5);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 7; ++x) {
        const uint32_t expected = PixelOf(picture.get(), x, y);
        const uint32_t actual = PixelOf(read.get(), x, y);
        EXPECT_EQ(actual >> 24, expected >> 24) << x << "," << y;
        for (int shift = 0; shift < 24; shift += 8) {
          EXPECT_NEAR(static_cast<int>((actual >> shift) & 0xFF), static_cast<int>((expected >> shift) & 0xFF), 1)
              << x << "," << y;
        }
      }
    }
  }
}

TEST(SnapshotTest, NothingToEncodeGivesNoBytes) { EXPECT_TRUE(EncodePng(nullptr).empty()); }

}  // namespace
}  // namespace hlrender
