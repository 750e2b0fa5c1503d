#pragma once

// What a scan task box needs of the application that shows it: its context (the engine), the page pool's box templates,
// the running-scan tracker, the screen reader's focus and the boot-time schedule.

#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"

class RunningScanRefresh;

class ZmAppContext;

class TaskBoxHost {
 public:
  virtual ~TaskBoxHost() = default;

  // The application's own context: its engine and log, null while the engine is not connected.
  virtual ZmAppContext& Context() = 0;
  // The pool entry's inner HTML as UTF-8; false, the result untouched, when the pool has no such entry.
  virtual bool PoolEntry(std::u16string_view id, std::string& html) = 0;
  // Looked at again after every start, pause, resume or stop.
  virtual RunningScanRefresh& ScanTracker() = 0;
  // While the screen-reader support is on and the window is one of the program's HTML windows, the main window
  // tells accessibility clients its focused element again, so a changed box is read out.
  virtual void AnnounceFocus(HWND window) = 0;
  // Whether the boot-time scan is scheduled.
  virtual bool IsBootTimeScanScheduled() = 0;
};
