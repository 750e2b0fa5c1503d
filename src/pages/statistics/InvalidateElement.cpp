/*
 * Asks the layout engine for the box in view coordinates, which InvalidateRect expects, and does
 * nothing for a null element or a failed lookup.
 */
#include "pages/statistics/InvalidateElement.h"

#include "hlengine/DomElement.h"
#include "hlrender/Geometry.h"
#include "win32/MessageQueue.h"

void InvalidateElement(HELEMENT element) {
  RECT box{};
  if (element == nullptr || HTMLayoutGetElementLocation(element, &box, BORDER_BOX | VIEW_RELATIVE) != HLDOM_OK) {
    return;
  }
  InvalidateRect(htmlayout::dom::element(element).get_element_hwnd(false), &box, FALSE);
}
