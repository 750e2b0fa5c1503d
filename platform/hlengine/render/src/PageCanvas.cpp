/*
 * Takes the canvas color from the first of two own backgrounds, root then body, that has any
 * opacity.
 */
#include "PageCanvas.h"

namespace hlrender {
namespace {

// A null background becomes alpha 0, which the caller treats as unset.
litehtml::web_color OwnColorOf(litehtml::element& element) {
  const litehtml::background* background = element.get_background(true);
  return background ? background->m_color : litehtml::web_color(0, 0, 0, 0);
}

}  // namespace

litehtml::web_color CanvasColorOf(litehtml::element& pageRoot) {
  litehtml::web_color canvas = OwnColorOf(pageRoot);
  // Even alpha 1 on the root skips the body.
  for (size_t i = 0; !canvas.alpha && i < pageRoot.get_children_count(); ++i) {
    litehtml::element& child = *pageRoot.get_child(static_cast<int>(i));
    if (child.is_body()) {
      canvas = OwnColorOf(child);
    }
  }
  return canvas;
}

}  // namespace hlrender
