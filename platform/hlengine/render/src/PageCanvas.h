#pragma once

#include <litehtml/litehtml.h>

namespace hlrender {

// What a page paints its canvas with, as in browsers: its root's background color, or its body's when the
// root has none; transparent when neither has one. Read from the styled page.
litehtml::web_color CanvasColorOf(litehtml::element& pageRoot);

}  // namespace hlrender
