#pragma once

// The state every window and queue function shares: one lock over the window table, the kernel objects'
// states and the list of the per-thread queues. A thread sleeps on its own queue (see ThreadQueue.h); the
// state lock is taken before a queue's lock, never while holding one. Window procedures are never called
// with either held.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ThreadQueue.h"
#include "crt/WinTypes.h"
#include "win32/CrossProcessHooks.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace win32 {
class Mutex;
}

namespace win32::detail {

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  WNDCLASSEXW info;
};

struct WindowRecord {
  HWND handle = nullptr;
  DWORD threadId = 0;
  std::shared_ptr<WindowClass> windowClass;
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  std::u16string text;
  // Relative to the parent's client area for child windows, to the screen for top-level ones.
  RECT rect;
  RECT restoredRect;
  HWND parent = nullptr;
  HWND owner = nullptr;
  bool messageOnly = false;
  // Top of the z-order first.
  std::vector<HWND> children;
  std::vector<unsigned char> extraBytes;
  std::map<std::u16string, HANDLE> properties;
  bool needsPaint = false;
  bool eraseOnPaint = false;
  RECT updateRect;
  bool destroying = false;
};

// A wait in progress, so that a pulse can release the threads waiting at that moment.
struct ActiveWait {
  // The waiting thread's queue, woken when an object changes.
  ThreadQueue* waiter = nullptr;
  std::vector<const Waitable*> objects;
  // Objects pulsed since the wait last looked; they count as signalled for that one look.
  std::set<const Waitable*> pulsed;
};

struct State {
  std::mutex lock;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  std::map<HWND, std::shared_ptr<WindowRecord>> windows;
  // Top of the z-order first; topmost windows stay ahead of the others.
  std::vector<HWND> topLevel;
  std::vector<HWND> messageOnly;
  std::vector<std::shared_ptr<WindowClass>> classes;
  std::set<win32::Mutex*> mutexes;
  // In the order the waits began.
  std::vector<ActiveWait*> activeWaits;
  std::map<std::u16string, UINT> registeredMessages;
  HWND foreground = nullptr;
  uintptr_t nextWindow = 0x10020;
  ATOM nextAtom = 0xC000;
  UINT nextRegisteredMessage = 0xC000;
  UINT_PTR nextThreadTimer = 1;
};

// Never destroyed, so threads that outlive main's statics still find it.
State& GetState();

// The calling thread's queue, made and registered on first use. The caller holds the state lock.
std::shared_ptr<ThreadQueue> CurrentQueue();
// The queue the calling thread sleeps on, without registering it for messages. Locked.
std::shared_ptr<ThreadQueue> CurrentWaiterQueue();
std::shared_ptr<ThreadQueue> FindQueue(DWORD threadId);
// Made on first use; for a thread that is about to start. Locked.
std::shared_ptr<ThreadQueue> QueueFor(DWORD threadId);
std::shared_ptr<WindowRecord> FindWindowRecord(HWND window);
// Sets ERROR_INVALID_WINDOW_HANDLE when there is none.
std::shared_ptr<WindowRecord> FindWindowOrFail(HWND window);

// Gives the calling thread the id its creator handed out (before anything else runs on it).
void AdoptThreadId(DWORD threadId);
DWORD AllocateThreadId();
// What a thread leaves when it ends: its windows go, sends waiting on it complete with 0, its mutexes
// are abandoned, its thread object is signalled with `exitCode`. Runs once per thread; takes the lock.
void EndCurrentThread(DWORD exitCode);
// Signals the calling thread's thread object, if it has one; the caller holds the lock.
void SignalCurrentThreadObject(DWORD exitCode);

// A class name or atom given as a pointer.
std::u16string NameOrAtomText(LPCWSTR nameOrAtom);

// The calling thread's own thread object (made on first use), for GetCurrentThread's pseudo handle.
std::shared_ptr<KernelObject> CurrentThreadObject();

NamedObjectProvider& CurrentNamedObjectProvider();
// Null when none is installed.
RemoteWindowProvider* CurrentRemoteWindowProvider();

// Which messages a GetMessageW or PeekMessageW call asks for.
struct MessageFilter {
  HWND window = nullptr;
  UINT first = 0;
  UINT last = 0;

  bool AcceptsMessage(UINT message) const;
  // Locked.
  bool AcceptsWindow(HWND target) const;
};

// The earliest due timer of the queue that passes the filter, as a WM_TIMER; with `remove` the timer's
// next round starts now. Locked.
bool TakeDueTimer(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG& message);
bool AnyTimerDue(const ThreadQueue& queue);
// A visible window of the thread that waits for WM_PAINT and passes the filter. Locked.
bool FindWindowToPaint(DWORD threadId, const MessageFilter& filter, MSG& message);
// Locked.
bool IsVisibleLocked(const WindowRecord& record);

// QS_* kinds waiting in the queue: sends, timers due and paint requests always count; posted messages
// and input only when they arrived since the thread last looked, unless `available` asks for all.
UINT QueueStatusBits(ThreadQueue& queue, bool available);
// The tick at which the queue's next timer falls due; crt::kNoDeadline when it has none.
uint64_t NextTimerDue(const ThreadQueue& queue);

// Marks `object` pulsed for the waits on it now: all of them, or the one that began first. Locked.
void PulseWaiters(const Waitable& object, bool all);

// Wakes the threads waiting on kernel objects to look again; the caller holds the lock.
void WakeObjectWaiters();

}  // namespace win32::detail
