#pragma once

// Image surfaces for pictures of a window's size and more.

#include <cairo.h>

namespace gdi {

// A cleared image surface, as cairo_image_surface_create makes one. The pixels that fill whole 2 MiB huge pages
// lie on transparent huge pages where the system offers them, so a large picture is faulted in a few times rather
// than some five hundred per huge page; the rest lie on small pages, so that a picture smaller than a huge page,
// such as a window's, holds no memory beyond its pixels.
cairo_surface_t* NewImageSurface(cairo_format_t format, int width, int height);

}  // namespace gdi
