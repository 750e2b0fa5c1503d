#include "FrameElement.h"

#include "PageCanvas.h"

namespace hlrender {

// litehtml clips what an element holds to its content box when the element does not let it overflow.
void FrameElement::parse_styles(bool is_reparse) {
  html_tag::parse_styles(is_reparse);
  if (m_overflow == litehtml::overflow_visible) {
    m_overflow = litehtml::overflow_hidden;
  }
}

// The page's root and body draw their backgrounds over their own boxes at most, and litehtml leaves the
// body's to a root that has a parent; the frame paints the page's canvas under them.
void FrameElement::draw_background(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) {
  html_tag::draw_background(hdc, x, y, clip);
  for (size_t i = 0; i < get_children_count(); ++i) {
    const litehtml::web_color canvas = CanvasColorOf(*get_child(static_cast<int>(i)));
    if (canvas.alpha) {
      litehtml::background_paint paint;
      paint.color = canvas;
      paint.border_box = get_position();
      paint.border_box.x += x;
      paint.border_box.y += y;
      paint.clip_box = paint.origin_box = paint.border_box;
      get_document()->container()->draw_background(hdc, paint);
      return;
    }
  }
}

}  // namespace hlrender
