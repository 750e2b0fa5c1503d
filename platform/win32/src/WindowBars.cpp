/*
 * Works out where a window's frame scroll bars lie and which of them a point falls on. The bars
 * run along the right and bottom edges, in coordinates relative to the window's top left corner.
 * Bar handlers are merely stored here for others to fetch.
 */
#include "win32/WindowBars.h"

#include "WindowInternals.h"
#include "win32/Display.h"

namespace win32 {

namespace {

WindowBarHandlers g_handlers;

// Right and bottom edges are outside, so neighbouring bars never share a point and an empty
// rectangle contains none.
bool Contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

}  // namespace

namespace detail {

SIZE WindowBarThickness(DWORD style) {
  return SIZE{(style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0,
              (style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0};
}

}  // namespace detail

// A 200 by 100 window with both bars 16 thick gets vertical {184, 0, 200, 84}, horizontal {0, 84,
// 184, 100} and corner {184, 84, 200, 100}. With one bar there is no corner and that bar spans the
// full edge.
WindowBarRects WindowBarsOf(HWND window) {
  RECT outer{};
  DWORD frameBars = 0;
  {
    std::lock_guard guard(detail::GetState().lock);
    auto record = detail::FindWindowRecord(window);
    if (!record) {
      return {};
    }
    outer = record->rect;
    frameBars = record->frameBars;
  }
  const LONG width = outer.right - outer.left;
  const LONG height = outer.bottom - outer.top;
  const SIZE bars = detail::WindowBarThickness(frameBars);
  const LONG barsLeft = width - bars.cx;
  const LONG barsTop = height - bars.cy;
  WindowBarRects rects;
  if (bars.cx > 0) {
    rects.vertical = RECT{barsLeft, 0, width, barsTop};
  }
  if (bars.cy > 0) {
    rects.horizontal = RECT{0, barsTop, barsLeft, height};
  }
  if (bars.cx > 0 && bars.cy > 0) {
    rects.corner = RECT{barsLeft, barsTop, width, height};
  }
  return rects;
}

bool HasWindowBars(HWND window) {
  std::lock_guard guard(detail::GetState().lock);
  auto record = detail::FindWindowRecord(window);
  return record && record->frameBars != 0;
}

// An unknown window has no bars, so it answers HTCLIENT.
LRESULT HitTestWindowBars(HWND window, POINT point) {
  const WindowBarRects bars = WindowBarsOf(window);
  if (Contains(bars.vertical, point)) {
    return HTVSCROLL;
  }
  if (Contains(bars.horizontal, point)) {
    return HTHSCROLL;
  }
  return Contains(bars.corner, point) ? HTNOWHERE : HTCLIENT;
}

void SetWindowBarHandlers(const WindowBarHandlers& handlers) { g_handlers = handlers; }

const WindowBarHandlers& GetWindowBarHandlers() { return g_handlers; }

}  // namespace win32
