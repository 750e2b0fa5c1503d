/*
 * Makes Win32 threads on top of std::thread and answers calls about them through ThreadObject
 * handles. CreateThread prepares the id, handle, queue and running count before it starts
 * RunThread, which takes on the id, waits out a suspended start, runs the routine and ends the
 * thread. _beginthreadex goes the same way with an adapter for its different start signature.
 * WaitForCreatedThreadsToEnd relies on the count to know when the last one has finished.
 */
#include "win32/Thread.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "SharedState.h"
#include "ThreadObject.h"
#include "crt/LastError.h"
#include "win32/Win32Errors.h"

namespace win32::detail {

namespace {

thread_local std::shared_ptr<ThreadObject> t_threadObject;

// The threads made by CreateThread that have not yet ended. Never destroyed, so a thread that ends while the
// process exits still finds it.
struct RunningThreads {
  std::mutex lock;
  std::condition_variable ended;
  int count = 0;
};

RunningThreads& Running() {
  static auto* running = new RunningThreads;
  return *running;
}

void RunThread(std::shared_ptr<ThreadObject> thread, LPTHREAD_START_ROUTINE start, LPVOID parameter) {
  // The id comes first: GetCurrentThreadId would otherwise allocate another, and the queue
  // registered by CreateThread would not be found.
  AdoptThreadId(thread->ThreadId());
  t_threadObject = thread;
  thread->WaitUntilResumed();
  DWORD exitCode = start(parameter);
  EndCurrentThread(exitCode);
  // The thread is counted out only after EndCurrentThread, so whoever waits for zero finds the
  // exit codes set and the windows gone.
  RunningThreads& running = Running();
  std::lock_guard guard(running.lock);
  --running.count;
  running.ended.notify_all();
}

}  // namespace

std::shared_ptr<KernelObject> CurrentThreadObject() {
  if (!t_threadObject) {
    t_threadObject = std::make_shared<ThreadObject>(GetCurrentThreadId(), 0);
  }
  return t_threadObject;
}

void SignalCurrentThreadObject(DWORD exitCode) {
  if (t_threadObject) {
    t_threadObject->MarkEnded(exitCode);
  }
}

}  // namespace win32::detail

namespace win32 {

// Suspended threads count as well. A created thread must not call this, because its own entry
// keeps the count above zero.
void WaitForCreatedThreadsToEnd() {
  detail::RunningThreads& running = detail::Running();
  std::unique_lock hold(running.lock);
  running.ended.wait(hold, [&running] { return running.count == 0; });
}

}  // namespace win32

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DWORD id = win32::detail::AllocateThreadId();
  auto thread = std::make_shared<win32::detail::ThreadObject>(id, (flags & CREATE_SUSPENDED) ? 1 : 0);
  HANDLE handle = win32::InsertHandle(thread);
  {
    // Threads made here get their queue at once, so PostThreadMessageW reaches them from the start.
    std::lock_guard guard(win32::detail::GetState().lock);
    win32::detail::QueueFor(id);
  }
  {
    std::lock_guard guard(win32::detail::Running().lock);
    // Counted before the start; otherwise a waiter could see zero while the new thread is about to
    // run.
    ++win32::detail::Running().count;
  }
  std::thread(win32::detail::RunThread, thread, start, parameter).detach();
  if (threadId) {
    *threadId = id;
  }
  return handle;
}

namespace {

struct BeginThreadStart {
  unsigned (*start)(void*);
  void* parameter;
};

DWORD RunBeginThreadStart(LPVOID parameter) {
  // Takes ownership of the record, so it is freed when the routine returns.
  std::unique_ptr<BeginThreadStart> start(static_cast<BeginThreadStart*>(parameter));
  return start->start(start->parameter);
}

}  // namespace

uintptr_t _beginthreadex(void*, unsigned, unsigned (*start)(void*), void* parameter, unsigned flags,
                         unsigned* threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto startRecord = std::make_unique<BeginThreadStart>(BeginThreadStart{start, parameter});
  DWORD id = 0;
  HANDLE handle = CreateThread(nullptr, 0, RunBeginThreadStart, startRecord.get(), flags, &id);
  // The new thread now owns the record. The start routine passed above is not null, so
  // CreateThread does not turn the call down before starting it.
  startRecord.release();
  if (threadId) {
    *threadId = id;
  }
  return reinterpret_cast<uintptr_t>(handle);
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  // The pseudo handle is not looked up; the cast holds because CurrentThreadObject makes and keeps
  // only ThreadObjects.
  auto thread = handle == GetCurrentThread()
                    ? std::static_pointer_cast<win32::detail::ThreadObject>(win32::detail::CurrentThreadObject())
                    : win32::FindHandleAs<win32::detail::ThreadObject>(handle);
  if (!thread || !exitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = thread->ExitCode();
  return TRUE;
}

// Answers the suspend count from before the call, so 1 means that this call let the thread run.
DWORD ResumeThread(HANDLE handle) {
  auto thread = win32::FindHandleAs<win32::detail::ThreadObject>(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0xFFFFFFFF;
  }
  return thread->Resume();
}

DWORD GetThreadId(HANDLE handle) {
  if (handle == GetCurrentThread()) {
    return GetCurrentThreadId();
  }
  auto thread = win32::FindHandleAs<win32::detail::ThreadObject>(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return thread->ThreadId();
}

HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
