/*
 * Runs timer callbacks on one thread, started on first use, and derives the performance counter
 * from the same clock. timeSetEvent fills a TimerEvent and adds it to a map; the thread sleeps
 * until the earliest due time or a change, then fires what is due. One mutex guards the map and
 * flags and is released during a callback, so the callback may set or kill timers itself.
 */
#include "win32/MultimediaTimers.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "crt/Clock.h"
#include "win32/Event.h"

namespace {

constexpr LONGLONG kCounterFrequency = 10000000;
constexpr LONGLONG kCounterTicksPerMillisecond = kCounterFrequency / 1000;
constexpr UINT kCallbackKinds = TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE;

struct TimerEvent {
  uint64_t due = 0;
  UINT period = 0;  // 0: one shot
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  UINT kind = TIME_CALLBACK_FUNCTION;
};

// For the two event kinds the callback field holds an event handle, not a function.
void Deliver(UINT id, const TimerEvent& event) {
  switch (event.kind) {
    case TIME_CALLBACK_EVENT_SET:
      SetEvent(reinterpret_cast<HANDLE>(event.callback));
      break;
    case TIME_CALLBACK_EVENT_PULSE:
      PulseEvent(reinterpret_cast<HANDLE>(event.callback));
      break;
    default:
      event.callback(id, 0, event.user, 0, 0);
      break;
  }
}

// The process's timer thread and its events. The thread starts with the first event and waits on the
// clock only while events are set, so a test's manual clock is not waited on after its last kill.
class TimerThread {
 public:
  ~TimerThread() {
    {
      std::lock_guard guard(mutex_);
      stopping_ = true;
      changed_ = true;
    }
    wake_.notify_all();
    // The join comes after the lock is released, as Run needs the mutex to see stopping_ and
    // return.
    if (thread_.joinable()) {
      thread_.join();
    }
  }

  UINT Add(TimerEvent event) {
    std::lock_guard guard(mutex_);
    if (!thread_.joinable()) {
      thread_ = std::thread([this] { Run(); });
    }
    const UINT id = nextId_++;
    events_.emplace(id, event);
    changed_ = true;
    wake_.notify_all();
    return id;
  }

  void WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    // Returns at once while events are set. A thread never started would never report idle, hence
    // the joinable test.
    idleChanged_.wait(lock, [&] { return !events_.empty() || idle_ || !thread_.joinable(); });
  }

  bool Kill(UINT id) {
    std::unique_lock lock(mutex_);
    if (events_.erase(id) == 0) {
      return false;
    }
    changed_ = true;
    wake_.notify_all();
    // A callback may kill its own timer, and waiting there would have the timer thread wait for
    // itself. Other threads wait until a running call of this id has ended, so what the callback
    // uses can be freed afterwards.
    if (std::this_thread::get_id() != thread_.get_id()) {
      callbackDone_.wait(lock, [&] { return runningId_ != id; });
      // After the last kill the thread still reads the clock it was waiting on until it goes idle; the
      // caller may end that clock (a test's manual one) as soon as this returns.
      idleChanged_.wait(lock, [&] { return idle_ || !events_.empty(); });
    }
    return true;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      // A change made during a callback is forgotten here without loss, since the map is read
      // afresh below under the same hold of the lock.
      changed_ = false;
      if (events_.empty()) {
        idle_ = true;
        idleChanged_.notify_all();
        wake_.wait(lock, [&] { return changed_; });
        idle_ = false;
        continue;
      }
      auto& clock = crt::CurrentClock();
      clock.WaitUntil(lock, wake_, NextDue(), [&] { return changed_; });
      FireDue(lock, clock);
    }
  }

  uint64_t NextDue() const {
    uint64_t next = crt::kNoDeadline;
    for (const auto& [id, event] : events_) {
      next = std::min(next, event.due);
    }
    return next;
  }

  // Fires what is due in order of due time, one call at a time, with the lock released during each call.
  void FireDue(std::unique_lock<std::mutex>& lock, crt::Clock& clock) {
    for (;;) {
      const uint64_t now = clock.TickCount();
      auto due = events_.end();
      for (auto it = events_.begin(); it != events_.end(); ++it) {
        if (it->second.due <= now && (due == events_.end() || it->second.due < due->second.due)) {
          due = it;
        }
      }
      if (due == events_.end() || stopping_) {
        return;
      }
      const UINT id = due->first;
      // Copied because the map may change while the lock is released.
      const TimerEvent event = due->second;
      if (event.period == 0) {
        events_.erase(due);
      } else {
        // Counts on from the planned time, so periods do not drift and missed ones are made up:
        // with period 10, due 100 and the clock at 135, four calls follow and due ends at 140.
        due->second.due += event.period;
      }
      runningId_ = id;
      lock.unlock();
      Deliver(id, event);
      lock.lock();
      runningId_ = 0;
      callbackDone_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::condition_variable_any callbackDone_;
  std::condition_variable_any idleChanged_;
  std::map<UINT, TimerEvent> events_;
  UINT nextId_ = 1;
  UINT runningId_ = 0;
  bool changed_ = false;
  bool stopping_ = false;
  bool idle_ = false;
  std::thread thread_;
};

TimerThread& Timers() {
  static TimerThread timers;
  return timers;
}

}  // namespace

MMRESULT timeSetEvent(UINT delay, UINT, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags) {
  // Both event bits together would match neither event case in Deliver and be called as a
  // function. 0 means failure here, which is why ids start at 1.
  if (delay == 0 || !callback || (flags & kCallbackKinds) == kCallbackKinds) {
    return 0;
  }
  TimerEvent event;
  event.due = crt::CurrentClock().TickCount() + delay;
  event.period = (flags & TIME_PERIODIC) ? delay : 0;
  event.callback = callback;
  event.user = user;
  event.kind = flags & kCallbackKinds;
  return Timers().Add(event);
}

MMRESULT timeKillEvent(UINT timerId) { return Timers().Kill(timerId) ? TIMERR_NOERROR : MMSYSERR_INVALPARAM; }

DWORD timeGetTime() { return GetTickCount(); }

MMRESULT timeBeginPeriod(UINT period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }

MMRESULT timeEndPeriod(UINT period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  // The clock counts milliseconds, so the counter moves in steps of 10000: 5 ms reads as 50000.
  count->QuadPart = static_cast<LONGLONG>(crt::CurrentClock().TickCount()) * kCounterTicksPerMillisecond;
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = kCounterFrequency;
  return TRUE;
}

namespace win32 {

void WaitUntilMultimediaTimersIdle() { Timers().WaitUntilIdle(); }

}  // namespace win32
