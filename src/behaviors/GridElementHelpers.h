#pragma once

// Small element helpers the grids share.

#include <optional>

#include "hlengine/DomElement.h"
#include "hlrender/Geometry.h"

// Sets the state bits on the element, or clears them.
inline void SwitchState(htmlayout::dom::element& element, UINT bits, bool on, bool update) {
  if (on) {
    element.set_state(bits, 0, update);
  } else {
    element.set_state(0, bits, update);
  }
}

// Where the engine lays the element's box out (ELEMENT_AREAS); nothing for an element it does not show.
inline std::optional<RECT> ElementLocation(HELEMENT element, UINT areas) {
  RECT box{};
  if (element == nullptr || HTMLayoutGetElementLocation(element, &box, areas) != HLDOM_OK) {
    return std::nullopt;
  }
  return box;
}

// Redraws the root element of the element's window at once.
inline void RedrawRootOf(const htmlayout::dom::element& element) { element.root().update(true); }
