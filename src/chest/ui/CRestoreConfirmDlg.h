#pragma once

// Asks whether a restored file may overwrite the file that stands at its target. It ends with the id of the
// button pressed: overwrite this one, overwrite all, skip this one, skip all; Cancel ends it with IDCANCEL.

#include "crt/WinTypes.h"
#include "mfc/CDialog.h"
#include "mfc/CString.h"

class CRestoreConfirmDlg : public CDialog {
 public:
  explicit CRestoreConfirmDlg(CWnd* parent);

  // -1 without the language module's template.
  INT_PTR DoModal() override;

  // Set before DoModal: the target that exists.
  CString path;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  bool hasTemplate_ = false;
};
