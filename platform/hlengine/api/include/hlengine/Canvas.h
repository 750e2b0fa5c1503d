#pragma once

// The engine's canvas behaviour: an element whose content a behaviour draws with a graphics object. The canvas
// asks for a drawing when the element is first painted, after `set_dirty` and whenever the element's size
// changed, and paints the kept shapes into the element's box over what lies beneath it. Each element keeps its
// own drawing, which tests read back.

#include <map>

#include "hlengine/CanvasGraphics.h"
#include "hlengine/EventHandler.h"

namespace htmlayout {

class canvas : public behavior {
 public:
  // Drawing is added to the subscription.
  canvas(UINT subscription, const char* name);

  // Draws the element's content, `width` by `height` pixels with 0, 0 at the top left of its box.
  virtual void draw(HELEMENT element, graphics& gx, UINT width, UINT height) = 0;

  BOOL on_draw(HELEMENT element, UINT layer, HDC hdc, const RECT& area) override;
  void detached(HELEMENT element) override;

  // The next paint of the element draws it anew.
  void set_dirty(HELEMENT element);
  // The element's last drawing; null before its first.
  const graphics* last_drawing(HELEMENT element) const;

 private:
  struct drawing {
    graphics shapes;
    LONG width = 0;
    LONG height = 0;
    bool dirty = true;
  };

  std::map<HELEMENT, drawing> drawings_;
};

}  // namespace htmlayout
