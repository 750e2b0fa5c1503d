#include "app/object/FindElementInFrames.h"

#include <string>

using htmlayout::dom::element;

element FindElementInFrames(const element& start, std::u16string_view selector) {
  if (!start.is_valid()) {
    return element();
  }
  const std::u16string text(selector);
  if (element found = start.find_first(text.c_str()); found.is_valid()) {
    return found;
  }
  for (const element& frame : start.find_all(u"frame")) {
    if (element found = FindElementInFrames(frame, selector); found.is_valid()) {
      return found;
    }
  }
  return element();
}
