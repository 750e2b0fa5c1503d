#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>
// glib's TRUE and FALSE macros would hide the platform's constants of the same names, whichever comes first.
#undef TRUE
#undef FALSE

namespace gdi {

// The gdk-pixbuf entry points the decoders call. gdk-pixbuf is loaded for the first JPEG, GIF or BMP file, not at
// the start: with gio, libmount, libselinux, libjpeg and the MIME database it brings, it would cost every start
// some 1.5 MiB and its loading time, for pictures the first pages do not have.
struct PixbufLibrary {
  decltype(&gdk_pixbuf_loader_new) loaderNew;
  decltype(&gdk_pixbuf_loader_set_size) loaderSetSize;
  decltype(&gdk_pixbuf_loader_write) loaderWrite;
  decltype(&gdk_pixbuf_loader_close) loaderClose;
  decltype(&gdk_pixbuf_loader_get_pixbuf) loaderGetPixbuf;
  decltype(&gdk_pixbuf_get_bits_per_sample) bitsPerSample;
  decltype(&gdk_pixbuf_read_pixels) readPixels;
  decltype(&gdk_pixbuf_get_width) width;
  decltype(&gdk_pixbuf_get_height) height;
  decltype(&gdk_pixbuf_get_rowstride) rowStride;
  decltype(&gdk_pixbuf_get_n_channels) channels;
  decltype(&gdk_pixbuf_get_has_alpha) hasAlpha;
};

// gdk-pixbuf loaded, once for the process; nullptr when it cannot be loaded.
const PixbufLibrary* LoadedPixbuf();

}  // namespace gdi
