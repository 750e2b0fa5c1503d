#pragma once

#include "hlengine/DomElement.h"

// Sets the state bits on the element, or clears them.
inline void SwitchState(htmlayout::dom::element& element, UINT bits, bool on, bool update) {
  if (on) {
    element.set_state(bits, 0, update);
  } else {
    element.set_state(0, bits, update);
  }
}
