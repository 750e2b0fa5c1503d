// Header-less bitmaps and icon and cursor directories are read by hand: any bytes must decode into a
// picture of the size its pixels fill, or be refused.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ImageDecoding.h"

namespace {

void Check(const std::optional<gdi::DecodedImage>& image) {
  if (image && image->pixels.size() != static_cast<size_t>(image->width) * static_cast<size_t>(image->height)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  if (size >= 2 && (data[0] == 0x89 || data[0] == 'B' || data[0] == 0xFF || data[0] == 'G')) {
    return 0;  // PNG, BMP, JPEG and GIF files go to gdk-pixbuf, which has fuzzers of its own.
  }
  Check(gdi::DecodeBitmap(bytes));
  Check(gdi::DecodeIconFile(bytes, 16, 16));
  Check(gdi::DecodeIconFile(bytes, 0, 0));
  Check(gdi::DecodeAnyImageFile(bytes));
  return 0;
}
