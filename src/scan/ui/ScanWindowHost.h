#pragma once

// What the explorer-scan window asks of the application that opens it: whether a finished scan's results open
// by themselves (the UI value "auto_open_scan_results"), a fresh look at the running scan, and the application's
// icons for the window.

#include "crt/WinTypes.h"

class ProgramIcons;
class RunningScanRefresh;

class ScanWindowHost {
 public:
  virtual ~ScanWindowHost() = default;

  virtual bool AutoOpensScanResults() = 0;
  // Looked at again after every start, pause, resume or stop.
  virtual RunningScanRefresh& ScanTracker() = 0;
  virtual const ProgramIcons& Icons() const = 0;
};
