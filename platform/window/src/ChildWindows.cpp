/*
 * Follows the sibling chain from GW_CHILD through GW_HWNDNEXT, which runs down the z-order from
 * the topmost child.
 */
#include "ChildWindows.h"

#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace window {

std::vector<HWND> ChildrenTopFirst(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

}  // namespace window
