/*
 * Calls the system's scroll functions with SB_CTL where other control wrappers send messages;
 * SB_CTL tells them that m_hWnd is itself the bar, not a window with bars at its edges.
 */
#pragma once

// A scroll bar control object.

#include "comctl/ScrollBars.h"
#include "mfc/CWnd.h"

class CScrollBar : public CWnd {
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
  // Answers the position held before the change.
  int SetScrollPos(int position, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, position, redraw); }
  void GetScrollRange(int* minimum, int* maximum) const { ::GetScrollRange(m_hWnd, SB_CTL, minimum, maximum); }
  void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE) {
    ::SetScrollRange(m_hWnd, SB_CTL, minimum, maximum, redraw);
  }
  BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL);
  BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);
  int GetScrollLimit();
};
