#pragma once

// Chooses the USB drive a rescue disc is written to. Only USB drives other than the system's drive are offered;
// with none the page shows its "no_drive" state instead of the list and OK.

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "mfc/CString.h"

class ZmDlg_CreateRescueUSB : public ZmHtm_Dialog {
 public:
  explicit ZmDlg_CreateRescueUSB(CWnd* parent = nullptr);

  // Runs the page "IDR_HTM_DIALOG_RESCUE_DISC_USB".
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  // Ends with IDOK (saving bound values) only when something is chosen.
  void OnCommandOk(ZmHtm_Command& command) override;
  // "E:\" for index 4; empty while no drive is chosen.
  CString GetSelectedDriveRoot() const;

  // 0 is A:; -1 none.
  int driveIndex = -1;

 private:
  void FillUsbDrives();
};
