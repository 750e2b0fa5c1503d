/*
 * Wraps a scroll bar control, addressing its own window with SB_CTL instead of a window's built-in
 * bars; a null info is refused with FALSE.
 */
#include "mfc/CScrollBar.h"

#include "comctl/CommCtrl.h"

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  InitCommonControls();
  return CWnd::Create(WC_SCROLLBARW, nullptr, style, rect, parent, id);
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask) {
  if (info == nullptr) {
    return FALSE;
  }
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}

BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL redraw) {
  if (info == nullptr) {
    return FALSE;
  }
  ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
  // The native call returns the scroll position, which may be zero, so it is not used as a success
  // flag.
  return TRUE;
}

int CScrollBar::GetScrollLimit() { return CWnd::GetScrollLimit(SB_CTL); }
