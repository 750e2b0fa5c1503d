#pragma once

#include "win32/Recorders.h"

// The wait cursor while long work runs on the UI thread; the cursor before comes back at the end of the scope.
class CWaitCursor {
 public:
  CWaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
  ~CWaitCursor() { SetCursor(previous_); }
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;

 private:
  HCURSOR previous_;
};
