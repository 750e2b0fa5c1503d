#pragma once

#include <vector>

#include <cairo.h>

#include "LayerPainter.h"
#include "crt/WinTypes.h"

namespace hlrender {

class CairoContainer;

// The engine's DRAW events for one paint of a mirrored page onto a cairo context. Each goes with a context of the
// picture, clipped to the element's box and to what the overflow of its ancestors leaves of it, whose logical
// coordinates are the document's. The sender is the container's painter for its lifetime.
class DrawEventSender final : public LayerPainter {
 public:
  DrawEventSender(CairoContainer& container, cairo_t* cairo, HWND window);
  ~DrawEventSender() override;
  DrawEventSender(const DrawEventSender&) = delete;
  DrawEventSender& operator=(const DrawEventSender&) = delete;

  bool DrawsItself(const litehtml::element& element) override;
  bool Draw(const litehtml::element& element, unsigned layer, const litehtml::position& box) override;
  void DrawAfterPage(const litehtml::element& element, unsigned layer, const litehtml::position& box) override;
  // Sends what waited for the whole page.
  void FinishPage();

 private:
  struct Waiting {
    const litehtml::element* element;
    unsigned layer;
    litehtml::position box;
    litehtml::position visible;
  };

  bool Send(const litehtml::element& element, unsigned layer, const litehtml::position& box,
            const litehtml::position& visible);

  CairoContainer& container_;
  cairo_t* cairo_;
  HWND window_;
  std::vector<Waiting> waiting_;
};

}  // namespace hlrender
