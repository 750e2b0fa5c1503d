/*
 * Finds the page an element belongs to by climbing from the element itself to the nearest one
 * whose parent is a frame, or else to the topmost ancestor.
 */
#include "hlengine/FramePages.h"

#include "hlengine/Element.h"
#include "hlengine/Name.h"

namespace hlengine {

bool IsFramePageRoot(const Element& element) {
  static const Name kFrame = Name::Intern("frame");
  const Element* parent = element.Parent();
  return parent && parent->Tag() == kFrame;
}

const Element& PageRootOf(const Element& element) {
  const Element* at = &element;
  while (!IsFramePageRoot(*at) && at->Parent()) {
    at = at->Parent();
  }
  return *at;
}

}  // namespace hlengine
