/*
 * Declares one button control's state: its check value, its pushed and focused flags and the font
 * it keeps, with Handle as the entry point for the window's messages.
 */
#pragma once

// The "Button" class (see comctl/Button.h).

#include "win32/Win32.h"

namespace comctl {

class ButtonControl {
 public:
  ButtonControl(HWND window, const CREATESTRUCTW& create);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  static void Register();

 private:
  DWORD Type() const;
  LRESULT DialogCode() const;
  void SetPushed(bool pushed);
  void Click();
  void UncheckOtherRadios();
  void Paint();
  void PaintOwnerDrawn(HDC dc, const RECT& client);

  HWND window_;
  LRESULT check_ = 0;
  bool pushed_ = false;
  bool focused_ = false;
  HFONT font_ = nullptr;
};

}  // namespace comctl
