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

// Takes the object and answers its wait code (abandoned mutexes answer the abandoned code).
DWORD Take(win32::Waitable& object, DWORD index) {
  object.Acquire();
  auto* mutex = dynamic_cast<win32::Mutex*>(&object);
  return (mutex && mutex->TakeAbandoned()) ? WAIT_ABANDONED_0 + index : WAIT_OBJECT_0 + index;
}

bool TryTakeAny(const WaitableList& objects, DWORD& answer) {
  for (DWORD i = 0; i < objects.size(); ++i) {
    if (objects[i]->IsSignaled()) {
      answer = Take(*objects[i], i);
      return true;
    }
  }
  return false;
}

bool TryTakeAll(const WaitableList& objects, DWORD& answer) {
  if (objects.empty() || !std::all_of(objects.begin(), objects.end(), [](auto& o) { return o->IsSignaled(); })) {
    return false;
  }
  answer = WAIT_OBJECT_0;
  for (DWORD i = 0; i < objects.size(); ++i) {
    DWORD taken = Take(*objects[i], i);
    if (taken != WAIT_OBJECT_0 + i) {
      answer = taken;
    }
  }
  return true;
}

DWORD Wait(DWORD count, const HANDLE* handles, bool waitAll, DWORD milliseconds, DWORD wakeMask, bool withQueue,
           bool inputAvailable) {
  WaitableList objects;
  if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && !handles) || !ResolveHandles(count, handles, objects)) {
    if (count > MAXIMUM_WAIT_OBJECTS) {
      SetLastError(ERROR_INVALID_PARAMETER);
    }
    return WAIT_FAILED;
  }
  auto& clock = crt::CurrentClock();
  uint64_t deadline = clock.DeadlineAfter(milliseconds);
  auto& state = win32::detail::GetState();
  std::unique_lock lock(state.lock);
  auto queue = withQueue ? win32::detail::CurrentQueue() : nullptr;
  DWORD answer = WAIT_TIMEOUT;
  auto ready = [&] {
    if (waitAll ? TryTakeAll(objects, answer) : TryTakeAny(objects, answer)) {
      return true;
    }
    if (queue && (win32::detail::QueueStatusBits(*queue, inputAvailable) & wakeMask)) {
      answer = WAIT_OBJECT_0 + count;
      return true;
    }
    return false;
  };
  while (true) {
    uint64_t wakeAt = deadline;
    if (queue && (wakeMask & QS_TIMER)) {
      wakeAt = std::min(wakeAt, win32::detail::NextTimerDue(*queue));
    }
    if (clock.WaitUntil(lock, state.changed, wakeAt, ready)) {
      return answer;
    }
    if (wakeAt == deadline) {
      return WAIT_TIMEOUT;
    }
  }
}

}  // namespace

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return Wait(1, &handle, false, milliseconds, 0, false, false);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  return Wait(count, handles, waitAll != FALSE, milliseconds, 0, false, false);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
  return Wait(count, handles, waitAll != FALSE, milliseconds, wakeMask, true, false);
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags) {
  return Wait(count, handles, (flags & MWMO_WAITALL) != 0, milliseconds, wakeMask, true,
              (flags & MWMO_INPUTAVAILABLE) != 0);
}
