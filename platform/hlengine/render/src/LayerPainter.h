#pragma once

#include <algorithm>

#include <litehtml/litehtml.h>

namespace hlrender {

// What two boxes have in common; empty at the first one's corner when nothing.
inline litehtml::position Overlap(const litehtml::position& a, const litehtml::position& b) {
  const int left = std::max(a.left(), b.left());
  const int top = std::max(a.top(), b.top());
  return litehtml::position(left, top, std::max(0, std::min(a.right(), b.right()) - left),
                            std::max(0, std::min(a.bottom(), b.bottom()) - top));
}

// Where the mirror's elements turn while a page is painted, so that an element's own handlers may draw a
// layer (the engine's DRAW events) before or instead of the renderer. Boxes are border boxes where litehtml
// draws the element; layers are the engine's DRAW_BACKGROUND, DRAW_CONTENT and DRAW_FOREGROUND.
class LayerPainter {
 public:
  virtual ~LayerPainter() = default;
  virtual bool DrawsItself(const litehtml::element& element) = 0;
  // True when the handlers drew the layer, so the renderer leaves its own drawing of it out.
  virtual bool Draw(const litehtml::element& element, unsigned layer, const litehtml::position& box) = 0;
  // The layer goes over the whole page, once it is painted.
  virtual void DrawAfterPage(const litehtml::element& element, unsigned layer, const litehtml::position& box) = 0;
};

}  // namespace hlrender
