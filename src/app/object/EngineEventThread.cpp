/*
 * Waits on two shared events in a thread of its own and turns them into user-interface work: a
 * theme reload with a task refresh, or the main window's ReloadHook. Stop has no event of its own;
 * it sets stop_ and signals the refresh event. The destructor calls Stop, and the references
 * passed in must outlive the thread.
 */
#include "app/object/EngineEventThread.h"

#include "app/base/runtime/TaskPool.h"
#include "app/object/Zm5_MainWnd.h"
#include "htmlui/ZmAppContext.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/TrayWindowMessages.h"
#include "scan/RunningScanTracker.h"
#include "suite/common/SharedObjects.h"
#include "win32/Event.h"
#include "win32/Interlocked.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Thread.h"
#include "win32/Waits.h"

namespace {

constexpr DWORD kStopWaitMs = 1000;
constexpr DWORD kNoThreadObject = 2;

const HANDLE kInvalidHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// A failed call may give null or -1, so both count as no handle.
bool IsMissing(HANDLE handle) { return handle == nullptr || handle == kInvalidHandle; }

void CloseIfOpen(HANDLE handle) {
  if (!IsMissing(handle)) {
    CloseHandle(handle);
  }
}

}  // namespace

EngineEventThread::EngineEventThread(ZmAppContext& context, CSystemTray& tray, RunningScanTracker& scanTracker,
                                     const std::atomic<Zm5_MainWnd*>& mainWindow)
    : context_(context), tray_(tray), scanTracker_(scanTracker), mainWindow_(mainWindow) {}

EngineEventThread::~EngineEventThread() { Stop(); }

DWORD EngineEventThread::Run(LPVOID parameter) {
  auto* thread = static_cast<EngineEventThread*>(parameter);
  if (thread == nullptr) {
    return kNoThreadObject;
  }
  // The order matters: Serve takes index 0 as refresh and index 1 as language change.
  const HANDLE events[] = {secCreateSharedEvent(nullptr, kUiRefreshEventId, 1),
                           secCreateSharedEvent(nullptr, kLanguageChangeEventId, 1)};
  if (!IsMissing(events[0]) && !IsMissing(events[1])) {
    thread->Serve(events);
  }
  CloseIfOpen(events[0]);
  CloseIfOpen(events[1]);
  return 0;
}

void EngineEventThread::Serve(const HANDLE (&events)[2]) {
  for (;;) {
    const DWORD signalled = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    if (signalled == WAIT_OBJECT_0) {
      // Reads and clears the flag in one step, so a later Start does not find an old stop request.
      if (InterlockedExchange(&stop_, 0) == 1) {
        return;
      }
      if (const HWND tray = tray_.GetSafeHwnd()) {
        SendMessageW(tray, WM_ZM_RELOAD_THEME, 0, 0);
        OnTasksChanged();
      }
    } else if (signalled == WAIT_OBJECT_0 + 1) {
      // Loaded once, so the test and the call use the same pointer.
      if (Zm5_MainWnd* window = mainWindow_.load()) {
        window->ReloadHook();
      }
    } else {
      // A failed wait ends the thread instead of looping without pause.
      return;
    }
  }
}

void EngineEventThread::Start() { thread_.reset(CreateThread(nullptr, 0, &EngineEventThread::Run, this, 0, nullptr)); }

void EngineEventThread::Stop() {
  if (!thread_) {
    return;
  }
  const HANDLE refresh = secCreateSharedEvent(nullptr, kUiRefreshEventId, 1);
  if (!IsMissing(refresh)) {
    // Set before the event; otherwise the thread could wake, read 0 and take the stop for a
    // refresh.
    InterlockedExchange(&stop_, 1);
    SetEvent(refresh);
    WaitForSingleObject(thread_.get(), kStopWaitMs);
    CloseHandle(refresh);
  }
  thread_.reset();
}

void EngineEventThread::OnTasksChanged() {
  context_.BroadcastNotification(AppEvent::kTasksChanged, 0);
  // The notice comes on the notification thread; the tracker belongs to the UI thread.
  PostGuiTask(context_.Tasks(), tray_.GetSafeHwnd(), [this] { scanTracker_.Refresh(); });
}
