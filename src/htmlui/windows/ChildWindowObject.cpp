/*
 * Checks a claimed address by comparing it with the objects of a window's descendants, without
 * ever dereferencing it. The enumeration stops at the first match, and the Search record carries
 * the address in and the object out.
 */
#include "htmlui/windows/ChildWindowObject.h"

#include "mfc/CWnd.h"
#include "win32/Window.h"

namespace {

struct Search {
  const void* object;
  CWnd* found;
};

BOOL MatchChild(HWND child, LPARAM param) {
  auto& search = *reinterpret_cast<Search*>(param);
  // Only permanent objects count; a child without one gives null and is passed over.
  CWnd* candidate = CWnd::FromHandlePermanent(child);
  if (candidate == nullptr || static_cast<const void*>(candidate) != search.object) {
    return TRUE;
  }
  search.found = candidate;
  return FALSE;
}

}  // namespace

CWnd* FindChildWindowObject(HWND window, const void* object) {
  Search search{object, nullptr};
  if (object != nullptr && window != nullptr) {
    EnumChildWindows(window, &MatchChild, reinterpret_cast<LPARAM>(&search));
  }
  return search.found;
}
