/*
 * Holds one combo box's state: its items, the selected index, the open flag and the paint font,
 * all changed through Handle.
 */
#pragma once

// The "ComboBox" class (see comctl/ComboBox.h).

#include <string>
#include <vector>

#include "win32/Win32.h"

namespace comctl {

class ComboBoxControl {
 public:
  ComboBoxControl(HWND window, const CREATESTRUCTW& create);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  static void Register();

 private:
  struct Item {
    std::u16string text;
    // The caller's own value, set by CB_SETITEMDATA and returned by CB_GETITEMDATA unread.
    LPARAM data = 0;
  };

  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  LRESULT Insert(int index, LPCWSTR text);
  LRESULT Delete(int index);
  LRESULT FindExact(int after, LPCWSTR text) const;
  LRESULT SetSelection(int index);
  void SetDropped(bool dropped);
  void OnKeyDown(WPARAM key);
  void Report(WORD code);
  void Paint();

  HWND window_;
  std::vector<Item> items_;
  // Index into items_, or -1 for none; whatever adds or removes items must adjust it.
  int selection_ = -1;
  bool dropped_ = false;
  HFONT font_ = nullptr;
};

}  // namespace comctl
