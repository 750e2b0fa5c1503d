/*
 * Keeps each thread's timers in its own queue and turns a due one into a WM_TIMER message on
 * demand. SetTimer stores an absolute due tick, NextTimerDue tells a sleeping thread when to wake,
 * and TakeDueTimer builds the message once the tick has passed. Nothing fires by itself: a timer
 * shows up when its thread looks at its queue. The timer lists are guarded by the state lock,
 * which SetTimer and KillTimer take themselves.
 */
#include <algorithm>

#include "SharedState.h"
#include "WindowInternals.h"
#include "crt/Clock.h"
#include "crt/LastError.h"
#include "win32/Win32Errors.h"

namespace win32::detail {

namespace {

// As at home, shorter periods are raised to ten milliseconds.
constexpr UINT kMinimumElapse = 10;

// The pointer leads into the vector, so adding or erasing a timer makes it invalid. Thread timers
// have a null window.
Timer* FindTimer(ThreadQueue& queue, HWND window, UINT_PTR id) {
  auto found = std::find_if(queue.timers.begin(), queue.timers.end(),
                            [&](const Timer& timer) { return timer.window == window && timer.id == id; });
  return found == queue.timers.end() ? nullptr : &*found;
}

// The queue that keeps the window's timers: the window's own thread, which must be the caller.
std::shared_ptr<ThreadQueue> TimerQueueOf(HWND window) ZM_REQUIRES(GetState().lock) {
  if (!window) {
    return CurrentQueue();
  }
  auto record = FindWindowOrFail(window);
  if (!record) {
    return nullptr;
  }
  if (record->threadId != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return CurrentQueue();
}

}  // namespace

// Searches all queues instead of finding the owner first; the caller holds the state lock.
void ForgetTimersOf(HWND window) {
  for (auto& [id, queue] : GetState().queues) {
    std::erase_if(queue->timers, [&](const Timer& timer) { return timer.window == window; });
  }
}

// The hover watch counts as one of the thread's timers, as it is one at home.
uint64_t NextTimerDue(const ThreadQueue& queue) {
  uint64_t next = HoverDue(queue);
  for (const auto& timer : queue.timers) {
    next = std::min(next, timer.due);
  }
  return next;
}

bool AnyTimerDue(const ThreadQueue& queue) { return NextTimerDue(queue) <= crt::CurrentClock().TickCount(); }

// Picks the timer longest overdue among those the filter accepts. With `remove` false it stays due
// and is found again.
bool TakeDueTimer(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG& message) {
  if (queue.timers.empty() || !filter.AcceptsMessage(WM_TIMER)) {
    return false;
  }
  uint64_t now = crt::CurrentClock().TickCount();
  Timer* earliest = nullptr;
  for (auto& timer : queue.timers) {
    if (timer.due <= now && filter.AcceptsWindow(timer.window) && (!earliest || timer.due < earliest->due)) {
      earliest = &timer;
    }
  }
  if (!earliest) {
    return false;
  }
  message = MSG{earliest->window,        WM_TIMER, earliest->id, reinterpret_cast<LPARAM>(earliest->callback),
                static_cast<DWORD>(now), POINT{}};
  if (remove) {
    // Counts from now, so missed periods are not made up: due at 100, period 10, taken at 135
    // gives one message and 145 next.
    earliest->due = now + earliest->elapse;
  }
  return true;
}

}  // namespace win32::detail

using namespace win32::detail;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback) {
  auto& state = GetState();
  std::lock_guard guard(GetState().lock);
  auto queue = TimerQueueOf(window);
  if (!queue) {
    return 0;
  }
  // A thread timer keeps its id only when it replaces an existing one; otherwise it gets a fresh
  // number.
  if (!window && (id == 0 || !FindTimer(*queue, nullptr, id))) {
    id = state.nextThreadTimer++;
  }
  elapse = std::max(elapse, kMinimumElapse);
  uint64_t due = crt::CurrentClock().TickCount() + elapse;
  if (Timer* existing = FindTimer(*queue, window, id)) {
    *existing = Timer{window, id, elapse, callback, due};
  } else {
    queue->timers.push_back(Timer{window, id, elapse, callback, due});
  }
  // 0 means failure to the caller, so a window timer with id 0 answers 1.
  return (window && id == 0) ? 1 : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  std::lock_guard guard(GetState().lock);
  auto queue = TimerQueueOf(window);
  if (!queue) {
    return FALSE;
  }
  auto removed =
      std::erase_if(queue->timers, [&](const Timer& timer) { return timer.window == window && timer.id == id; });
  return removed > 0 ? TRUE : FALSE;
}
