#pragma once

// What changed between two pictures of a window, so that only that part is sent to the server.

#include <optional>

#include <cairo.h>

#include "crt/WinTypes.h"

namespace x11 {

// The smallest rectangle holding every pixel that differs; the whole of `after` when the sizes differ or
// there is no `before`; nothing when the pictures are the same. Both are ARGB32 image surfaces.
std::optional<RECT> ChangedArea(cairo_surface_t* before, cairo_surface_t* after);

}  // namespace x11
