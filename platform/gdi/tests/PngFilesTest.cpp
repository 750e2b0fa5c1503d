// PNG files are read with libpng instead of gdk-pixbuf: every kind of PNG must give the pixels gdk-pixbuf gave,
// damaged files nothing, and none of it may load gdk-pixbuf.

#include "gdi/PngFiles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <dlfcn.h>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <png.h>

#include "CraftedImages.h"
#include "crt/LibraryEntries.h"

namespace {

using gditest::Bytes;

// Compares DecodePng with gdk-pixbuf over the kinds of PNG that EveryKind lists. PngOfKind writes
// a small file of a given kind with libpng, from computed samples that PackedRow packs to the
// right depth; gdk-pixbuf's reading of the same bytes then serves as the expected pixels. Both
// sides are compared as straight 0xAARRGGBB values, row by row from the top. Further tests feed
// damaged files, which must give no picture, and check in a separate process that decoding does
// not bring gdk-pixbuf in.
struct Kind {
  std::string name;
  int colourType;
  int bitDepth;
  bool interlaced = false;
  // Transparency by palette entry or by one grey or RGB value.
  bool transparency = false;
};

// With 7 pixels a row, depths below 8 end in a partly used byte: 7 pixels of 2 bits take 14 bits
// of 2 bytes. A reader that ignored the padding would go wrong from the second row on.
constexpr int kWidth = 7;
constexpr int kHeight = 5;

// Samples that visit low, high and middle values at every depth.
int SampleAt(int x, int y, int channel, int bitDepth) {
  // The remainder keeps the sample within the depth. At x 1, y 1, channel 0 the sum is 53 + 97 + 7
  // = 157, which stays 157 at 8 bits and becomes 157 % 16 = 13 at 4 bits.
  const int most = (1 << bitDepth) - 1;
  return (x * 53 + y * 97 + channel * 31 + x * y * 7) % (most + 1);
}

// libpng calls this with each piece of the file in order. The pointer it hands back is the Bytes
// given to png_set_write_fn, which must outlive the writing.
void AppendToBytes(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Packs one row of samples as the PNG stores them at its depth.
std::vector<png_byte> PackedRow(const Kind& kind, int channels, int y) {
  std::vector<png_byte> row;
  // Counts the unused low bits of the last byte. It starts at 0 for each row, since a PNG row
  // begins on a byte of its own.
  int bitsFree = 0;
  for (int x = 0; x < kWidth; ++x) {
    for (int channel = 0; channel < channels; ++channel) {
      const int sample = SampleAt(x, y, channel, kind.bitDepth);
      if (kind.bitDepth == 16) {
        // PNG stores 16-bit samples with the high byte first.
        row.insert(row.end(), {static_cast<png_byte>(sample >> 8), static_cast<png_byte>(sample)});
      } else if (kind.bitDepth == 8) {
        row.push_back(static_cast<png_byte>(sample));
      } else {
        // Samples fill a byte from its high bits down. At 2 bits the first row's samples 0, 1, 2,
        // 3 give 0x1B, and the remaining 0, 1, 2 give 0x18 with two bits left over.
        if (bitsFree == 0) {
          row.push_back(0);
          bitsFree = 8;
        }
        bitsFree -= kind.bitDepth;
        row.back() = static_cast<png_byte>(row.back() | (sample << bitsFree));
      }
    }
  }
  return row;
}

void WriteTransparency(png_structp png, png_infop info, const Kind& kind) {
  if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
    // One alpha for each of the first entries; palette entries beyond the list stay opaque, such
    // as 4 to 15 in a palette of 16.
    const png_byte alphas[] = {0, 128, 255, 7};
    png_set_tRNS(png, info, alphas, 4, nullptr);
    return;
  }
  png_color_16 value{};
  // The transparent value is taken from the pixel at 1, 1, so at least that pixel matches it. An
  // 8-bit RGB file gets 157, 188, 219. libpng uses the grey or the three colours according to the
  // colour type.
  value.gray = static_cast<png_uint_16>(SampleAt(1, 1, 0, kind.bitDepth));
  value.red = static_cast<png_uint_16>(SampleAt(1, 1, 0, kind.bitDepth));
  value.green = static_cast<png_uint_16>(SampleAt(1, 1, 1, kind.bitDepth));
  value.blue = static_cast<png_uint_16>(SampleAt(1, 1, 2, kind.bitDepth));
  png_set_tRNS(png, info, nullptr, 0, &value);
}

Bytes PngOfKind(const Kind& kind) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, &AppendToBytes, nullptr);
  png_set_IHDR(png, info, kWidth, kHeight, kind.bitDepth, kind.colourType,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // The loop runs for palette files alone and makes one entry for each value the depth can hold,
  // so that no sample points past the palette. The casts wrap: entry 7 has red 7 * 37 = 259,
  // stored as 3.
  for (int i = 0; i < (1 << kind.bitDepth) && kind.colourType == PNG_COLOR_TYPE_PALETTE; ++i) {
    palette.push_back({static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i), static_cast<png_byte>(i * 11)});
  }
  if (!palette.empty()) {
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  }
  if (kind.transparency) {
    WriteTransparency(png, info, kind);
  }
  // Writes the header chunks, so the palette and transparency have to be set before it.
  png_write_info(png, info);
  const int channels = png_get_channels(png, info);
  std::vector<std::vector<png_byte>> rows;
  std::vector<png_bytep> pointers;
  for (int y = 0; y < kHeight; ++y) {
    rows.push_back(PackedRow(kind, channels, y));
  }
  for (auto& row : rows) {
    pointers.push_back(row.data());
  }
  // Takes the rows of the whole picture at once, because an interlaced file goes over them in
  // several passes.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// gdk-pixbuf, loaded here as the program loads it, so that this process does not load it at its start either.
