/*
 * Turns window messages into changes of one bar's ScrollState, and user input into WM_VSCROLL or
 * WM_HSCROLL messages to the parent. The range, page and position change through the SBM_ messages
 * alone, so a press or key moves the bar once the parent answers with one. A press stores its part
 * in pressed_, which steers the moves that follow and is cleared on release. The layout is rebuilt
 * from the state whenever it is needed, so hit-testing follows the latest range.
 */
#include "ScrollBarControl.h"

#include "ControlPainting.h"
#include "ControlWindow.h"
#include "gdi/Gdi.h"

namespace comctl {

ScrollBarControl::ScrollBarControl(HWND window, const CREATESTRUCTW&) : window_(window) {}

void ScrollBarControl::TakeAlignedThickness(const CREATESTRUCTW& create) {
  if (!(create.style & (SBS_TOPALIGN | SBS_BOTTOMALIGN))) {
    return;
  }
  // A far-edge bar keeps the far side of its creation rectangle in place: x 10, cx 100 and a
  // system width of 17 put it at 93.
  const bool farEdge = (create.style & SBS_BOTTOMALIGN) != 0;
  if (create.style & SBS_VERT) {
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    MoveWindow(window_, farEdge ? create.x + create.cx - width : create.x, create.y, width, create.cy, FALSE);
  } else {
    const int height = GetSystemMetrics(SM_CYHSCROLL);
    MoveWindow(window_, create.x, farEdge ? create.y + create.cy - height : create.y, create.cx, height, FALSE);
  }
}

void ScrollBarControl::Register() { RegisterControlClass(WC_SCROLLBARW, ControlProcedure<ScrollBarControl>); }

LRESULT ScrollBarControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      TakeAlignedThickness(*reinterpret_cast<const CREATESTRUCTW*>(lParam));
      return 0;
    case SBM_SETSCROLLINFO:
      return SetInfo(*reinterpret_cast<const SCROLLINFO*>(lParam), wParam != 0);
    case SBM_GETSCROLLINFO:
      state_.Fill(*reinterpret_cast<SCROLLINFO*>(lParam));
      return TRUE;
    case SBM_SETPOS: {
      const int before = state_.SetPosition(static_cast<int>(wParam));
      InvalidateRect(window_, nullptr, TRUE);
      return before;
    }
    case SBM_GETPOS:
      return state_.Position();
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      // Read before the change, since a smaller range may clamp it: with no page, position 80
      // under a new range 0 to 50 becomes 50, but the answer is 80.
      const int before = state_.Position();
      SetInfo({.fMask = SIF_RANGE, .nMin = static_cast<int>(wParam), .nMax = static_cast<int>(lParam)}, true);
      return before;
    }
    case SBM_GETRANGE:
      *reinterpret_cast<int*>(wParam) = state_.Minimum();
      *reinterpret_cast<int*>(lParam) = state_.Maximum();
      return TRUE;
    case WM_LBUTTONDOWN:
    // Counts as a press too, or the second of two quick clicks would be lost.
    case WM_LBUTTONDBLCLK:
      OnButtonDown(lParam);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(lParam);
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp();
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

bool ScrollBarControl::Vertical() const { return (GetWindowLongW(window_, GWL_STYLE) & SBS_VERT) != 0; }

ScrollBarGeometry ScrollBarControl::Geometry() const {
  RECT client;
  GetClientRect(window_, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  return Vertical() ? ScrollBarGeometry(state_, height, width) : ScrollBarGeometry(state_, width, height);
}

int ScrollBarControl::AlongAxis(LPARAM point) const { return Vertical() ? GET_Y_LPARAM(point) : GET_X_LPARAM(point); }

void ScrollBarControl::Report(WORD code, int position) {
  // The position has 16 bits here, so 70000 arrives as 4464; SIF_TRACKPOS gives a parent the full
  // value during a drag.
  SendMessageW(GetParent(window_), Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(position)),
               reinterpret_cast<LPARAM>(window_));
}

LRESULT ScrollBarControl::SetInfo(const SCROLLINFO& info, bool redraw) {
  const int position = state_.Apply(info);
  if (redraw) {
    InvalidateRect(window_, nullptr, TRUE);
  }
  return position;
}

void ScrollBarControl::OnButtonDown(LPARAM point) {
  const auto geometry = Geometry();
  pressed_ = geometry.PartAt(AlongAxis(point));
  if (pressed_ == ScrollPart::None) {
    return;
  }
  SetCapture(window_);
  if (pressed_ == ScrollPart::Thumb) {
    // Where in the thumb the pointer took hold, so that the thumb does not jump to it: grabbed at
    // 45 with its start at 40, a move to 65 asks for a start of 60.
    dragOffset_ = AlongAxis(point) - geometry.ThumbStart();
    // Begins at the current position so that a release without a move reports no change.
    trackPosition_ = state_.Position();
    state_.SetTrackPosition(trackPosition_);
    return;
  }
  Report(ScrollBarGeometry::CodeOf(pressed_));
}

void ScrollBarControl::OnMouseMove(LPARAM point) {
  if (pressed_ != ScrollPart::Thumb) {
    return;
  }
  trackPosition_ = Geometry().PositionForThumbAt(AlongAxis(point) - dragOffset_);
  // Stored before the report, because the parent may read it with SBM_GETSCROLLINFO while handling
  // the code.
  state_.SetTrackPosition(trackPosition_);
  Report(SB_THUMBTRACK, trackPosition_);
}

void ScrollBarControl::OnButtonUp() {
  if (pressed_ == ScrollPart::None) {
    return;
  }
  if (pressed_ == ScrollPart::Thumb) {
    Report(SB_THUMBPOSITION, trackPosition_);
  }
  // Cleared ahead of the last calls, so a message handled during them finds no press under way.
  pressed_ = ScrollPart::None;
  ReleaseCapture();
  Report(SB_ENDSCROLL);
}

void ScrollBarControl::OnKeyDown(WPARAM key) {
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      Report(SB_LINEUP);
      break;
    case VK_DOWN:
    case VK_RIGHT:
      Report(SB_LINEDOWN);
      break;
    case VK_PRIOR:
      Report(SB_PAGEUP);
      break;
    case VK_NEXT:
      Report(SB_PAGEDOWN);
      break;
    case VK_HOME:
      Report(SB_TOP);
      break;
    case VK_END:
      Report(SB_BOTTOM);
      break;
    default:
      return;
  }
  Report(SB_ENDSCROLL);
}

void ScrollBarControl::Paint() {
  const PaintScope painting(window_);
  RECT client;
  GetClientRect(window_, &client);
  PaintScrollBar(painting.Dc(), client, state_, Vertical());
}

}  // namespace comctl
