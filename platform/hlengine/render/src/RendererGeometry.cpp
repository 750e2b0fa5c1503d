#include "hlrender/RendererGeometry.h"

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

void InstallGeometry() {
  static RendererGeometry geometry;
  hlengine::SetGeometryProvider(&geometry);
}

}  // namespace hlrender
