/*
 * Runs all handle and message waits through one loop in Wait. It resolves the handles, then looks
 * at the objects and the message queue under the state lock, and sleeps on the thread's own queue
 * when nothing is ready. Testing and taking happen in one hold of that lock, so a wait for all
 * objects takes them together or not at all. A wait is also registered in the shared state, where
 * PulseWaiters can mark objects that are signaled only for a moment.
 */
#include "win32/Waits.h"

#include <algorithm>
#include <vector>

#include "SharedState.h"
#include "crt/Clock.h"
#include "crt/LastError.h"
#include "win32/Messages.h"
#include "win32/Mutex.h"
#include "win32/Thread.h"
#include "win32/Win32Errors.h"

namespace {

using WaitableList = std::vector<std::shared_ptr<win32::Waitable>>;

// The shared pointers gathered here keep the objects alive through the wait, even if a handle is
// closed meanwhile. Stops at the first handle that is not waitable.
bool ResolveHandles(DWORD count, const HANDLE* handles, WaitableList& objects) {
  for (DWORD i = 0; i < count; ++i) {
    auto object = handles[i] == GetCurrentThread()
                      ? std::dynamic_pointer_cast<win32::Waitable>(win32::detail::CurrentThreadObject())
                      : win32::FindHandleAs<win32::Waitable>(handles[i]);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    objects.push_back(std::move(object));
  }
  return true;
}

// Registers a wait for pulses and for the objects' changes while it lasts.
class ActiveWaitScope {
 public:
  // Stores plain pointers, so the objects and the waiter's queue must outlive the scope.
  ActiveWaitScope(const WaitableList& objects, win32::detail::ThreadQueue& waiter)
      ZM_REQUIRES(win32::detail::GetState().lock) {
    wait_.waiter = &waiter;
    for (const auto& object : objects) {
      wait_.objects.push_back(object.get());
    }
    win32::detail::GetState().activeWaits.push_back(&wait_);
  }
  ~ActiveWaitScope() ZM_REQUIRES(win32::detail::GetState().lock) {
    std::erase(win32::detail::GetState().activeWaits, &wait_);
  }
  ActiveWaitScope(const ActiveWaitScope&) = delete;
  ActiveWaitScope& operator=(const ActiveWaitScope&) = delete;

  bool Pulsed(const win32::Waitable& object) const { return wait_.pulsed.contains(&object); }
  void ForgetPulses() { wait_.pulsed.clear(); }