struct GdkPixbuf2 {
  // The types come from gdk-pixbuf's header, but the functions are reached through these pointers,
  // which LoadGdkPixbuf fills.
  decltype(&gdk_pixbuf_loader_new_with_type) loaderNewWithType;
  decltype(&gdk_pixbuf_loader_write) loaderWrite;
  decltype(&gdk_pixbuf_loader_close) loaderClose;
  decltype(&gdk_pixbuf_loader_get_pixbuf) loaderGetPixbuf;
  decltype(&gdk_pixbuf_get_n_channels) channels;
  decltype(&gdk_pixbuf_get_width) width;
  decltype(&gdk_pixbuf_get_height) height;
  decltype(&gdk_pixbuf_get_rowstride) rowStride;
  decltype(&gdk_pixbuf_read_pixels) readPixels;
};

const GdkPixbuf2& LoadGdkPixbuf() {
  static GdkPixbuf2 pixbuf{};
  // Being static, this looks the functions up once, on the first call; later calls return the same
  // table. The library stays loaded afterwards, which is why the check that it is absent needs its
  // own process.
  static const bool resolved = crt::ResolveEach(
      dlopen("libgdk_pixbuf-2.0.so.0", RTLD_NOW),
      std::pair("gdk_pixbuf_loader_new_with_type", &pixbuf.loaderNewWithType),
      std::pair("gdk_pixbuf_loader_write", &pixbuf.loaderWrite),
      std::pair("gdk_pixbuf_loader_close", &pixbuf.loaderClose),
      std::pair("gdk_pixbuf_loader_get_pixbuf", &pixbuf.loaderGetPixbuf),
      std::pair("gdk_pixbuf_get_n_channels", &pixbuf.channels), std::pair("gdk_pixbuf_get_width", &pixbuf.width),
      std::pair("gdk_pixbuf_get_height", &pixbuf.height), std::pair("gdk_pixbuf_get_rowstride", &pixbuf.rowStride),
      std::pair("gdk_pixbuf_read_pixels", &pixbuf.readPixels));
  EXPECT_TRUE(resolved);
  return pixbuf;
}

// What gdk-pixbuf made of the file, as straight 0xAARRGGBB pixels; empty when it refused it.
std::vector<uint32_t> AsGdkPixbufReadIt(const Bytes& file) {
  const GdkPixbuf2& gdk = LoadGdkPixbuf();
  GdkPixbufLoader* loader = gdk.loaderNewWithType("png", nullptr);
  std::vector<uint32_t> pixels;
  // Closing the loader tells it that the file is complete, so a file that ends too early can fail
  // here even when the write was accepted.
  if (gdk.loaderWrite(loader, file.data(), file.size(), nullptr) && gdk.loaderClose(loader, nullptr)) {
    GdkPixbuf* pixbuf = gdk.loaderGetPixbuf(loader);
    const int channels = gdk.channels(pixbuf);
    for (int y = 0; y < gdk.height(pixbuf); ++y) {
      // Rows are found by the row stride, which may be larger than the width times the channels.
      const guchar* row = gdk.readPixels(pixbuf) + y * gdk.rowStride(pixbuf);
      for (int x = 0; x < gdk.width(pixbuf); ++x) {
        const guchar* at = row + x * channels;
        // With three channels there is no alpha byte, and the pixel counts as opaque.
        const uint32_t alpha = channels == 4 ? at[3] : 0xFFu;
        pixels.push_back((alpha << 24) | (uint32_t{at[0]} << 16) | (uint32_t{at[1]} << 8) | at[2]);
      }
    }
  }
  // The pixbuf belongs to the loader, so its pixels are copied out before the loader is released.
  g_object_unref(loader);
  return pixels;
}

