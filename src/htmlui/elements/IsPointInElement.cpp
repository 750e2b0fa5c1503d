/*
 * Asks the engine for the element's current box and tests the point against it; a failed query
 * counts as outside.
 */
#include "htmlui/elements/IsPointInElement.h"

#include "hlrender/Geometry.h"

bool IsPointInElement(HELEMENT element, int x, int y) {
  RECT box{};
  if (element == nullptr || HTMLayoutGetElementLocation(element, &box, ROOT_RELATIVE | BORDER_BOX) != HLDOM_OK) {
    return false;
  }
  return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}
