#include "pages/statistics/StatisticsChangeWatcher.h"

#include <memory>
#include <mutex>

#include "crt/Clock.h"
#include "engine/interfaces/IZemroLog.h"
#include "suite/common/SharedObjects.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Waits.h"

namespace {

struct WatcherUse {
  std::mutex mutex;
  int users = 0;
  std::unique_ptr<StatisticsChangeWatcher> watcher;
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
  SetEvent(stop_);
  thread_.join();
  CloseHandle(stop_);
  CloseHandle(change_);
}

void StatisticsChangeWatcher::Watch() const {
  const HANDLE events[] = {change_, stop_};
  while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0) {
    PostMessageW(mainWindow_, WM_APP, EventCode(AppEvent::kStatisticsChanged), 0);
  }
}

void StatisticsChangeWatcher::Acquire(IZemroLog* log, HWND mainWindow) {
  std::lock_guard guard(Use().mutex);
  ++Use().users;
  if (Use().watcher != nullptr || log == nullptr) {
    return;
  }
  DWORD eventId = 0;
  if (log->GetChangeEvent(&eventId) != 0) {
    return;
  }
  if (const HANDLE change = secOpenSharedEvent(SYNCHRONIZE, eventId)) {
    Use().watcher.reset(new StatisticsChangeWatcher(change, mainWindow));
  }
}

void StatisticsChangeWatcher::Release() {
  std::lock_guard guard(Use().mutex);
  if (Use().users > 0 && --Use().users == 0) {
    Use().watcher.reset();
  }
}

bool StatisticsChangeWatcher::IsRunning() {
  std::lock_guard guard(Use().mutex);
  return Use().watcher != nullptr;
}
