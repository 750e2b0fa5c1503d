#include "notify/CSystemTray.h"

#include "crt/LastError.h"
#include "mfc/MessageMap.h"
#include "notify/AppShutdown.h"
#include "notify/TrayWindowMessages.h"
#include "shell/MachineObjects.h"
#include "suite/common/SharedObjects.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Waits.h"
#include "win32/Window.h"

BEGIN_MESSAGE_MAP(CSystemTray, ShutdownGuardedWnd)
ON_MESSAGE(WM_ZM_RUN_QUEUED_COMMAND, OnRunQueuedCommand)
ON_MESSAGE(WM_ZM_SANDMOOR_BROWSER, OnSandmoorBrowser)
ON_MESSAGE(WM_ZM_UNPAIR_DEVICE, OnUnpairDevice)
ON_WM_COPYDATA()
ON_COMMAND(ID_TRAY_OPEN, OnOpen)
ON_COMMAND(ID_TRAY_EXIT, OnExit)
END_MESSAGE_MAP()

namespace {

void RegisterTrayClass() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &DefWindowProcW;
  windowClass.lpszClassName = kTrayWindowClass;
  // A second registration in the same process fails harmlessly: the class is there.
  RegisterClassExW(&windowClass);
}

}  // namespace

CSystemTray::CSystemTray(TrayCommandSink& sink) : sink_(sink) {}

CSystemTray::~CSystemTray() {
  StopWatcher();
  if (m_hWnd != nullptr) {
    DestroyWindow();
  }
}

BOOL CSystemTray::Create(CWnd* owner) {
  RegisterTrayClass();
  if (!CreateEx(0, kTrayWindowClass, kTrayWindowTitle, WS_POPUP, 0, 0, 0, 0,
                owner != nullptr ? owner->GetSafeHwnd() : nullptr, nullptr)) {
    return FALSE;
  }
  if (shell::MachineObjects* machine = shell::MachineObjects::Current()) {
    machine->PublishWindowClass(kTrayWindowClass);
  }
  StartWatcher();
  return TRUE;
}

void CSystemTray::HideIcon() { iconHidden_ = true; }

BOOL CSystemTray::PostCommand(const std::u16string& command, WPARAM wParam) {
  {
    std::lock_guard guard(commandsLock_);
    commands_.push_back(command);
  }
  return PostMessageW(m_hWnd, WM_ZM_RUN_QUEUED_COMMAND, wParam, 0);
}

LRESULT CSystemTray::OnRunQueuedCommand(WPARAM wParam, LPARAM) {
  std::u16string command;
  {
    std::lock_guard guard(commandsLock_);
    if (commands_.empty()) {
      return 0;
    }
    command = std::move(commands_.front());
    commands_.pop_front();
  }
  sink_.RunTrayCommand(command, wParam);
  return 0;
}

LRESULT CSystemTray::OnSandmoorBrowser(WPARAM wParam, LPARAM lParam) {
  std::u16string url;
  // The address is read only from a sender on this thread: a request from another process (relayed by
  // another thread) carries a pointer into that process, which means nothing here.
  if (wParam != 0 && !InSendMessage()) {
    url = reinterpret_cast<LPCWSTR>(wParam);
  }
  sink_.SwitchToSandmoor(url, lParam == 1);
  return 0;
}

LRESULT CSystemTray::OnUnpairDevice(WPARAM, LPARAM) {
  sink_.RunTrayCommand(u"app:account_disconnect", 0);
  return 0;
}

BOOL CSystemTray::OnCopyData(CWnd*, COPYDATASTRUCT* data) {
  if (data == nullptr || data->dwData != kStartTunnelixCopyDataTag) {
    return FALSE;
  }
  sink_.RunTrayCommand(u"start_tunnelix", 0);
  return TRUE;
}

void CSystemTray::OnOpen() { sink_.OpenMainWindow(); }

void CSystemTray::OnExit() {
  notify::SetShuttingDown(true);
  PostQuitMessage(0);
}

void CSystemTray::StartWatcher() {
  HANDLE shared = secCreateSharedEvent(nullptr, kSingleInstanceEventId, 1);
  if (shared == nullptr) {
    return;
  }
  watchedEvent_ = shared;
  watcherStop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  watcher_ = std::thread([this, shared, stop = watcherStop_] { Watch(shared, stop); });
}

void CSystemTray::StopWatcher() {
  if (!watcher_.joinable()) {
    return;
  }
  SetEvent(watcherStop_);
  watcher_.join();
  CloseHandle(watcherStop_);
  CloseHandle(watchedEvent_);
}

void CSystemTray::Watch(HANDLE shared, HANDLE stop) {
  const HANDLE handles[] = {stop, shared};
  while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    PostMessageW(m_hWnd, WM_COMMAND, ID_TRAY_OPEN, 0);
  }
}
