#pragma once

// What the scan toasters' behaviours (the scan progress and the screen-saver scan's result) ask of the
// application beyond the shared context: the open scan toaster, the running-scan tracker, the scan-results dialog
// and the pages' commands.

#include <string>

#include "crt/WinTypes.h"

class RunningScanRefresh;

class ScanToasterHost {
 public:
  virtual ~ScanToasterHost() = default;

  // The open scan toaster (message type 4), when it is visible: closed at once without `animate`, else slid out,
  // after `holdMilliseconds` when they are not 0.
  virtual void CloseVisibleScanToaster(bool animate, UINT holdMilliseconds) = 0;
  // Looked at again after every start, pause, resume or stop.
  virtual RunningScanRefresh& ScanTracker() = 0;
  // The session's results over the tray window, modally; `view` is "show_vir_found", "show_err_found" or empty,
  // `session` the session's number in decimal.
  virtual void ShowScanResults(const std::u16string& view, const std::u16string& session) = 0;
  // A page command, as a click on an element carrying it runs it ("load_page:page_smart_scan").
  virtual void RunCommand(const std::u16string& command) = 0;
};
