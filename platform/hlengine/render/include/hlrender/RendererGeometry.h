#pragma once

#include <optional>

#include "hlengine/GeometryProvider.h"

namespace hlrender {

// The engine's event layer asks where elements are (hit-testing of window input, mouse positions
// relative to an element, popups at their anchors); the renderer answers from its views.
class RendererGeometry final : public hlengine::GeometryProvider {
 public:
  std::optional<RECT> BorderBox(hlengine::Element& element) override;
  hlengine::Element* ElementAt(hlengine::Document& document, POINT point) override;
  std::optional<hlengine::IntrinsicWidths> Widths(hlengine::Element& element) override;
};

// Makes the renderer the engine's geometry from now on (the host calls it once at start).
void InstallGeometry();

}  // namespace hlrender
