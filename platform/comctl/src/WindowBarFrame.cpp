#include "WindowBarFrame.h"

#include "ScrollBarGeometry.h"
#include "gdi/Gdi.h"
#include "win32/WindowBars.h"

namespace comctl {

namespace {

bool IsEmpty(const RECT& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

// One bar of the window as a press follows it: where it lies (window coordinates) and which way.
class PressedBar {
 public:
  PressedBar(HWND window, LRESULT hit)
      : window_(window),
        vertical_(hit == HTVSCROLL),
        bar_(vertical_ ? SB_VERT : SB_HORZ),
        rect_(vertical_ ? win32::WindowBarsOf(window).vertical : win32::WindowBarsOf(window).horizontal) {}

  // The offset along the bar of a point in window coordinates.
  int AlongBar(POINT point) const { return vertical_ ? point.y - rect_.top : point.x - rect_.left; }
  // Read afresh: the window sets the position as it is told.
  ScrollState State() const { return WindowBarState(window_, bar_); }
  ScrollBarGeometry Geometry(const ScrollState& state) const {
    const int width = rect_.right - rect_.left;
    const int height = rect_.bottom - rect_.top;
    return vertical_ ? ScrollBarGeometry(state, height, width) : ScrollBarGeometry(state, width, height);
  }
  void Report(WORD code, int position = 0) const {
    SendMessageW(window_, vertical_ ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)), 0);
  }
  void Track(int position) const {
    SetWindowBarTrackPosition(window_, bar_, position);
    Report(SB_THUMBTRACK, position);
  }

 private:
  HWND window_;
  bool vertical_;
  int bar_;
  RECT rect_;
};

POINT WindowPointOf(HWND window, POINT screen) {
  RECT outer{};
  GetWindowRect(window, &outer);
  return POINT{screen.x - outer.left, screen.y - outer.top};
}

// The capture's messages until the release; everything else is dispatched as the thread's loop would.
template <typename OnMove>
void FollowUntilRelease(HWND window, OnMove&& onMove) {
  SetCapture(window);
  MSG message;
  while (GetCapture() == window) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      // The thread's own loop ends on the quit, not this one.
      if (got == 0) {
        PostQuitMessage(static_cast<int>(message.wParam));
      }
      break;
    }
    if (message.message == WM_LBUTTONUP) {
      break;
    }
    if (message.message == WM_MOUSEMOVE && message.hwnd == window) {
      // The client area starts at the window's origin: client coordinates are the window's.
      onMove(POINT{static_cast<SHORT>(LOWORD(message.lParam)), static_cast<SHORT>(HIWORD(message.lParam))});
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (GetCapture() == window) {
    ReleaseCapture();
  }
}

}  // namespace

void PaintWindowBars(HWND window) {
  const win32::WindowBarRects bars = win32::WindowBarsOf(window);
  HDC dc = GetWindowDC(window);
  if (dc == nullptr) {
    return;
  }
  if (!IsEmpty(bars.vertical)) {
    PaintScrollBar(dc, bars.vertical, WindowBarState(window, SB_VERT), true);
  }
  if (!IsEmpty(bars.horizontal)) {
    PaintScrollBar(dc, bars.horizontal, WindowBarState(window, SB_HORZ), false);
  }
  if (!IsEmpty(bars.corner)) {
    FillRect(dc, &bars.corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseDC(window, dc);
}

void TrackWindowBarPress(HWND window, LRESULT hit, POINT screen) {
  const PressedBar bar(window, hit);
  const int pressedAt = bar.AlongBar(WindowPointOf(window, screen));
  const ScrollState state = bar.State();
  const ScrollBarGeometry geometry = bar.Geometry(state);
  const ScrollPart part = geometry.PartAt(pressedAt);
  if (part == ScrollPart::None) {
    return;
  }
  if (part != ScrollPart::Thumb) {
    bar.Report(ScrollBarGeometry::CodeOf(part));
    FollowUntilRelease(window, [](POINT) {});
    bar.Report(SB_ENDSCROLL);
    return;
  }
  const int grip = pressedAt - geometry.ThumbStart();
  int track = state.Position();
  FollowUntilRelease(window, [&](POINT point) {
    const ScrollState now = bar.State();
    track = bar.Geometry(now).PositionForThumbAt(bar.AlongBar(point) - grip);
    bar.Track(track);
  });
  bar.Report(SB_THUMBPOSITION, track);
  bar.Report(SB_ENDSCROLL);
}

}  // namespace comctl
