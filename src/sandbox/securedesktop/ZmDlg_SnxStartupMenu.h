#pragma once

// The start menu of the safe-browsing desktop: a frameless page over the taskbar, at the screen's left edge (its
// right edge in right-to-left languages), that hides itself as soon as another window is activated.

#include "htmlui/dialogs/ZmHtm_Dialog.h"

namespace sandbox {

class ZmDlg_SnxStartupMenu : public ZmHtm_Dialog {
 public:
  static constexpr const char16_t* kPage = u"IDR_HTM_SNX_STARTMENU";
  // The taskbar's height and a gap stay free below the menu.
  static constexpr int kBottomGap = 30;

  ZmDlg_SnxStartupMenu();

  // Makes the menu's window as a hidden tool window; false when the page cannot be shown.
  bool Create();
  // Shows the menu when it is hidden, hides it when it is shown.
  void Toggle();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // As large as its page needs, above the taskbar.
  void RestorePlacement(UINT flags) override;
};

}  // namespace sandbox
