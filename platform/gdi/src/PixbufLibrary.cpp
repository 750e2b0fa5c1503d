#include "PixbufLibrary.h"

#include <utility>

#include <dlfcn.h>

#include "crt/LibraryEntries.h"

namespace gdi {
namespace {

// gdk-pixbuf 2's soname, the one the headers the build compiles against describe.
constexpr const char* kPixbufSoname = "libgdk_pixbuf-2.0.so.0";

// Never unloaded: the types it registers with GObject stay registered for the life of the process.
const PixbufLibrary* Load() {
  void* library = dlopen(kPixbufSoname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return nullptr;
  }
  static PixbufLibrary pixbuf{};
  const bool resolved = crt::ResolveEach(
      library, std::pair("gdk_pixbuf_loader_new", &pixbuf.loaderNew),
      std::pair("gdk_pixbuf_loader_set_size", &pixbuf.loaderSetSize),
      std::pair("gdk_pixbuf_loader_write", &pixbuf.loaderWrite),
      std::pair("gdk_pixbuf_loader_close", &pixbuf.loaderClose),
      std::pair("gdk_pixbuf_loader_get_pixbuf", &pixbuf.loaderGetPixbuf),
      std::pair("gdk_pixbuf_get_bits_per_sample", &pixbuf.bitsPerSample),
      std::pair("gdk_pixbuf_read_pixels", &pixbuf.readPixels), std::pair("gdk_pixbuf_get_width", &pixbuf.width),
      std::pair("gdk_pixbuf_get_height", &pixbuf.height), std::pair("gdk_pixbuf_get_rowstride", &pixbuf.rowStride),
      std::pair("gdk_pixbuf_get_n_channels", &pixbuf.channels),
      std::pair("gdk_pixbuf_get_has_alpha", &pixbuf.hasAlpha));
  if (!resolved) {
    dlclose(library);
    return nullptr;
  }
  return &pixbuf;
}

}  // namespace

const PixbufLibrary* LoadedPixbuf() {
  static const PixbufLibrary* const loaded = Load();
  return loaded;
}

}  // namespace gdi
