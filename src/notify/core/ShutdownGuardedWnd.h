#pragma once

// A hidden window of the program that closes only once the program shuts down: before that, WM_CLOSE and
// the system menu's close (whatever its low bits) are ignored, so nothing from outside takes it away.

#include "crt/WinTypes.h"
#include "mfc/CWnd.h"

class ShutdownGuardedWnd : public CWnd {
 protected:
  afx_msg void OnClose();
  afx_msg void OnSysCommand(UINT command, LPARAM position);

  DECLARE_MESSAGE_MAP()
};
