#pragma once

// The browser clean-up's behaviour as the application starts and ends it: the watcher of browser starts runs on
// a thread of its own until the stop event is signalled.

#include <thread>

#include "behaviors/ZmBehav.h"
#include "crt/WinTypes.h"

namespace browsercleanup {

class ZmBehav_BrowserCleanup : public ZmBehav {
 public:
  // Registers "ZmBehav_BrowserCleanup" and makes the stop event.
  ZmBehav_BrowserCleanup();
  // Stops the watcher and lets go of the event.
  ~ZmBehav_BrowserCleanup() override;
  ZmBehav_BrowserCleanup(const ZmBehav_BrowserCleanup&) = delete;
  ZmBehav_BrowserCleanup& operator=(const ZmBehav_BrowserCleanup&) = delete;

  // Stops a running watcher, resets the stop event and starts a new watcher.
  void StartWatcherThread();
  // Signals the stop event and joins the watcher.
  void StopWatcherThread();
  bool WatcherRunning() const { return watcher_.joinable(); }

 private:
  void WatchBrowserStarts() const;

  HANDLE stopEvent_;
  std::thread watcher_;
};

}  // namespace browsercleanup
