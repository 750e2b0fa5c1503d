/*
 * Answers the engine's questions about boxes, hit tests, sizes and scrolling from the window view
 * of the document concerned. The methods look that view up on each call and store nothing
 * themselves, so one static object, registered during start-up, serves all documents. An element
 * without an owner document gets no value, or false from scrolling.
 */
#include "hlrender/RendererGeometry.h"

#include <algorithm>

#include "hlengine/Document.h"
#include "hlengine/Element.h"
#include "hlrender/Views.h"

namespace hlrender {

std::optional<RECT> RendererGeometry::BorderBox(hlengine::Element& element) {
  hlengine::Document* document = element.OwnerDocument();
  if (!document) {
    return std::nullopt;
  }
  const auto boxes = WindowViewOf(*document).Boxes(element);
  if (!boxes) {
    return std::nullopt;
  }
  return boxes->border;
}

hlengine::Element* RendererGeometry::ElementAt(hlengine::Document& document, POINT point) {
  return WindowViewOf(document).ElementAt(point);
}

std::optional<hlengine::IntrinsicWidths> RendererGeometry::Widths(hlengine::Element& element) {
  hlengine::Document* document = element.OwnerDocument();
  if (!document) {
    return std::nullopt;
  }
  return WindowViewOf(*document).Widths(element);
}

std::optional<int> RendererGeometry::Height(hlengine::Element& element, int width) {
  hlengine::Document* document = element.OwnerDocument();
  if (!document) {
    return std::nullopt;
  }
  return WindowViewOf(*document).Height(element, width);
}

bool RendererGeometry::ScrollBy(hlengine::Element& element, int pixels) {
  hlengine::Document* document = element.OwnerDocument();
  if (!document) {
    return false;
  }
  PageView& view = WindowViewOf(*document);
  for (hlengine::Element* at = &element; at; at = at->Parent()) {
    const std::optional<ScrollArea> area = view.Scrolling(*at);
    if (!area) {
      continue;
    }
    // Content 500 high in a view of 200 leaves room 300, so position 280 plus 50 stops at 300. The
    // floor of zero keeps the clamp's bounds in order when the content is shorter than the view.
    const LONG room = std::max<LONG>(0, area->content.cy - (area->view.bottom - area->view.top));
    const LONG wanted = std::clamp<LONG>(area->position.y + pixels, 0, room);
    // An area already at its end passes the scroll on to the next ancestor that scrolls.
    if (wanted != area->position.y) {
      return view.ScrollTo(*at, POINT{area->position.x, wanted});
    }
  }
  return false;
}

namespace {

bool RegisterGeometry() {
  // Static, since the engine is given its address.
  static RendererGeometry geometry;
  hlengine::SetGeometryProvider(&geometry);
  return true;
}

}  // namespace
}  // namespace hlrender

// Whatever links the renderer lays its windows out with it, from start-up on: the build keeps this object in
// every program that links the renderer (render/CMakeLists.txt), and the engine's box model stays for
// programs without it.
extern "C" const bool zm_hlrender_geometry_registered = hlrender::RegisterGeometry();
