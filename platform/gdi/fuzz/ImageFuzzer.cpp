// Header-less bitmaps and icon and cursor directories are read by hand, PNG files through libpng's rows: any bytes
// must decode into a picture of the size its pixels fill, or be refused; a PNG picture stays within the limits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "ImageDecoding.h"

namespace {

void CheckPixels(const gdi::DecodedImage& image) {
  if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) ||
      !gdi::FitsDecodingLimits(image.width, image.height)) {
    std::abort();
  }
}

void Check(const std::optional<gdi::DecodedImage>& image) {
  if (image) {
    CheckPixels(*image);
  }
}

void Check(const gdi::AnyImage& image) {
  if (const auto* decoded = std::get_if<gdi::DecodedImage>(&image)) {
    CheckPixels(*decoded);
  }
  const auto* pixbuf = std::get_if<gdi::Pixbuf>(&image);
  if (pixbuf && !gdi::FitsDecodingLimits(gdi::PixbufPixels(**pixbuf).Width(), gdi::PixbufPixels(**pixbuf).Height())) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  if (size >= 2 && (data[0] == 'B' || data[0] == 0xFF || data[0] == 'G')) {
    return 0;  // BMP, JPEG and GIF files go to gdk-pixbuf, which has fuzzers of its own.
  }
  Check(gdi::DecodeBitmap(bytes));
  Check(gdi::DecodeIconFile(bytes, 16, 16));
  Check(gdi::DecodeIconFile(bytes, 0, 0));
  Check(gdi::DecodeAnyImageFile(bytes));
  return 0;
}
