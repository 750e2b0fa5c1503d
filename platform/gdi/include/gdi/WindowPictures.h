#pragma once

// What the window backend takes from this layer: the retained picture each window painted through its
// window contexts, and the window regions that cut pictures and hit testing.

#include <cstddef>

#include <cairo.h>

#include "crt/WinTypes.h"

namespace gdi {

// Draws what the window painted with its client area at the cairo context's origin; false when it never drew
// anything.
bool ComposeWindowPicture(cairo_t* target, HWND window);
// Cuts the cairo context to the window's region (window coordinates at the context's origin); false when the
// window has no region.
bool ClipToWindowRegion(cairo_t* target, HWND window);
// True when the window's region leaves nothing of the area out (window coordinates), or it has none.
bool WindowRegionCovers(HWND window, const RECT& area);
// True for a point (window coordinates) inside the window's region, or for any point of a window without one.
bool IsInWindowRegion(HWND window, POINT point);

// A window context that draws on a picture being composed instead of the window's retained one: logical 0,0
// at `origin` of the surface, nothing drawn outside `clip` (surface pixels). Released with ReleaseDC; it keeps
// the surface alive until then.
HDC CreatePictureDC(HWND window, cairo_surface_t* picture, POINT origin, const RECT& clip);

// Drawing objects, contexts, icons and image lists alive now, stock objects left out.
size_t LiveObjectCount();

}  // namespace gdi
