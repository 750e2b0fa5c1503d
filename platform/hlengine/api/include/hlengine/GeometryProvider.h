#pragma once

#include <optional>

#include "crt/WinTypes.h"

namespace hlengine {

class Document;
class Element;

// The narrowest width an element's content fits in, and the width it takes with no line broken.
struct IntrinsicWidths {
  int minimal = 0;
  int maximal = 0;
};

// Where elements are, for the event layer: mouse positions relative to an element, hit-testing of
// window input, popups placed at an anchor. The renderer registers itself here in every program that links
// it; without it a plain box model answers (every shown element a block as wide as its parent, a leaf one
// line of 20 pixels high, stacked in document order), which engine unit tests lay out by.
class GeometryProvider {
 public:
  virtual ~GeometryProvider() = default;
  // The border box in document coordinates; nothing for an element that is not shown.
  virtual std::optional<RECT> BorderBox(Element& element) = 0;
  // The deepest shown element at a point of the document, or null.
  virtual Element* ElementAt(Document& document, POINT point) = 0;
  // Nothing for an element that is not shown, or when the geometry does not measure content.
  virtual std::optional<IntrinsicWidths> Widths(Element& element) = 0;
  // The height the element takes laid out at a width, measured as Widths measures widths.
  virtual std::optional<int> Height(Element& element, int width) = 0;
  // Scrolls the nearest element at or around `element` that has more to show that way by `pixels` (down, or up
  // when negative); false when none has, or when the geometry does not scroll.
  virtual bool ScrollBy(Element& element, int pixels) = 0;
};

// Null puts the box model back; answers the provider registered before. The provider must outlive its
// registration.
GeometryProvider* SetGeometryProvider(GeometryProvider* provider);
GeometryProvider& Geometry();

// The box model for the scope's lifetime, for a test that lays out by it where the renderer is linked.
class ScopedBoxModel {
 public:
  ScopedBoxModel() : previous_(SetGeometryProvider(nullptr)) {}
  ~ScopedBoxModel() { SetGeometryProvider(previous_); }
  ScopedBoxModel(const ScopedBoxModel&) = delete;
  ScopedBoxModel& operator=(const ScopedBoxModel&) = delete;

 private:
  GeometryProvider* previous_;
};

}  // namespace hlengine
