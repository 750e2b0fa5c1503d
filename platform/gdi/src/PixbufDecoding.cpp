#include "PixbufDecoding.h"

namespace gdi {
namespace {

struct LoaderUnref {
  void operator()(GdkPixbufLoader* loader) const { g_object_unref(loader); }
};
using Loader = std::unique_ptr<GdkPixbufLoader, LoaderUnref>;

// Asking for a size of 0 by 0 stops every loader before it allocates the pixels.
void RefuseOversized(GdkPixbufLoader* loader, int width, int height, gpointer refused) {
  if (!FitsDecodingLimits(width, height)) {
    *static_cast<bool*>(refused) = true;
    gdk_pixbuf_loader_set_size(loader, 0, 0);
  }
}

}  // namespace

bool FitsDecodingLimits(int width, int height) {
  return width <= kLargestDecodedSide && height <= kLargestDecodedSide &&
         int64_t{width} * int64_t{height} <= kMostDecodedPixels;
}

Pixbuf DecodePixbuf(std::span<const uint8_t> data) {
  const Loader loader(gdk_pixbuf_loader_new());
  bool oversized = false;
  g_signal_connect_data(loader.get(), "size-prepared", reinterpret_cast<GCallback>(&RefuseOversized), &oversized,
                        nullptr, GConnectFlags{});
  GError* error = nullptr;
  const bool written = gdk_pixbuf_loader_write(loader.get(), data.data(), data.size(), &error) != 0;
  const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? &error : nullptr) != 0;
  if (error != nullptr) {
    g_error_free(error);
  }
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
  if (!written || !closed || oversized || pixbuf == nullptr || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    return nullptr;
  }
  return Pixbuf(GDK_PIXBUF(g_object_ref(pixbuf)));
}

PixbufPixels::PixbufPixels(GdkPixbuf& pixbuf)
    : bytes_(gdk_pixbuf_read_pixels(&pixbuf)),
      width_(gdk_pixbuf_get_width(&pixbuf)),
      height_(gdk_pixbuf_get_height(&pixbuf)),
      stride_(gdk_pixbuf_get_rowstride(&pixbuf)),
      channels_(gdk_pixbuf_get_n_channels(&pixbuf)),
      hasAlpha_(gdk_pixbuf_get_has_alpha(&pixbuf) != 0) {}

}  // namespace gdi
