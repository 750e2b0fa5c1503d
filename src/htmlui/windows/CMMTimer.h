#pragma once

// The process-wide periodic multimedia timer that drives the animations of HTML windows: at every tick it
// posts WM_APP with AppEvent::kTimerTick to each registered window, and it stops by itself once no window is left.
// Ticks run on the system's timer thread; registration, start and stop on the user-interface thread.

#include <atomic>
#include <vector>

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "notify/core/AppEvent.h"
#include "win32/MultimediaTimers.h"

class CMMTimer {
 public:
  // The program's one instance, made on first use and destroyed at process exit.
  static CMMTimer& GetInstance();

  CMMTimer();
  virtual ~CMMTimer();
  CMMTimer(const CMMTimer&) = delete;
  CMMTimer& operator=(const CMMTimer&) = delete;

  // True at once while running (the first period stays); false when the system refuses the event.
  bool Start(UINT period);
  // Kills the running event and marks the timer stopped; nothing while stopped.
  void Stop();
  // A window registered twice gets two messages per tick.
  void Register(HWND window);
  // Removes every entry of the window.
  void Unregister(HWND window);

  bool IsRunning() const { return running_.load(std::memory_order_acquire); }
  UINT Period();

 private:
  static void TimerProc(UINT timerId, UINT message, DWORD_PTR instance, DWORD_PTR reserved1, DWORD_PTR reserved2);
  void Tick();
  // Marks the timer stopped under the lock and answers the event to kill, 0 when none ran.
  MMRESULT TakeRunningEvent();

  crt::Mutex lock_;
  MMRESULT timerId_ ZM_GUARDED_BY(lock_) = 0;
  UINT period_ ZM_GUARDED_BY(lock_) = 0;
  // Written on the timer thread when the last window has left, read on the user-interface thread.
  std::atomic<bool> running_{false};
  std::vector<HWND> windows_ ZM_GUARDED_BY(lock_);
};
