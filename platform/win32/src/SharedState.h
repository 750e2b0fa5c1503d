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

#include "StateMutex.h"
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
  // The creating thread's desktop.
  std::u16string desktop;
  std::shared_ptr<WindowClass> windowClass;
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  // The scroll bars (WS_VSCROLL, WS_HSCROLL) the frame has: those of the style when the window was made or its
  // frame last changed (SWP_FRAMECHANGED), as at home a style alone does not change the frame.
  DWORD frameBars = 0;
  DWORD exStyle = 0;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  std::u16string text;
  // What WM_SETICON gave the window, by size, answered by WM_GETICON.
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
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

struct State;
// A module object (crt/ModuleObject.h), so threads that outlive main's statics still find it.
State& GetState();

struct State {
  StateMutex lock;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues ZM_GUARDED_BY(GetState().lock);
  std::map<HWND, std::shared_ptr<WindowRecord>> windows ZM_GUARDED_BY(GetState().lock);
  // Top of the z-order first; topmost windows stay ahead of the others.
  std::vector<HWND> topLevel ZM_GUARDED_BY(GetState().lock);
  std::vector<HWND> messageOnly ZM_GUARDED_BY(GetState().lock);
  std::vector<std::shared_ptr<WindowClass>> classes ZM_GUARDED_BY(GetState().lock);
  std::set<win32::Mutex*> mutexes ZM_GUARDED_BY(GetState().lock);
  // In the order the waits began.
  std::vector<ActiveWait*> activeWaits ZM_GUARDED_BY(GetState().lock);
  std::map<std::u16string, UINT> registeredMessages ZM_GUARDED_BY(GetState().lock);
  HWND foreground ZM_GUARDED_BY(GetState().lock) = nullptr;
  uintptr_t nextWindow ZM_GUARDED_BY(GetState().lock) = 0x10020;
  ATOM nextAtom ZM_GUARDED_BY(GetState().lock) = 0xC000;
  UINT nextRegisteredMessage ZM_GUARDED_BY(GetState().lock) = 0xC000;
  UINT_PTR nextThreadTimer ZM_GUARDED_BY(GetState().lock) = 1;
};

// The calling thread's queue, made and registered on first use.
std::shared_ptr<ThreadQueue> CurrentQueue() ZM_REQUIRES(GetState().lock);
// The queue the calling thread sleeps on, without registering it for messages.
std::shared_ptr<ThreadQueue> CurrentWaiterQueue() ZM_REQUIRES(GetState().lock);
std::shared_ptr<ThreadQueue> FindQueue(DWORD threadId) ZM_REQUIRES(GetState().lock);
// Made on first use; for a thread that is about to start.
std::shared_ptr<ThreadQueue> QueueFor(DWORD threadId) ZM_REQUIRES(GetState().lock);
std::shared_ptr<WindowRecord> FindWindowRecord(HWND window) ZM_REQUIRES(GetState().lock);
// Sets ERROR_INVALID_WINDOW_HANDLE when there is none.
std::shared_ptr<WindowRecord> FindWindowOrFail(HWND window) ZM_REQUIRES(GetState().lock);

// Gives the calling thread the id its creator handed out (before anything else runs on it).
void AdoptThreadId(DWORD threadId);
DWORD AllocateThreadId();
// What a thread leaves when it ends: its windows go, sends waiting on it complete with 0, its mutexes
// are abandoned, its thread object is signalled with `exitCode`. Runs once per thread; takes the lock.
void EndCurrentThread(DWORD exitCode);
// Lets go of the desktop the thread was attached to (UserDesktops.cpp), before anyone learns that it ended.
void ForgetThreadDesktop(DWORD threadId);
// Signals the calling thread's thread object, if it has one.
void SignalCurrentThreadObject(DWORD exitCode) ZM_REQUIRES(GetState().lock);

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
  bool AcceptsWindow(HWND target) const ZM_REQUIRES(GetState().lock);
};

// The earliest due timer of the queue that passes the filter, as a WM_TIMER; with `remove` the timer's
// next round starts now.
bool TakeDueTimer(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG& message)
    ZM_REQUIRES(GetState().lock);
bool AnyTimerDue(const ThreadQueue& queue) ZM_REQUIRES(GetState().lock);
// Called, with the queue's own lock held too, for each mouse message the thread takes out of its input.
void NoteMouseInputLocked(ThreadQueue& queue, const MSG& message) ZM_REQUIRES(GetState().lock);
// The WM_MOUSEHOVER that is due, when the filter takes it; with `remove` hover tracking ends.
bool TakeDueHover(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG& message)
    ZM_REQUIRES(GetState().lock);
// The tick the hover watch falls due at; crt::kNoDeadline when nothing is watched.
uint64_t HoverDue(const ThreadQueue& queue) ZM_REQUIRES(GetState().lock);
void ForgetMouseTrackingOf(ThreadQueue& queue, HWND window) ZM_REQUIRES(GetState().lock);
// The pointer is over no window of the thread: a watched leave is posted and tracking ends; queue lock held.
void NotePointerLeftLocked(ThreadQueue& queue, DWORD time) ZM_REQUIRES(GetState().lock);
// A visible window of the thread that waits for WM_PAINT and passes the filter.
bool FindWindowToPaint(DWORD threadId, const MessageFilter& filter, MSG& message) ZM_REQUIRES(GetState().lock);
bool IsVisibleLocked(const WindowRecord& record) ZM_REQUIRES(GetState().lock);

// QS_* kinds waiting in the queue: sends, timers due and paint requests always count; posted messages
// and input only when they arrived since the thread last looked, unless `available` asks for all.
UINT QueueStatusBits(ThreadQueue& queue, bool available) ZM_REQUIRES(GetState().lock);
// The tick at which the queue's next timer falls due; crt::kNoDeadline when it has none.
uint64_t NextTimerDue(const ThreadQueue& queue) ZM_REQUIRES(GetState().lock);

// Marks `object` pulsed for the waits on it now: all of them, or the one that began first.
void PulseWaiters(const Waitable& object, bool all) ZM_REQUIRES(GetState().lock);

// Wakes the threads waiting on kernel objects to look again.
void WakeObjectWaiters() ZM_REQUIRES(GetState().lock);

}  // namespace win32::detail
