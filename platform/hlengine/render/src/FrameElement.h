#pragma once

#include <litehtml/litehtml.h>

namespace hlrender {

// A frame: a window onto the page it shows. Whatever the page's style, nothing of it is drawn outside the
// frame's content box, and its canvas fills that box as the window's page fills the window.
class FrameElement : public litehtml::html_tag {
 public:
  using html_tag::html_tag;

  void parse_styles(bool is_reparse) override;
  void draw_background(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override;
};

}  // namespace hlrender
