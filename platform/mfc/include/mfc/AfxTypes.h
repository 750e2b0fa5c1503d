#pragma once

// The small value types and spellings the framework's classes use: text pointers of the wide build,
// points, sizes and rectangles.

#include "win32/Win32.h"

using TCHAR = char16_t;
using LPTSTR = char16_t*;
using LPCTSTR = const char16_t*;
using LPCREATESTRUCT = CREATESTRUCTW*;
using LPCRECT = const RECT*;
using LPRECT = RECT*;
using LPPOINT = POINT*;

// Marks message handlers, as at home; expands to nothing.
#define afx_msg
// Wide literals, as the home platform's wide build spells them.
#define _T(text) u##text

class CPoint : public POINT {
 public:
  CPoint() = default;
  CPoint(int x0, int y0) : POINT{x0, y0} {}
  CPoint(POINT point) : POINT(point) {}
  void Offset(int dx, int dy) {
    x += dx;
    y += dy;
  }
  friend bool operator==(const CPoint& a, const CPoint& b) { return a.x == b.x && a.y == b.y; }
};

class CSize : public SIZE {
 public:
  CSize() = default;
  CSize(int cx0, int cy0) : SIZE{cx0, cy0} {}
  friend bool operator==(const CSize& a, const CSize& b) { return a.cx == b.cx && a.cy == b.cy; }
};

class CRect : public RECT {
 public:
  CRect() = default;
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& rect) : RECT(rect) {}
  CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  bool IsRectEmpty() const { return right <= left || bottom <= top; }
  bool PtInRect(POINT point) const { return point.x >= left && point.x < right && point.y >= top && point.y < bottom; }
  void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
  void OffsetRect(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  void InflateRect(int dx, int dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
  }
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
  friend bool operator==(const CRect& a, const CRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
};

// A place in a list the framework walks (a file dialog's chosen names); null ends the walk.
struct AfxPosition;
using POSITION = AfxPosition*;
