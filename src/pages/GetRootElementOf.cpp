/*
 * Goes from the element to its HTML window and from there to that window's root; a failed call or
 * a null result at either step gives null.
 */
#include "pages/GetRootElementOf.h"

#include "hlengine/ElementApi.h"

HELEMENT GetRootElementOf(HELEMENT element) {
  HWND window = nullptr;
  if (HTMLayoutGetElementHwnd(element, &window, TRUE) != HLDOM_OK || window == nullptr) {
    return nullptr;
  }
  HELEMENT root = nullptr;
  if (HTMLayoutGetRootElement(window, &root) != HLDOM_OK || root == nullptr) {
    return nullptr;
  }
  // Adds the use count that the caller later gives back.
  HTMLayout_UseElement(root);
  return root;
}
