#pragma once

// The browser clean-up's behaviour that lives from start-up to exit when the clean-up component is installed. It
// owns the thread that watches browser starts, and the nag screen's page talks to it through
// "behavior:ZmBehav_BrowserCleanup:<verb>[:<argument>]" to snooze the add-ons, ignore them all or set the snooze
// time; a few verbs let a tester raise the nag screen and restart the watcher.

#include <cstdint>
#include <memory>
#include <thread>

#include "behaviors/ZmBehav.h"
#include "crt/WinTypes.h"

namespace browsercleanup {

class BrowserCleanupHost;

class ZmBehav_BrowserCleanup : public ZmBehav {
 public:
  // Behaviour events only.
  static constexpr UINT kSubscription = 256;
  // 180 days.
  static constexpr int32_t kDefaultLaterInterval = 15552000;

  // Registers "ZmBehav_BrowserCleanup" and makes the stop event. `host` outlives the behaviour.
  explicit ZmBehav_BrowserCleanup(BrowserCleanupHost& host);
  // Stops and joins the watcher and lets go of the event.
  ~ZmBehav_BrowserCleanup() override;
  ZmBehav_BrowserCleanup(const ZmBehav_BrowserCleanup&) = delete;
  ZmBehav_BrowserCleanup& operator=(const ZmBehav_BrowserCleanup&) = delete;

  bool OnHtmCommand(ZmHtm_Command& command) override;

  // Stops a running watcher, resets the stop event and starts a new watcher; nothing without the event.
  void StartWatcherThread();
  // Signals the stop event and joins the watcher.
  void StopWatcherThread();
  // Every add-on to clean is kept out of the nag screen for the snooze time.
  void ShowLater();
  void IgnoreAll();

  bool WatcherRunning() const { return watcherThread_ != nullptr; }
  int32_t LaterInterval() const { return laterInterval_; }

 private:
  // The watcher thread's body: browser starts reported by WMI until the stop event.
  static void WatcherThread(ZmBehav_BrowserCleanup& behaviour);

  BrowserCleanupHost& host_;
  HANDLE stopEvent_;
  std::unique_ptr<std::thread> watcherThread_;
  int32_t laterInterval_ = kDefaultLaterInterval;
};

}  // namespace browsercleanup
