#pragma once

// Image surfaces for pictures of a window's size and more.

#include <cairo.h>

namespace gdi {

// A cleared image surface, as cairo_image_surface_create makes one. When its pixels fill a megabyte or more they
// lie on transparent huge pages where the system offers them: a fresh window-sized surface is then faulted in a
// few times rather than some five hundred, which is most of the cost of a window's first picture.
cairo_surface_t* NewImageSurface(cairo_format_t format, int width, int height);

}  // namespace gdi
