#pragma once

// The page's style sheets react to whether an attribute is there, not to its value.

#include "hlengine/DomElement.h"

namespace patchmgmt {

// Sets the attribute to the empty text, or removes it.
inline void SetPresence(htmlayout::dom::element& element, const char* name, bool present) {
  if (present) {
    element.set_attribute(name, u"");
  } else {
    element.remove_attribute(name);
  }
}

}  // namespace patchmgmt
