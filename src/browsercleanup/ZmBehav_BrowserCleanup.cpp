#include "browsercleanup/ZmBehav_BrowserCleanup.h"

#include "crt/Clock.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/Waits.h"

namespace browsercleanup {

ZmBehav_BrowserCleanup::ZmBehav_BrowserCleanup()
    : ZmBehav("ZmBehav_BrowserCleanup", 0), stopEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

ZmBehav_BrowserCleanup::~ZmBehav_BrowserCleanup() {
  StopWatcherThread();
  if (stopEvent_ != nullptr) {
    CloseHandle(stopEvent_);
  }
}

void ZmBehav_BrowserCleanup::StartWatcherThread() {
  StopWatcherThread();
  ResetEvent(stopEvent_);
  watcher_ = std::thread([this] { WatchBrowserStarts(); });
}

void ZmBehav_BrowserCleanup::StopWatcherThread() {
  if (!watcher_.joinable()) {
    return;
  }
  SetEvent(stopEvent_);
  watcher_.join();
}

// The browsers' starts are looked at by the clean-up's own scan; until then the watcher only waits to be stopped.
void ZmBehav_BrowserCleanup::WatchBrowserStarts() const { WaitForSingleObject(stopEvent_, INFINITE); }

}  // namespace browsercleanup
