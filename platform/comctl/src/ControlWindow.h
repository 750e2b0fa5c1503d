#pragma once

// Controls keep their state in an object the window's first extra slot points to: made at WM_NCCREATE,
// deleted at WM_NCDESTROY, so the window owns it. `Control` is constructed from (HWND, const CREATESTRUCTW&)
// and answers messages through `Handle`, passing what it leaves to DefWindowProcW itself.

#include <memory>

#include "win32/Win32.h"

namespace comctl {

template <typename Control>
Control* ControlOf(HWND window) {
  return reinterpret_cast<Control*>(GetWindowLongPtrW(window, 0));
}

template <typename Control>
LRESULT ControlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == WM_NCCREATE) {
      auto control = std::make_unique<Control>(window, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
      SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(control.release()));
      return DefWindowProcW(window, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
      std::unique_ptr<Control> control(ControlOf<Control>(window));
      SetWindowLongPtrW(window, 0, 0);
      return DefWindowProcW(window, message, wParam, lParam);
    }
    if (auto* control = ControlOf<Control>(window)) {
      return control->Handle(message, wParam, lParam);
    }
  } catch (...) {
    // A control that cannot answer behaves as one that ignores the message.
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The messages every control ends its procedure with: the font it keeps for painting, WM_PAINT drawn by
// `paint`, and whatever else it leaves to DefWindowProcW.
template <typename Paint>
LRESULT HandleFontPaintOrDefault(HWND control, UINT message, WPARAM wParam, LPARAM lParam, HFONT& font, Paint&& paint) {
  switch (message) {
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font);
    case WM_PAINT:
      paint();
      return 0;
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

// Registers a control class whose windows carry one pointer of extra bytes.
void RegisterControlClass(LPCWSTR name, WNDPROC procedure);

// Sends the parent WM_NOTIFY with `header` filled from the control.
LRESULT NotifyParent(HWND control, NMHDR& header, UINT code);
// Tells the parent through WM_COMMAND with the control's id and a notification code (BN_, EN_, CBN_, STN_).
void CommandParent(HWND control, WORD code);

}  // namespace comctl
