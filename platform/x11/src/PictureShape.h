#pragma once

// A window with a region is drawn transparent outside it: its X window takes the opaque part as its shape.

#include <vector>

#include <cairo.h>
#include <xcb/xproto.h>

namespace x11 {

// The opaque part of an ARGB32 picture as rectangles, rows with the same runs joined; empty when the whole
// picture is opaque (the window needs no shape).
std::vector<xcb_rectangle_t> OpaqueShape(cairo_surface_t* picture);

}  // namespace x11
