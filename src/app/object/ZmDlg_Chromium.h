#pragma once

// A frame dialog that hosts an embedded-browser page. It stays hidden with the wait cursor until the page says
// its content is ready, so the user never sees an empty browser.

#include <cstdint>

#include "app/frame/ZmDlg_Settings.h"
#include "crt/WinTypes.h"

class ZmDlg_Chromium : public ZmDlg_Settings {
 public:
  // Callers pass 131.
  ZmDlg_Chromium(FrameHost* host, uint32_t dialogId);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // With the wait cursor, on a copy of the arguments.
  BOOL CreatePageWithArgs(std::u16string_view page, const ParamMap& arguments) override;
  // A page's browser element without an address of its own shows the dialog's "url" argument, so one page serves
  // every address a caller opens.
  LRESULT OnCreateControl(NMHL_CREATE_CONTROL& record) override;

  uint32_t DialogId() const { return dialogId_; }

 private:
  uint32_t dialogId_;
};
