/*
 * Carries window events to hook procedures on the thread that set each hook. SetWinEventHook gives
 * the hook a message-only sink window on the calling thread; DeliverWinEvent queues a record and
 * posts one message to that window, and SinkProcedure takes one record per message and calls the
 * procedure. The owner must therefore pump messages to receive anything. The table lock guards the
 * set of hooks and each hook's own lock guards its events; neither is held during the callback.
 */
#include "win32/WinEventHooks.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "WinEventHooks.h"
#include "crt/Clock.h"
#include "crt/ModuleObject.h"
#include "win32/MessageQueue.h"
#include "win32/Window.h"

namespace {

constexpr UINT kRunQueuedEvent = WM_USER + 1;
constexpr const char16_t* kSinkClass = u"ZmWinEventSink";

struct QueuedEvent {
  DWORD event;
  HWND window;
  LONG objectId;
  LONG childId;
  DWORD thread;
  DWORD time;
};

struct Hook {
  HWINEVENTHOOK handle = nullptr;
  DWORD eventMin = 0;
  DWORD eventMax = 0;
  WINEVENTPROC procedure = nullptr;
  DWORD threadFilter = 0;
  DWORD flags = 0;
  DWORD ownerThread = 0;
  HWND sink = nullptr;
  std::mutex queueLock;
  std::deque<QueuedEvent> queue;

  // Both ends of the range count: 3 to 5 accepts 3 and 5 but not 6. Events come from this process
  // alone, so WINEVENT_SKIPOWNPROCESS refuses them all. A thread filter of 0 accepts any thread.
  bool Wants(DWORD event, DWORD thread) const {
    if (event < eventMin || event > eventMax) {
      return false;
    }
    if (flags & WINEVENT_SKIPOWNPROCESS) {
      return false;
    }
    if ((flags & WINEVENT_SKIPOWNTHREAD) && thread == ownerThread) {
      return false;
    }
    return threadFilter == 0 || threadFilter == thread;
  }
};

struct HookTable {
  std::mutex lock;
  std::map<HWINEVENTHOOK, std::shared_ptr<Hook>> hooks;
  uintptr_t nextHandle = 1;
};

HookTable& Hooks() {
  static auto* table = crt::NewModuleObject<HookTable>();
  return *table;
}

// The shared pointer keeps the hook usable even if it is removed from the table right after.
std::shared_ptr<Hook> FindHook(HWINEVENTHOOK handle) {
  HookTable& table = Hooks();
  std::lock_guard guard(table.lock);
  const auto found = table.hooks.find(handle);
  return found == table.hooks.end() ? nullptr : found->second;
}

// The sink window of a hook runs one queued event per posted message, on the hook's thread.
LRESULT SinkProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kRunQueuedEvent) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // The window holds the handle, not a pointer, so a message that arrives after unhooking finds
  // nothing and is dropped.
  const auto hook = FindHook(reinterpret_cast<HWINEVENTHOOK>(GetWindowLongPtrW(window, GWLP_USERDATA)));
  if (!hook) {
    return 0;
  }
  QueuedEvent queued{};
  {
    std::lock_guard guard(hook->queueLock);
    if (hook->queue.empty()) {
      return 0;
    }
    queued = hook->queue.front();
    hook->queue.pop_front();
  }
  // Called with no lock held, so the procedure may raise events or unhook itself; the local `hook`
  // keeps the record alive until it returns.
  hook->procedure(hook->handle, queued.event, queued.window, queued.objectId, queued.childId, queued.thread,
                  queued.time);
  return 0;
}

HWND CreateSinkWindow() {
  WNDCLASSEXW sinkClass;
  sinkClass.lpfnWndProc = &SinkProcedure;
  sinkClass.lpszClassName = kSinkClass;
  // From the second hook on this fails because the class exists. The result is ignored, as the
  // window can be created either way.
  RegisterClassExW(&sinkClass);
  return CreateWindowExW(0, kSinkClass, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

}  // namespace

HWINEVENTHOOK SetWinEventHook(DWORD eventMin, DWORD eventMax, HMODULE, WINEVENTPROC procedure, DWORD, DWORD threadId,
                              DWORD flags) {
  if (!procedure || eventMin > eventMax) {
    return nullptr;
  }
  HWND sink = CreateSinkWindow();
  if (!sink) {
    return nullptr;
  }
  auto hook = std::make_shared<Hook>();
  hook->eventMin = eventMin;
  hook->eventMax = eventMax;
  hook->procedure = procedure;
  hook->threadFilter = threadId;
  hook->flags = flags;
  hook->ownerThread = GetCurrentThreadId();
  hook->sink = sink;
  HookTable& table = Hooks();
  std::lock_guard guard(table.lock);
  // Numbering starts at 1, so null stays free to mean failure. The lock is held until the sink
  // knows its handle and the table has the hook, so no event can reach a half-made hook.
  hook->handle = reinterpret_cast<HWINEVENTHOOK>(table.nextHandle++);
  SetWindowLongPtrW(sink, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hook->handle));
  table.hooks[hook->handle] = hook;
  return hook->handle;
}

BOOL UnhookWinEvent(HWINEVENTHOOK handle) {
  std::shared_ptr<Hook> hook;
  {
    HookTable& table = Hooks();
    std::lock_guard guard(table.lock);
    const auto found = table.hooks.find(handle);
    // Only the thread that set the hook may remove it, as its sink window belongs to that thread.
    if (found == table.hooks.end() || found->second->ownerThread != GetCurrentThreadId()) {
      return FALSE;
    }
    hook = found->second;
    table.hooks.erase(found);
  }
  // Done after the table lock is released, so code run by the destruction can use the table.
  // Events still queued go with the hook.
  DestroyWindow(hook->sink);
  return TRUE;
}

namespace win32 {

void DeliverWinEvent(DWORD event, HWND window, LONG objectId, LONG childId) {
  const DWORD thread = GetCurrentThreadId();
  // The matching hooks are copied so that queueing and posting happen without the table lock.
  std::vector<std::shared_ptr<Hook>> wanting;
  {
    HookTable& table = Hooks();
    std::lock_guard guard(table.lock);
    for (const auto& [handle, hook] : table.hooks) {
      if (hook->Wants(event, thread)) {
        wanting.push_back(hook);
      }
    }
  }
  for (const auto& hook : wanting) {
    {
      std::lock_guard guard(hook->queueLock);
      // Queued before posting; the other way round the sink could find the queue empty and the
      // event would wait for a later message.
      hook->queue.push_back({event, window, objectId, childId, thread, GetTickCount()});
    }
    PostMessageW(hook->sink, kRunQueuedEvent, 0, 0);
  }
}

}  // namespace win32
