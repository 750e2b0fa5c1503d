/*
 * Shares one waiting thread among the users counted by Acquire and Release. The mutex guards both
 * the count and the watcher, while the thread itself touches only its two events and the window
 * handle.
 */
#include "pages/statistics/StatisticsChangeWatcher.h"

#include <memory>

#include "crt/Clock.h"
#include "crt/Lock.h"
#include "engine/interfaces/IZemroLog.h"
#include "suite/common/SharedObjects.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Waits.h"

namespace {

struct WatcherUse {
  crt::Mutex mutex;
  int users ZM_GUARDED_BY(mutex) = 0;
  std::unique_ptr<StatisticsChangeWatcher> watcher ZM_GUARDED_BY(mutex);
};

WatcherUse& Use() {
  static WatcherUse use;
  return use;
}

}  // namespace

StatisticsChangeWatcher::StatisticsChangeWatcher(HANDLE change, HWND mainWindow)
    : change_(change), stop_(CreateEventW(nullptr, FALSE, FALSE, nullptr)), mainWindow_(mainWindow) {
  thread_ = std::thread([this] { Watch(); });
}

StatisticsChangeWatcher::~StatisticsChangeWatcher() {
  // The thread waits on both handles, so it must be told to stop and joined before they are
  // closed.
  SetEvent(stop_);
  thread_.join();
  CloseHandle(stop_);
  CloseHandle(change_);
}

void StatisticsChangeWatcher::Watch() const {
  const HANDLE events[] = {change_, stop_};
  // Index 0 is the change event; the stop event or a failed wait ends the loop.
  while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0) {
    PostMessageW(mainWindow_, WM_APP, EventCode(AppEvent::kStatisticsChanged), 0);
  }
}

void StatisticsChangeWatcher::Acquire(IZemroLog* log, HWND mainWindow) {
  WatcherUse& use = Use();
  crt::MutexLock guard(use.mutex);
  // Counted before the early returns, so the matching Release stays balanced even when no thread
  // starts. A later Acquire then tries again.
  ++use.users;
  if (use.watcher != nullptr || log == nullptr) {
    return;
  }
  DWORD eventId = 0;
  if (log->GetChangeEvent(&eventId) != 0) {
    return;
  }
  if (const HANDLE change = secOpenSharedEvent(SYNCHRONIZE, eventId)) {
    use.watcher.reset(new StatisticsChangeWatcher(change, mainWindow));
  }
}

void StatisticsChangeWatcher::Release() {
  WatcherUse& use = Use();
  crt::MutexLock guard(use.mutex);
  if (use.users > 0 && --use.users == 0) {
    // Joins the thread while holding the mutex, which can't deadlock because Watch takes no lock
    // and posts without waiting.
    use.watcher.reset();
  }
}

bool StatisticsChangeWatcher::IsRunning() {
  WatcherUse& use = Use();
  crt::MutexLock guard(use.mutex);
  return use.watcher != nullptr;
}
