#include "htmlui/windows/CMMTimer.h"

#include <algorithm>

#include "win32/MessageQueue.h"

CMMTimer& CMMTimer::GetInstance() {
  // Asking the timer service first makes it older than the instance, so it is still there when the
  // instance kills its event at process exit.
  static const MMRESULT serviceReady = timeKillEvent(0);
  static CMMTimer instance;
  static_cast<void>(serviceReady);
  return instance;
}

CMMTimer::CMMTimer() = default;

CMMTimer::~CMMTimer() {
  Stop();
  crt::MutexLock guard(lock_);
  windows_.clear();
}

bool CMMTimer::Start(UINT period) {
  crt::MutexLock guard(lock_);
  if (IsRunning()) {
    return true;
  }
  const MMRESULT id = timeSetEvent(period, 0, &CMMTimer::TimerProc, reinterpret_cast<DWORD_PTR>(this),
                                   TIME_PERIODIC | TIME_CALLBACK_FUNCTION);
  if (id == 0) {
    return false;
  }
  timerId_ = id;
  period_ = period;
  running_.store(true, std::memory_order_release);
  return true;
}

// The kill waits for a tick in progress, and that tick may be waiting for the lock: it happens outside.
void CMMTimer::Stop() {
  const MMRESULT id = TakeRunningEvent();
  if (id != 0) {
    timeKillEvent(id);
  }
}

MMRESULT CMMTimer::TakeRunningEvent() {
  crt::MutexLock guard(lock_);
  if (!IsRunning()) {
    return 0;
  }
  running_.store(false, std::memory_order_release);
  const MMRESULT id = timerId_;
  timerId_ = 0;
  return id;
}

UINT CMMTimer::Period() {
  crt::MutexLock guard(lock_);
  return period_;
}

void CMMTimer::Register(HWND window) {
  crt::MutexLock guard(lock_);
  windows_.push_back(window);
}

void CMMTimer::Unregister(HWND window) {
  crt::MutexLock guard(lock_);
  std::erase(windows_, window);
}

void CMMTimer::TimerProc(UINT, UINT, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
  reinterpret_cast<CMMTimer*>(instance)->Tick();
}

void CMMTimer::Tick() {
  crt::MutexLock guard(lock_);
  if (!IsRunning()) {
    return;
  }
  for (HWND window : windows_) {
    PostMessageW(window, WM_APP, EventCode(AppEvent::kTimerTick), 0);
  }
  if (windows_.empty()) {
    // From the timer thread the kill returns at once; no further tick of this event follows.
    timeKillEvent(timerId_);
    timerId_ = 0;
    running_.store(false, std::memory_order_release);
  }
}
