#pragma once

#include <optional>

#include "hlengine/GeometryProvider.h"

namespace hlrender {

// The engine's event layer asks where elements are (hit-testing of window input, mouse positions
// relative to an element, popups at their anchors); the renderer answers from its views. It is the
// engine's geometry in every program that links the renderer.
class RendererGeometry final : public hlengine::GeometryProvider {
 public:
  std::optional<RECT> BorderBox(hlengine::Element& element) override;
  hlengine::Element* ElementAt(hlengine::Document& document, POINT point) override;
  std::optional<hlengine::IntrinsicWidths> Widths(hlengine::Element& element) override;
  std::optional<int> Height(hlengine::Element& element, int width) override;
  bool ScrollBy(hlengine::Element& element, int pixels) override;
};

}  // namespace hlrender
