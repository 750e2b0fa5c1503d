#pragma once

// The steps every control's WM_PAINT shares, each undone at the end of its scope.

#include "crt/WinTypes.h"
#include "gdi/Gdi.h"

namespace comctl {

// BeginPaint on the control's window, EndPaint when the painting ends.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~PaintScope() { EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  HDC Dc() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// The control's font, when it was given one, and text on a transparent background; the context's previous
// font comes back at the end.
class ControlTextScope {
 public:
  ControlTextScope(HDC dc, HFONT font) : dc_(dc), previous_(font ? SelectObject(dc, font) : nullptr) {
    SetBkMode(dc, TRANSPARENT);
  }
  ~ControlTextScope() {
    if (previous_) {
      SelectObject(dc_, previous_);
    }
  }
  ControlTextScope(const ControlTextScope&) = delete;
  ControlTextScope& operator=(const ControlTextScope&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace comctl
