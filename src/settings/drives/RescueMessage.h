#pragma once

// The rescue-disc dialogs' "message" turned to its warning style when OK finds nothing chosen.

#include "hlengine/DomElement.h"

namespace drives {

inline void ShowWarning(htmlayout::dom::element message) {
  if (message.is_valid()) {
    message.set_attribute("class", u"warning");
    message.update();
  }
}

}  // namespace drives
