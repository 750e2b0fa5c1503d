#pragma once

// The one thread of the process that turns the engine log's statistics change event into a message: while
// any traffic LED or traffic chart is attached, each change posts WM_APP with AppEvent::kStatisticsChanged to the
// application's main window once, which hands it to the elements subscribed to that group on the UI thread. The first
// user starts the thread; the last one stops it by its stop event and waits for it to end.

#include <thread>

#include "crt/WinTypes.h"
#include "notify/core/AppEvent.h"

class IZemroLog;

class StatisticsChangeWatcher {
 public:
  // Counted: each Acquire needs one Release. Without the log, or when the log names no event, nothing runs.
  static void Acquire(IZemroLog* log, HWND mainWindow);
  static void Release();
  // Whether the thread runs, for tests.
  static bool IsRunning();

  ~StatisticsChangeWatcher();
  StatisticsChangeWatcher(const StatisticsChangeWatcher&) = delete;
  StatisticsChangeWatcher& operator=(const StatisticsChangeWatcher&) = delete;

 private:
  StatisticsChangeWatcher(HANDLE change, HWND mainWindow);
  void Watch() const;

  HANDLE change_;
  HANDLE stop_;
  HWND mainWindow_;
  std::thread thread_;
};
