/*
 * Feeds a whole file through a gdk-pixbuf loader and returns the decoded image only if writing and
 * closing succeeded, the size was allowed and the samples are 8 bits wide.
 */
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
    LoadedPixbuf()->loaderSetSize(loader, 0, 0);
  }
}

}  // namespace

bool FitsDecodingLimits(int width, int height) {
  // The area limit also matters within the sides: 16384 by 4096 is exactly 67108864 pixels and
  // passes, 16384 by 4097 does not.
  return width <= kLargestDecodedSide && height <= kLargestDecodedSide &&
         int64_t{width} * int64_t{height} <= kMostDecodedPixels;
}

Pixbuf DecodePixbuf(std::span<const uint8_t> data) {
  const PixbufLibrary* library = LoadedPixbuf();
  if (library == nullptr) {
    return nullptr;
  }
  const Loader loader(library->loaderNew());
  bool oversized = false;
  g_signal_connect_data(loader.get(), "size-prepared", reinterpret_cast<GCallback>(&RefuseOversized), &oversized,
                        nullptr, GConnectFlags{});
  GError* error = nullptr;
  const bool written = library->loaderWrite(loader.get(), data.data(), data.size(), &error) != 0;
  // The loader is closed even after a failed write, as gdk-pixbuf requires before the last
  // reference goes. The write may have set the error by then, and GLib does not allow a set error
  // to be overwritten, so close gets none.
  const bool closed = library->loaderClose(loader.get(), written ? &error : nullptr) != 0;
  if (error != nullptr) {
    g_error_free(error);
  }
  GdkPixbuf* pixbuf = library->loaderGetPixbuf(loader.get());
  if (!written || !closed || oversized || pixbuf == nullptr || library->bitsPerSample(pixbuf) != 8) {
    return nullptr;
  }
  // The loader owns the pixbuf and is released on return, so the result takes its own reference.
  return Pixbuf(static_cast<GdkPixbuf*>(g_object_ref(pixbuf)));
}

PixbufPixels::PixbufPixels(GdkPixbuf& pixbuf)
    : bytes_(LoadedPixbuf()->readPixels(&pixbuf)),
      width_(LoadedPixbuf()->width(&pixbuf)),
      height_(LoadedPixbuf()->height(&pixbuf)),
      stride_(LoadedPixbuf()->rowStride(&pixbuf)),
      channels_(LoadedPixbuf()->channels(&pixbuf)),
      hasAlpha_(LoadedPixbuf()->hasAlpha(&pixbuf) != 0) {}

}  // namespace gdi
