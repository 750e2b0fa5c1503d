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

  std::u16string stateText;
  std::u16string workstationText;
  BYTE tryLaterAllowed;
  BYTE finished;
};
