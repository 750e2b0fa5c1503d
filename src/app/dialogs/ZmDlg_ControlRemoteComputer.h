#pragma once

// Shows the state of a remote-control connection to a workstation and lets the user leave or abort it.

#include <string>

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_DlgTopmost.h"

class ZmDlg_ControlRemoteComputer : public ZmHtm_DlgTopmost {
 public:
  ZmDlg_ControlRemoteComputer(BYTE tryLaterIsAllowed, BYTE isFinished, std::u16string workstation,
                              std::u16string state);

  INT_PTR DoModal() override;
  // Modeless on the dialog's page; nonzero when the window was made.
  virtual BOOL CreateModeless();
  // Fills the state and workstation, hides "try_later" unless allowed, and "cancel" once finished, else "ok".
  LRESULT OnDocumentComplete(UINT uid) override;
  // "ok" ends with 1; "cancel" aborts the session and ends with 2, "close" with 8; others go to the base.
  bool HandleHtmlCommand(ZmHtm_Command& command) override;

  std::u16string stateText;
  std::u16string workstationText;
  BYTE tryLaterAllowed;
  BYTE finished;
};
