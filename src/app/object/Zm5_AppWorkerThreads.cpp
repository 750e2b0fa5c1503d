// The application object's own worker threads: the notification thread, the remote-content address resolver
// and the directory count.

#include <utility>

#include "app/base/runtime/TaskPool.h"
#include "app/object/AdComputerCount.h"
#include "app/object/AppIpmRequestSource.h"
#include "app/object/IpmDomainResolver.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "crt/Clock.h"
#include "crt/TimeZone.h"
#include "engine/interfaces/SettingNames.h"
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

constexpr DWORD kNotificationThreadStopMs = 1000;
constexpr DWORD kNoApplicationObject = 2;

// Set to 1 (interlocked) before the UI-refresh event is signalled to end the notification thread.
LONG volatile g_notificationThreadStop = 0;

const HANDLE kInvalidHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Windows calls report a failed creation as null or as -1, depending on the call, so both values
// count as no handle.
bool IsMissing(HANDLE handle) { return handle == nullptr || handle == kInvalidHandle; }

void CloseIfOpen(HANDLE handle) {
  if (!IsMissing(handle)) {
    CloseHandle(handle);
  }
}

}  // namespace

// Runs on its own thread with the application object as its parameter. It owns both event handles
// for as long as the loop runs and closes them when the loop ends; if either event could not be
// had, the loop is skipped and the thread ends at once.
DWORD Zm5_App::NotificationEventThread(LPVOID parameter) {
  auto* app = static_cast<Zm5_App*>(parameter);
  if (app == nullptr) {
    return kNoApplicationObject;
  }
  // The order matters: ServeNotificationEvents tells the events apart by index, 0 for the refresh
  // and 1 for the language change.
  const HANDLE events[] = {secCreateSharedEvent(nullptr, kUiRefreshEventId, 1),
                           secCreateSharedEvent(nullptr, kLanguageChangeEventId, 1)};
  if (!IsMissing(events[0]) && !IsMissing(events[1])) {
    app->ServeNotificationEvents(events);
  }
  CloseIfOpen(events[0]);
  CloseIfOpen(events[1]);
  return 0;
}

void Zm5_App::ServeNotificationEvents(const HANDLE (&events)[2]) {
  for (;;) {
    const DWORD signalled = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    // When both events are signalled the wait reports the lower index, so a refresh or a stop is
    // served before a language change.
    if (signalled == WAIT_OBJECT_0) {
      // Reading and clearing the flag in one step consumes the stop request, so a thread started
      // later does not take it for its own.
      if (InterlockedExchange(&g_notificationThreadStop, 0) == 1) {
        return;
      }
      if (const HWND tray = systemTray_->GetSafeHwnd()) {
        // SendMessageW returns after the tray has handled the message, so the theme reload is
        // finished before the task notice goes out.
        SendMessageW(tray, WM_ZM_RELOAD_THEME, 0, 0);
        OnTasksChanged();
      }
    } else if (signalled == WAIT_OBJECT_0 + 1) {
      if (Zm5_MainWnd* window = mainWindowForThreads_.load()) {
        window->ReloadHook();
      }
    } else {
      // A failed wait would fail again at once, so the thread ends instead of spinning.
      return;
    }
  }
}

void Zm5_App::StartNotificationThread() {
  notificationThread_.reset(CreateThread(nullptr, 0, &Zm5_App::NotificationEventThread, this, 0, nullptr));
}

void Zm5_App::StopNotificationThread() {
  if (!notificationThread_) {
    return;
  }
  const HANDLE refresh = secCreateSharedEvent(nullptr, kUiRefreshEventId, 1);
  if (!IsMissing(refresh)) {
    // The flag has to be set before the event. In the other order the thread could wake, find 0
    // and treat the signal as an ordinary refresh.
    InterlockedExchange(&g_notificationThreadStop, 1);
    SetEvent(refresh);
    WaitForSingleObject(notificationThread_.get(), kNotificationThreadStopMs);
    CloseHandle(refresh);
  }
  notificationThread_.reset();
}

void Zm5_App::OnTasksChanged() {
  BroadcastNotification(AppEvent::kTasksChanged, 0);
  // The notice comes on the notification thread; the tracker belongs to the UI thread.
  PostGuiTask(*taskPool_, systemTray_->GetSafeHwnd(), [this] { scanTracker_->Refresh(); });
}

DWORD Zm5_App::ResolveIpmDomainThread(LPVOID parameter) {
  auto* app = static_cast<Zm5_App*>(parameter);
  if (app == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  ResolveIpmDomain(app->ipmRequests_->BaseUrl(), app->resolverStop_.get());
  return 0;
}

// A request built before the resolver's first answer would otherwise have no address at all, only its query.
void Zm5_App::StartIpmDomainResolver() {
  ipmRequests_->BaseUrl().Set(ReadIpmDomain());
  // Created before the thread, which reads the handle when it starts. The event is manual-reset,
  // so once set it stays signalled for every later check.
  resolverStop_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  resolverThread_.reset(CreateThread(nullptr, 0, &Zm5_App::ResolveIpmDomainThread, this, 0, nullptr));
}

// Does nothing but release the handles when no resolver was started. Otherwise the stop event is
// set before the wait, since a resolver that was not told to stop could use up the whole of
// waitMs.
void Zm5_App::StopIpmDomainResolver(DWORD waitMs) {
  if (resolverThread_) {
    SetEvent(resolverStop_.get());
    WaitForSingleObject(resolverThread_.get(), waitMs);
  }
  resolverThread_.reset();
  resolverStop_.reset();
}

void Zm5_App::ScheduleAdComputerCount() {
  const uint32_t lastTime = static_cast<uint32_t>(ReadEngineInt(settings_keys::kComputersInAdLastTime));
  if (!IsAdComputerCountDue(lastTime, _time64(nullptr))) {
    return;
  }
  // Closing the handle does not end the thread; the count runs on by itself and nothing here waits
  // for its result.
  CloseIfOpen(CreateThread(nullptr, 0, &EnumerateAdComputersThread, Core(), 0, nullptr));
}
