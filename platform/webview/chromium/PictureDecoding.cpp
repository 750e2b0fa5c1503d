#include "PictureDecoding.h"

#include <memory>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "chromium/Base64.h"

namespace webview::chromium {
namespace {

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using Loader = std::unique_ptr<GdkPixbufLoader, ObjectUnref>;

// The decoded image, owned by the loader; null when the bytes are not a picture.
GdkPixbuf* Decode(GdkPixbufLoader* loader, const std::string& base64Png) {
  const std::optional<std::string> png = DecodeBase64(base64Png);
  if (!png || png->empty()) {
    return nullptr;
  }
  const bool written =
      gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png->data()), png->size(), nullptr) != FALSE;
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr) != FALSE;
  return written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
}

// Rows of RGB or RGBA into the bitmap's blue, green, red, unused order.
void CopyPixels(GdkPixbuf* pixbuf, DecodedPicture& picture) {
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height * 4);
  for (int y = 0; y < picture.height; ++y) {
    const guchar* from = pixels + static_cast<ptrdiff_t>(y) * stride;
    unsigned char* to = picture.pixels.data() + static_cast<ptrdiff_t>(y) * picture.width * 4;
    for (int x = 0; x < picture.width; ++x, from += channels, to += 4) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
      to[3] = 0xFF;
    }
  }
}

}  // namespace

std::optional<DecodedPicture> DecodePicture(const std::string& base64Png) {
  const Loader loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  GdkPixbuf* pixbuf = loader ? Decode(loader.get(), base64Png) : nullptr;
  if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || gdk_pixbuf_get_n_channels(pixbuf) < 3) {
    return std::nullopt;
  }
  DecodedPicture picture;
  picture.width = gdk_pixbuf_get_width(pixbuf);
  picture.height = gdk_pixbuf_get_height(pixbuf);
  CopyPixels(pixbuf, picture);
  return picture;
}

}  // namespace webview::chromium
