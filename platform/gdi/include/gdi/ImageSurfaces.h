#pragma once

// Image surfaces for pictures of a window's size and more.

#include <cairo.h>

namespace gdi {

// A cleared image surface, as cairo_image_surface_create makes one. The pixels that fill whole 2 MiB huge pages
// lie on transparent huge pages where the system offers them, so a large picture is faulted in a few times rather
// than some five hundred per huge page; the rest lie on small pages, so that a picture smaller than a huge page,
// such as a window's, holds no memory beyond its pixels.
//
// A picture that is painted whole as soon as it is made may have its pages all made in one call into the system
// rather than by one fault per page as the painting reaches them; one that may stay untouched gets them as it is
// touched, so that it holds no memory until then.
enum class SurfacePages { AsTouched, AllAtOnce };
cairo_surface_t* NewImageSurface(cairo_format_t format, int width, int height,
                                 SurfacePages pages = SurfacePages::AsTouched);

}  // namespace gdi
