/*
 * Builds small solid-colour picture files in memory. SolidPictureFile lets gdk-pixbuf encode the
 * picture, while SolidGifFile joins the bytes by hand, taking the pixel data of each frame from
 * GifPixels.
 */
#include "PictureFiles.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace hlrender::testing {
namespace {

// 64 pixels of one palette index, LZW-coded with a minimal code size of 2: a clear code before every two
// pixels keeps the codes 3 bits wide, so no compression needs computing.
std::string GifPixels(unsigned index) {
  constexpr unsigned kClear = 4;
  // One above the clear code, and the last code put into the stream.
  constexpr unsigned kEnd = 5;
  std::string packed;
  unsigned bits = 0;
  unsigned count = 0;
  auto put = [&](unsigned code) {
    // Codes fill each byte from its low bits up, so a code may straddle two bytes.
    bits |= code << count;
    count += 3;
    while (count >= 8) {
      packed += static_cast<char>(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  };
  for (int pair = 0; pair < 32; ++pair) {
    put(kClear);
    put(index);
    put(index);
  }
  put(kEnd);
  // The 97 codes take 291 bits: 36 whole bytes and 3 bits that still need a byte.
  if (count > 0) {
    packed += static_cast<char>(bits & 0xFF);
  }
  // The 37 packed bytes fit the single length byte.
  return std::string("\x02", 1) + static_cast<char>(packed.size()) + packed + std::string("\x00", 1);
}

}  // namespace

std::string SolidPictureFile(const char* format, uint32_t colour) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 8, 8);
  // The fill colour is 0xRRGGBBAA, so the shift makes room for an opaque alpha.
  gdk_pixbuf_fill(pixbuf, (colour << 8) | 0xFF);
  gchar* buffer = nullptr;
  gsize size = 0;
  const bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, format, nullptr, nullptr) != 0;
  g_object_unref(pixbuf);
  std::string bytes = saved ? std::string(buffer, size) : std::string();
  g_free(buffer);
  return bytes;
}

std::string SolidGifFile(uint32_t colour) {
  const std::string frame("\x2C\x00\x00\x00\x00\x08\x00\x08\x00\x00", 10);
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  std::string gif("GIF89a\x08\x00\x08\x00\x81\x00\x00", 13);
  gif += static_cast<char>(colour >> 16);
  gif += static_cast<char>((colour >> 8) & 0xFF);
  gif += static_cast<char>(colour & 0xFF);
  gif += std::string("\x00\x00\xFF\x00\x00\x00\x00\x00\x00", 9);
  return gif + frame + GifPixels(0) + frame + GifPixels(1) + ";";
}

}  // namespace hlrender::testing
