/*
 * Classifies a point by its distance to the four window sides, testing corners before edges so
 * that a corner square wins where the two overlap.
 */
#include "htmlui/windows/FramelessBorderHitTest.h"

#include "win32/WindowStyles.h"

namespace {

constexpr LONG kCorner = 12;
constexpr LONG kEdge = 6;
constexpr LONG kRightEdge = 5;

}  // namespace

LRESULT FramelessBorderHitTest(const RECT& window, POINT point) {
  const LONG dx = point.x - window.left;
  const LONG dy = point.y - window.top;
  const LONG dr = window.right - point.x;
  const LONG db = window.bottom - point.y;
  if (dx <= kCorner && dy <= kCorner) {
    return HTTOPLEFT;
  }
  if (dr <= kCorner && dy <= kCorner) {
    return HTTOPRIGHT;
  }
  if (dx <= kCorner && db <= kCorner) {
    return HTBOTTOMLEFT;
  }
  if (dr <= kCorner && db <= kCorner) {
    return HTBOTTOMRIGHT;
  }
  if (dy <= kEdge) {
    return HTTOP;
  }
  if (db <= kEdge) {
    return HTBOTTOM;
  }
  // Limits are inclusive: with right = 800, x = 795 gives 5 and HTRIGHT, while x = 794 gives 6.
  if (dr <= kRightEdge) {
    return HTRIGHT;
  }
  return dx <= kEdge ? HTLEFT : HTNOWHERE;
}
