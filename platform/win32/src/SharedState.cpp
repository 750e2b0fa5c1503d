/*
 * Holds the state shared by the window and queue functions, gives threads their ids and queues,
 * and clears up when a thread ends. A thread's id and queue are cached in thread-local variables,
 * while the table in State lets other threads find the queue by id. The lookups expect the caller
 * to hold the state lock; EndCurrentThread takes it itself, so it must be called without it.
 */
#include "SharedState.h"

#include <atomic>

#include "crt/LastError.h"
#include "crt/ModuleObject.h"
#include "win32/Mutex.h"
#include "win32/Win32Errors.h"

namespace win32::detail {

namespace {

// 0 is left to mean that no id was given yet; the first ids are 0x1000 and 0x1004.
std::atomic<DWORD> g_nextThreadId{0x1000};
thread_local DWORD t_threadId = 0;
thread_local bool t_ended = false;

// Constructed on a thread's first use of its queue; its destructor is the thread's end.
struct ThreadEndGuard {
  ~ThreadEndGuard() { EndCurrentThread(0); }
};
thread_local ThreadEndGuard t_endGuard;
thread_local std::shared_ptr<ThreadQueue> t_queue;

// Erasing a window also takes its handle out of the z-order and its parent's children; a parent
// erased earlier in the walk is no longer found and is skipped.
void ForgetWindowsOfThread(State& state, DWORD threadId) ZM_REQUIRES(GetState().lock) {
  for (auto it = state.windows.begin(); it != state.windows.end();) {
    if (it->second->threadId == threadId) {
      std::erase(state.topLevel, it->first);
      if (auto parent = FindWindowRecord(it->second->parent)) {
        std::erase(parent->children, it->first);
      }
      it = state.windows.erase(it);
    } else {
      ++it;
    }
  }
  if (state.foreground && !state.windows.contains(state.foreground)) {
    state.foreground = nullptr;
  }
}

}  // namespace

State& GetState() {
  static State* state = crt::NewModuleObject<State>();
  return *state;
}

DWORD AllocateThreadId() { return g_nextThreadId.fetch_add(4); }

void AdoptThreadId(DWORD threadId) { t_threadId = threadId; }

std::shared_ptr<ThreadQueue> CurrentWaiterQueue() {
  if (!t_queue) {
    // A thread made by CreateThread finds the queue its creator registered for it.
    t_queue = FindQueue(GetCurrentThreadId());
    if (!t_queue) {
      t_queue = std::make_shared<ThreadQueue>();
      t_queue->threadId = GetCurrentThreadId();
    }
  }
  return t_queue;
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
  // Naming the guard makes the thread construct it, which is what gets its destructor run at
  // thread exit.
  static_cast<void>(&t_endGuard);
  auto queue = CurrentWaiterQueue();
  if (!queue->registered && !t_ended) {
    queue->registered = true;
    GetState().queues[queue->threadId] = queue;
  }
  return queue;
}

std::shared_ptr<ThreadQueue> QueueFor(DWORD threadId) {
  auto& queue = GetState().queues[threadId];
  if (!queue) {
    queue = std::make_shared<ThreadQueue>();
    queue->threadId = threadId;
    queue->registered = true;
  }
  return queue;
}

std::shared_ptr<ThreadQueue> FindQueue(DWORD threadId) {
  auto& queues = GetState().queues;
  auto found = queues.find(threadId);
  return found == queues.end() ? nullptr : found->second;
}

std::shared_ptr<WindowRecord> FindWindowRecord(HWND window) {
  auto& windows = GetState().windows;
  auto found = windows.find(window);
  return found == windows.end() ? nullptr : found->second;
}

std::shared_ptr<WindowRecord> FindWindowOrFail(HWND window) {
  auto record = FindWindowRecord(window);
  if (!record) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  }
  return record;
}

void EndCurrentThread(DWORD exitCode) {
  // A created thread comes here from RunThread with its real exit code and may come again from the
  // guard with 0, so the first call must win.
  if (t_ended) {
    return;
  }
  t_ended = true;
  auto& state = GetState();
  std::lock_guard guard(GetState().lock);
  DWORD self = GetCurrentThreadId();
  if (auto queue = FindQueue(self)) {
    // Taken out of the table first, so later lookups miss it; the local pointer keeps the queue
    // alive while End completes its pending sends.
    state.queues.erase(self);
    queue->End();
  }
  ForgetWindowsOfThread(state, self);
  ForgetThreadDesktop(self);
  for (auto* mutex : state.mutexes) {
    mutex->AbandonIfOwnedBy(self);
  }
  SignalCurrentThreadObject(exitCode);
  WakeObjectWaiters();
}

std::u16string NameOrAtomText(LPCWSTR nameOrAtom) {
  if (!IS_INTRESOURCE(nameOrAtom)) {
    return nameOrAtom;
  }
  // An atom becomes decimal text: 0xC001 gives #49153.
  auto narrow = "#" + std::to_string(reinterpret_cast<ULONG_PTR>(nameOrAtom));
  return std::u16string(narrow.begin(), narrow.end());
}

void WakeObjectWaiters() {
  for (ActiveWait* wait : GetState().activeWaits) {
    wait->waiter->Wake();
  }
}

}  // namespace win32::detail

DWORD GetCurrentThreadId() {
  if (win32::detail::t_threadId == 0) {
    win32::detail::t_threadId = win32::detail::AllocateThreadId();
  }
  return win32::detail::t_threadId;
}
