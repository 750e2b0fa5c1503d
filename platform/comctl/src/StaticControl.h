/*
 * Holds one static control's window, image and font; the style is read from the window at each
 * use, so a later style change is seen.
 */
#pragma once

// The "Static" class (see comctl/Static.h).

#include "win32/Win32.h"

namespace comctl {

class StaticControl {
 public:
  StaticControl(HWND window, const CREATESTRUCTW& create);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  static void Register();

 private:
  DWORD Style() const { return static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)); }
  void Report(WORD code);
  void Paint();

  HWND window_;
  HANDLE image_ = nullptr;
  HFONT font_ = nullptr;
};

}  // namespace comctl
