#pragma once

#include <xcb/shape.h>

namespace x11 {

// The SHAPE extension's entry points the top-level windows call, loaded when the X11 backend connects, not at
// the start (see XkbLibrary.h).
struct ShapeLibrary {
  xcb_extension_t* id;
  decltype(&xcb_shape_rectangles) rectangles;
  decltype(&xcb_shape_mask) mask;
};

// libxcb-shape loaded, once for the process; nullptr when it cannot be loaded.
const ShapeLibrary* LoadedShape();

}  // namespace x11