 private:
  win32::detail::ActiveWait wait_;
};

// Takes the object and answers its wait code (abandoned mutexes answer the abandoned code). A pulsed
// object is released by the pulse itself and has nothing to take.
DWORD Take(win32::Waitable& object, DWORD index, const ActiveWaitScope& wait) {
  if (!object.IsSignaled() && wait.Pulsed(object)) {
    return WAIT_OBJECT_0 + index;
  }
  object.Acquire();
  // The abandoned mark is asked for after the mutex is acquired, so the caller owns the mutex
  // under either answer.
  auto* mutex = dynamic_cast<win32::Mutex*>(&object);
  return (mutex && mutex->TakeAbandoned()) ? WAIT_ABANDONED_0 + index : WAIT_OBJECT_0 + index;
}

bool Ready(const win32::Waitable& object, const ActiveWaitScope& wait) {
  return object.IsSignaled() || wait.Pulsed(object);
}

// The lowest index wins when several objects are ready, and only that one is taken.
bool TryTakeAny(const WaitableList& objects, DWORD& answer, const ActiveWaitScope& wait) {
  for (DWORD i = 0; i < objects.size(); ++i) {
    if (Ready(*objects[i], wait)) {
      answer = Take(*objects[i], i, wait);
      return true;
    }
  }
  return false;
}

bool TryTakeAll(const WaitableList& objects, DWORD& answer, const ActiveWaitScope& wait) {
  // all_of holds for an empty list, so without the first test a wait for messages alone would end
  // at once.
  if (objects.empty() ||
      !std::all_of(objects.begin(), objects.end(), [&](auto& object) { return Ready(*object, wait); })) {
    return false;
  }
  answer = WAIT_OBJECT_0;
  for (DWORD i = 0; i < objects.size(); ++i) {
    DWORD taken = Take(*objects[i], i, wait);
    if (taken != WAIT_OBJECT_0 + i) {
      // One abandoned mutex changes the whole answer: at index 1 of three it gives
      // WAIT_ABANDONED_0 + 1. With several, the last one counts.
      answer = taken;
    }
  }
  return true;
}

DWORD Wait(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds, DWORD wakeMask, bool withQueue,
           bool inputAvailable) {
  WaitableList objects;
  // The count is checked before any handle is read from the array.
  if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles) || !ResolveHandles(count, handles, objects)) {
    if (count > MAXIMUM_WAIT_OBJECTS) {
      SetLastError(ERROR_INVALID_PARAMETER);
    }
    return WAIT_FAILED;
  }
  // The clock is asked afresh at each look: a wait may outlive the clock that was current when it began
  // (a test's clock goes while a worker still waits for its stop event).
  const uint64_t deadline = crt::CurrentClock().DeadlineAfter(milliseconds);
  std::lock_guard guard(win32::detail::GetState().lock);
  auto queue = withQueue ? win32::detail::CurrentQueue() : nullptr;
  // Each wait needs a queue to sleep on, but only the message waits look at its messages through
  // `queue`.
  auto waiter = win32::detail::CurrentWaiterQueue();
  // Declared after the guard, the queue and the object list, so it is destroyed first: the lock is
  // still held and its pointers are still valid.
  ActiveWaitScope wait(objects, *waiter);
  DWORD answer = WAIT_TIMEOUT;
  auto ready = [&]() ZM_REQUIRES(win32::detail::GetState().lock) {
    bool taken = waitAll ? TryTakeAll(objects, answer, wait) : TryTakeAny(objects, answer, wait);
    // A pulse counts for one look only. When waiting for all, it is lost if another object is not
    // ready at that look.
    wait.ForgetPulses();
    if (taken) {
      return true;
    }
    if (queue && (win32::detail::QueueStatusBits(*queue, inputAvailable) & wakeMask)) {
      // The queue answers as if it were one more handle: with two handles it is WAIT_OBJECT_0 + 2.
      answer = WAIT_OBJECT_0 + count;
      return true;
    }
    return false;
  };
  // Looks before checking the deadline, so a timeout of 0 still polls once. A wake that made
  // nothing ready leads to another sleep.
  while (!ready()) {
    if (crt::CurrentClock().TickCount() >= deadline) {
      return WAIT_TIMEOUT;
    }
    uint64_t wakeAt = deadline;
    if (queue && (wakeMask & QS_TIMER)) {
      // A timer coming due wakes nobody, so the sleep must end by then for the next look to see
      // it.
      wakeAt = std::min(wakeAt, win32::detail::NextTimerDue(*queue));
    }
    waiter->WaitForWake(win32::detail::GetState().lock, wakeAt);
  }
  return answer;
}

}  // namespace

namespace win32::detail {

// Only marks the waits; it wakes no thread. Without `all`, the wait registered earliest gets the
// pulse. The caller holds the state lock, which guards the list.
void PulseWaiters(const Waitable& object, bool all) {
  for (ActiveWait* wait : GetState().activeWaits) {
    if (std::find(wait->objects.begin(), wait->objects.end(), &object) != wait->objects.end()) {
      wait->pulsed.insert(&object);
      if (!all) {
        return;
      }
    }
  }
}

}  // namespace win32::detail

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return Wait(1, &handle, false, milliseconds, 0, false, false);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  // Refused here, while the message waits accept no handles and then wait for the queue alone.
  if (count == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  return Wait(count, handles, waitAll != FALSE, milliseconds, 0, false, false);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask) {
  return Wait(count, handles, waitAll != FALSE, milliseconds, wakeMask, true, false);
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask, DWORD flags) {
  return Wait(count, handles, (flags & MWMO_WAITALL) != 0, milliseconds, wakeMask, true,
              (flags & MWMO_INPUTAVAILABLE) != 0);
}
