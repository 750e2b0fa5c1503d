#pragma once

// A progress dialog that a worker thread asks the tray window for: its opening and, however the thread ends, its
// closing go to the UI thread as UI tasks, in that order. The thread never waits for the UI thread, so an exit that
// waits for the thread cannot wait for itself.

#include <memory>

#include "crt/WinTypes.h"

class TaskPool;

class TrayProgressDialog {
 public:
  TrayProgressDialog(TaskPool& tasks, HWND tray, LPCWSTR page);
  ~TrayProgressDialog();
  TrayProgressDialog(const TrayProgressDialog&) = delete;
  TrayProgressDialog& operator=(const TrayProgressDialog&) = delete;

 private:
  TaskPool& tasks_;
  HWND tray_;
  // Written and read by the two tasks only, both on the UI thread.
  std::shared_ptr<HWND> window_;
};
