/*
 * Turns one base64 text into a bitmap in two steps, the base64 decoder first and the PNG decoder
 * second. Text that is not base64, an empty result and bytes that are no PNG all end as nullopt,
 * so a picture is returned only when both steps succeed.
 */
#include "PictureDecoding.h"

#include <cstdint>
#include <span>

#include "chromium/Base64.h"
#include "gdi/PngFiles.h"

namespace webview::chromium {
namespace {

// Straight pixels into the bitmap's blue, green, red, unused order.
void CopyPixels(const gdi::DecodedImage& image, DecodedPicture& picture) {
  picture.pixels.resize(image.pixels.size() * 4);
  unsigned char* to = picture.pixels.data();
  for (const uint32_t pixel : image.pixels) {
    // The casts keep the low byte: a pixel 0x80112233 is stored as 33, 22, 11, FF, its top byte
    // dropped.
    to[0] = static_cast<unsigned char>(pixel);
    to[1] = static_cast<unsigned char>(pixel >> 8);
    to[2] = static_cast<unsigned char>(pixel >> 16);
    to[3] = 0xFF;
    to += 4;
  }
}

}  // namespace

std::optional<DecodedPicture> DecodePicture(const std::string& base64Png) {
  const std::optional<std::string> png = DecodeBase64(base64Png);
  if (!png || png->empty()) {
    return std::nullopt;
  }
  const std::optional<gdi::DecodedImage> image =
      gdi::DecodePng(std::span(reinterpret_cast<const uint8_t*>(png->data()), png->size()));
  if (!image) {
    return std::nullopt;
  }
  DecodedPicture picture;
  picture.width = image->width;
  picture.height = image->height;
  CopyPixels(*image, picture);
  return picture;
}

}  // namespace webview::chromium