std::vector<Kind> EveryKind() {
  std::vector<Kind> kinds;
  const struct {
    const char* name;
    int colourType;
    std::vector<int> depths;
    bool transparencyPossible;
  } types[] = {
      {"grey", PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, true},
      {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, false},
      {"RGB", PNG_COLOR_TYPE_RGB, {8, 16}, true},
      {"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}, false},
      {"palette", PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, true},
  };
  for (const auto& type : types) {
    for (const int depth : type.depths) {
      for (const bool interlaced : {false, true}) {
        for (const bool transparency : {false, true}) {
          // Colour types with an alpha channel may not carry tRNS, so those combinations are left
          // out. Grey gives 20 kinds, palette 16, RGB 8 and the two alpha types 4 each: 52 in all.
          if (transparency && !type.transparencyPossible) {
            continue;
          }
          kinds.push_back({std::string(type.name) + " " + std::to_string(depth) + " bits" +
                               (interlaced ? ", interlaced" : "") + (transparency ? ", with tRNS" : ""),
                           type.colourType, depth, interlaced, transparency});
        }
      }
    }
  }
  return kinds;
}

TEST(PngFiles, EveryKindOfPngGivesThePixelsGdkPixbufGave) {
  for (const Kind& kind : EveryKind()) {
    const Bytes file = PngOfKind(kind);
    const std::vector<uint32_t> expected = AsGdkPixbufReadIt(file);
    // Makes sure gdk-pixbuf read all 35 pixels, so that a file it refused is reported here and not
    // as a difference in the pixels.
    ASSERT_EQ(expected.size(), size_t{kWidth} * kHeight) << kind.name;
    const std::optional<gdi::DecodedImage> image = gdi::DecodePng(file);
    ASSERT_TRUE(image.has_value()) << kind.name;
    EXPECT_EQ(image->width, kWidth) << kind.name;
    EXPECT_EQ(image->height, kHeight) << kind.name;
    EXPECT_EQ(image->pixels, expected) << kind.name;
  }
}

TEST(PngFiles, DamagedFilesGiveNothing) {
  const Bytes whole = PngOfKind({"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8});
  // The byte changed is the 20th from the end: IEND takes the last 12 and the pixel chunk's CRC
  // the 4 before them, so it falls in the last four bytes of the pixel data, and the stored CRC no
  // longer matches.
  Bytes badCrc = whole;
  // The last byte of the file is IEND's CRC; one inside the first IDAT's data breaks the picture's own.
  badCrc[badCrc.size() - 12 - 8] ^= 0x55;
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"signature only", Bytes(whole.begin(), whole.begin() + 8)},
      {"cut in the header", Bytes(whole.begin(), whole.begin() + 20)},
      {"cut in the pixels", Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(whole.size() / 2))},
      {"pixel data's checksum broken", badCrc},
      {"not a PNG", Bytes(64, 0x89)},
  };
  for (const auto& test : cases) {
    EXPECT_FALSE(gdi::DecodePng(test.file).has_value()) << test.name;
  }
  // The undamaged file decodes, so the refusals above are due to the damage.
  EXPECT_TRUE(gdi::DecodePng(whole).has_value());
}

// In a process of its own, where nothing else has decoded a picture yet.
TEST(PngFilesDeathTest, ReadingPngFilesLoadsNoGdkPixbuf) {
  // This style runs the test program anew for the child instead of only forking, so libraries
  // loaded by earlier tests are not there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // RTLD_NOLOAD gives a handle only if the library is already loaded, so asking does not load it.
  // The exit code is 0 when the picture decoded and the library is still absent; the picture is
  // written with libpng, which does not disturb the answer.
  EXPECT_EXIT(
      {
        const bool decoded = gdi::DecodePng(PngOfKind({"palette", PNG_COLOR_TYPE_PALETTE, 4, true, true})).has_value();
        const bool pixbufLoaded = dlopen("libgdk_pixbuf-2.0.so.0", RTLD_NOW | RTLD_NOLOAD) != nullptr;
        std::exit(decoded && !pixbufLoaded ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
