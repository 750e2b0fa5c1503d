/*
 * Keeps the focus, capture and active window of each thread, and one foreground window shared by
 * all threads. The per-thread slots sit in the thread's queue and are swapped under the state
 * lock; the messages about a change follow once the lock is free, the losing window first.
 * Focusing a window activates its root beforehand, and SetForegroundWindow activates the root if
 * the caller's thread owns it.
 */
#include "SharedState.h"
#include "WindowInternals.h"
#include "crt/LastError.h"
#include "win32/ShellRoles.h"
#include "win32/Win32Errors.h"
#include "win32/Window.h"

using namespace win32::detail;

namespace {

// Swaps one of the calling thread's input slots (focus, capture, active window) and answers the previous
// value, or null with `refused` set when the window is not one of this thread's.
HWND SwapSlot(HWND ThreadQueue::*slot, HWND window, bool& refused) {
  std::lock_guard guard(GetState().lock);
  refused = false;
  // Null clears the slot and needs no ownership check, so ReleaseCapture cannot be refused.
  if (window) {
    auto record = FindWindowOrFail(window);
    if (!record || record->threadId != GetCurrentThreadId()) {
      refused = true;
      return nullptr;
    }
  }
  auto queue = CurrentQueue();
  HWND previous = (*queue).*slot;
  (*queue).*slot = window;
  return previous;
}

HWND ReadSlot(HWND ThreadQueue::*slot) {
  std::lock_guard guard(GetState().lock);
  return (*CurrentQueue()).*slot;
}

HWND RootWindow(HWND window) { return window ? GetAncestor(window, GA_ROOT) : nullptr; }

}  // namespace

HWND SetFocus(HWND window) {
  HWND root = RootWindow(window);
  // Done before the focus slot is swapped, so a focus set by an activation handler is replaced by
  // the one asked for here.
  if (root && root != GetActiveWindow()) {
    SetActiveWindow(root);
  }
  bool refused = false;
  HWND previous = SwapSlot(&ThreadQueue::focus, window, refused);
  // Setting the focus to the window that already has it sends no messages.
  if (refused || previous == window) {
    return previous;
  }
  if (previous) {
    SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  }
  if (window) {
    SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  }
  return previous;
}

HWND GetFocus() { return ReadSlot(&ThreadQueue::focus); }

// The losing window is told who took the capture; the new holder gets no message, and taking it
// twice in a row sends nothing.
HWND SetCapture(HWND window) {
  bool refused = false;
  HWND previous = SwapSlot(&ThreadQueue::capture, window, refused);
  if (!refused && previous && previous != window) {
    SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  }
  return previous;
}

BOOL ReleaseCapture() {
  bool refused = false;
  HWND previous = SwapSlot(&ThreadQueue::capture, nullptr, refused);
  if (previous) {
    SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
  }
  return TRUE;
}

HWND GetCapture() { return ReadSlot(&ThreadQueue::capture); }

HWND SetActiveWindow(HWND window) {
  HWND root = RootWindow(window);
  bool refused = false;
  HWND previous = SwapSlot(&ThreadQueue::active, root, refused);
  // Activating the root that is already active ends here, without messages and without touching
  // the foreground window.
  if (refused || previous == root) {
    return previous;
  }
  if (previous) {
    SendMessageW(previous, WM_NCACTIVATE, FALSE, 0);
    SendMessageW(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(root));
  }
  if (root) {
    {
      // Held for this one store, so the procedures called below run without the lock.
      std::lock_guard guard(GetState().lock);
      GetState().foreground = root;
    }
    SendMessageW(root, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(root, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
    NoteShellWindowActivated(root);
  }
  return previous;
}

HWND GetActiveWindow() { return ReadSlot(&ThreadQueue::active); }

BOOL SetForegroundWindow(HWND window) {
  HWND root = RootWindow(window);
  // A null or unknown root yields thread 0 and is turned down below.
  DWORD owner = GetWindowThreadProcessId(root, nullptr);
  if (!root || owner == 0) {
    return FALSE;
  }
  {
    std::lock_guard guard(GetState().lock);
    GetState().foreground = root;
    auto record = FindWindowRecord(root);
    // PlaceTopLevelOnTop puts the handle into the top-level list, where a message-only window does
    // not belong.
    if (record && !record->messageOnly) {
      PlaceTopLevelOnTop(root, (record->exStyle & WS_EX_TOPMOST) != 0);
    }
  }
  // SwapSlot refuses windows of other threads, so for those the foreground and z-order change but
  // no activation is tried.
  if (owner == GetCurrentThreadId()) {
    SetActiveWindow(root);
  }
  return TRUE;
}

HWND GetForegroundWindow() {
  std::lock_guard guard(GetState().lock);
  return GetState().foreground;
}
