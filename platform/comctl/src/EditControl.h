#pragma once

// The "Edit" class (see comctl/Edit.h). The text is the window's own; the control mirrors it to edit it.

#include <algorithm>
#include <string>

#include "win32/Win32.h"

namespace comctl {

class EditControl {
 public:
  EditControl(HWND window, const CREATESTRUCTW& create);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  static void Register();

 private:
  DWORD Style() const { return static_cast<DWORD>(GetWindowLongW(window_, GWL_STYLE)); }
  int SelectionStart() const { return std::min(anchor_, caret_); }
  int SelectionEnd() const { return std::max(anchor_, caret_); }
  void Select(int anchor, int caret);
  // Replaces the selection; false when read-only or nothing of `text` fits the limit.
  bool ReplaceSelection(std::u16string text, bool byUser);
  void StoreText(const std::u16string& text);
  void OnChar(char16_t character);
  void OnKeyDown(WPARAM key);
  void Report(WORD code);
  void Paint();

  HWND window_;
  std::u16string text_;
  int anchor_ = 0;
  int caret_ = 0;
  int limit_;
  bool modified_ = false;
  RECT format_{};
  bool customFormat_ = false;
  HFONT font_ = nullptr;
};

}  // namespace comctl
