#include "hlrender/Snapshot.h"

#include <cstdlib>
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

// The PNG as cairo's reader decodes it, or a surface in error.
Surface DecodedPng(const std::string& png) {
  PngReader reader{png};
  return Surface(cairo_image_surface_create_from_png_stream(&ReadPng, &reader));
}

// Premultiplied pixels turned straight and back may move a colour by one; alpha stays.
void ExpectSamePixels(cairo_surface_t* picture, cairo_surface_t* read) {
  ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
  const int width = cairo_image_surface_get_width(picture);
  const int height = cairo_image_surface_get_height(picture);
  ASSERT_EQ(cairo_image_surface_get_width(read), width);
  ASSERT_EQ(cairo_image_surface_get_height(read), height);
  int wrong = 0;
  for (int y = 0; y < height && wrong < 10; ++y) {
    for (int x = 0; x < width && wrong < 10; ++x) {
      const uint32_t expected = PixelOf(picture, x, y);
      const uint32_t actual = PixelOf(read, x, y);
      bool same = actual >> 24 == expected >> 24;
      for (int shift = 0; shift < 24; shift += 8) {
        same = same &&
               std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) <= 1;
      }
      if (!same) {
        ++wrong;
        ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << actual << " for " << expected;
      }
    }
  }
}

// Premultiplied pixels from a fixed seed: each channel no more than its alpha.
Surface NoisePicture(int width, int height, bool translucent) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  uint32_t seed = 11;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface.get()) +
                                            y * cairo_image_surface_get_stride(surface.get()));
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525U + 1013904223U;
      const uint32_t alpha = translucent ? seed >> 24 : 255;
      uint32_t pixel = alpha << 24;
      for (int shift = 0; shift < 24; shift += 8) {
        pixel |= ((seed >> shift) & 0xFF) * alpha / 255 << shift;
      }
      row[x] = pixel;
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// A page's kind of picture: a plain ground, a heading bar and rows of shaded cells, most rows like the one
// above.
Surface PagePicture(int width, int height) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cairo_t* cairo = cairo_create(surface.get());
  cairo_set_source_rgb(cairo, 0.95, 0.96, 0.97);
  cairo_paint(cairo);
  cairo_set_source_rgb(cairo, 0.11, 0.23, 0.43);
  cairo_rectangle(cairo, 0, 0, width, 31);
  cairo_fill(cairo);
  for (int y = 40; y < height; y += 19) {
    cairo_set_source_rgb(cairo, y % 38 == 2 ? 0.97 : 1, 0.98, 0.98);
    cairo_rectangle(cairo, 1, y, width - 2, 18);
    cairo_fill(cairo);
    cairo_set_source_rgb(cairo, 0.7, 0.1, 0.1);
    cairo_rectangle(cairo, 8, y + 5, (y * 7) % (width / 2) + 3, 7.5);
    cairo_fill(cairo);
  }
  cairo_destroy(cairo);
  cairo_surface_flush(surface.get());
  return surface;
}

// Pictures large enough to be deflated in bands on several threads, and the shapes at the bands' edges.
TEST(SnapshotTest, PicturesOfEverySizeReadBackAsTheSamePixels) {
  const struct {
    const char* name;
    Surface picture;
  } cases[] = {
      {"one row", NoisePicture(30000, 1, false)},
      {"rows fewer than the cores", NoisePicture(30000, 5, true)},
      {"odd sizes", NoisePicture(801, 599, false)},
      {"every row repeated", PagePicture(800, 31)},
      {"one pixel", NoisePicture(1, 1, false)},
      {"a window of one colour",
       [] {
         Surface plain(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 800, 600));
         cairo_t* cairo = cairo_create(plain.get());
         cairo_set_source_rgb(cairo, 0.2, 0.4, 0.8);
         cairo_paint(cairo);
         cairo_destroy(cairo);
         cairo_surface_flush(plain.get());
         return plain;
       }()},
      {"translucent noise", NoisePicture(640, 480, true)},
      {"a page", PagePicture(800, 600)},
      {"a long page", PagePicture(1023, 2999)},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    ExpectSamePixels(each.picture.get(), DecodedPng(EncodePng(each.picture.get())).get());
  }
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
    ExpectSamePixels(picture.get(), DecodedPng(png).get());
  }
}

TEST(SnapshotTest, NothingToEncodeGivesNoBytes) { EXPECT_TRUE(EncodePng(nullptr).empty()); }

}  // namespace
}  // namespace hlrender
