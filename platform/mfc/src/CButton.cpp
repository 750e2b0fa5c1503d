/*
 * Creates button windows and routes their owner-draw requests to DrawItem.
 */
#include "mfc/CButton.h"

BOOL CButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  InitCommonControls();
  return CWnd::Create(WC_BUTTONW, caption, style, rect, parent, id);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// A reflected WM_DRAWITEM goes straight to DrawItem, without a message map lookup, and TRUE keeps
// the parent's handlers from running.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_DRAWITEM) {
    return CWnd::OnChildNotify(message, wParam, lParam, result);
  }
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  return TRUE;
}
