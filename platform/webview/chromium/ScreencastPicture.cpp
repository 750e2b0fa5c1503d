#include "ScreencastPicture.h"

#include <memory>
#include <optional>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "chromium/Base64.h"
#include "gdi/Gdi.h"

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
void CopyPixels(GdkPixbuf* pixbuf, unsigned char* bits, int width, int height) {
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  for (int y = 0; y < height; ++y) {
    const guchar* from = pixels + static_cast<ptrdiff_t>(y) * stride;
    unsigned char* to = bits + static_cast<ptrdiff_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, from += channels, to += 4) {
      to[0] = from[2];
      to[1] = from[1];
      to[2] = from[0];
      to[3] = 0xFF;
    }
  }
}

}  // namespace

ScreencastPicture::~ScreencastPicture() { Clear(); }

bool ScreencastPicture::Take(const std::string& base64Png) {
  const Loader loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  GdkPixbuf* pixbuf = loader ? Decode(loader.get(), base64Png) : nullptr;
  if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || gdk_pixbuf_get_n_channels(pixbuf) < 3) {
    return false;
  }
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  if ((width != width_ || height != height_) && !Allocate(width, height)) {
    return false;
  }
  CopyPixels(pixbuf, bits_, width, height);
  return true;
}

bool ScreencastPicture::Allocate(int width, int height) {
  Clear();
  memory_ = CreateCompatibleDC(nullptr);
  BITMAPINFO info;
  info.bmiHeader.biWidth = width;
  // Top-down rows, as the PNG holds them.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap_) {
    Clear();
    return false;
  }
  previous_ = SelectObject(memory_, bitmap_);
  bits_ = static_cast<unsigned char*>(bits);
  width_ = width;
  height_ = height;
  return true;
}

void ScreencastPicture::Clear() {
  if (bitmap_) {
    SelectObject(memory_, previous_);
    DeleteObject(bitmap_);
  }
  if (memory_) {
    DeleteDC(memory_);
  }
  memory_ = nullptr;
  bitmap_ = nullptr;
  previous_ = nullptr;
  bits_ = nullptr;
  width_ = 0;
  height_ = 0;
}

void ScreencastPicture::PaintOn(HDC dc, const RECT& area) const {
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (bitmap_) {
    BitBlt(dc, 0, 0, width_, height_, memory_, 0, 0, SRCCOPY);
  }
}

}  // namespace webview::chromium
