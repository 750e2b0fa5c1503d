#pragma once

// The background of the safe-browsing desktop: a full-screen page at the bottom of the Z order that stays there,
// cannot be closed from the keyboard or by its page, tells its page where the safe browser is and gives the page
// its window handle.

#include "htmlui/dialogs/ZmHtm_Dialog.h"

namespace sandbox {

class Secure_Desktop_Background_Dlg : public ZmHtm_Dialog {
 public:
  static constexpr const char16_t* kPage = u"IDR_HTM_SNX_SECURE_DESKTOP";
  static constexpr UINT kWindowFlags = 0x01;

  Secure_Desktop_Background_Dlg();

  // Makes the window on its page, shown; false when the page cannot be shown.
  bool Create();
  // Full screen at the bottom of the Z order; the placement's result.
  BOOL Dock();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  void RestorePlacement(UINT flags) override;
  BOOL handle_scripting_call(HELEMENT element, XCALL_PARAMS& params) override;
  DWORD OnContentLoaded(UINT uid) override;
  // The dialog's command words ("close", "ok", "cancel" ...) do not apply to the desktop's background.
  bool HandleHtmlCommand(ZmHtm_Command& command) override;

 protected:
  afx_msg void OnWindowPosChanging(WINDOWPOS* position);

  DECLARE_MESSAGE_MAP()
};

}  // namespace sandbox
