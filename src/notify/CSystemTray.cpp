/*
 * Keeps the program's notification icon in step with the engine's state and turns messages to a
 * hidden window into calls on the command sink. notifyData_ holds the icon's current look; most
 * shell calls work on a copy with their own flags. An engine event leads through
 * RefreshProtectionState and SetIconState to new frames, a new tooltip and perhaps an animation.
 * Commands from other threads wait in a locked queue until their message arrives, and a watcher
 * thread posts the open command on each signal of the shared event. Both timers are served in
 * PreTranslateMessage, so they depend on the message loop calling it.
 */
#include "notify/CSystemTray.h"

#include <cstring>
#include <iterator>
#include <utility>

#include "crt/Clock.h"
#include "crt/LastError.h"
#include "engine/interfaces/EngineStatusRecord.h"
#include "mfc/MessageMap.h"
#include "notify/AppShutdown.h"
#include "notify/HiddenWindowClass.h"
#include "notify/NotifyIconText.h"
#include "notify/TrayWindowMessages.h"
#include "notify/WindowCreationRetries.h"
#include "shell/MachineObjects.h"
#include "suite/common/DepOs.h"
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
ON_MESSAGE(WM_ZM_START_BROWSER, OnStartBrowser)
ON_MESSAGE(WM_ZM_ENGINE_EVENT, OnBroadcastEvent)
ON_MESSAGE(WM_ZM_RELOAD_THEME, OnReloadTheme)
ON_MESSAGE(WM_ZM_RELOAD_ENGINE_LANGUAGE, OnReloadEngineLanguage)
ON_MESSAGE(WM_HOTKEY, OnHotKey)
ON_WM_COPYDATA()
ON_COMMAND(ID_TRAY_OPEN, OnOpen)
ON_COMMAND(ID_TRAY_EXIT, OnExit)
END_MESSAGE_MAP()

namespace {

constexpr UINT kBalloonTimeout = 15000;

// The icon frames and the tooltip string of each of the engine's overall states.
struct StateLook {
  // Both ends are included: 145 to 160 gives 16 frames, while equal ids give a single still icon.
  UINT firstIcon;
  UINT lastIcon;
  UINT tooltip;
};
// The engine's state is the index here. States 0 and 3 share their frames, but only state 0 is
// animated, so state 3 rests on icon 145.
constexpr StateLook kStateLooks[] = {{145, 160, 354}, {187, 187, 355}, {186, 186, 356}, {145, 160, 4085}};
constexpr int32_t kAnimatedState = 0;

}  // namespace

CSystemTray::CSystemTray(TrayCommandSink& sink) : sink_(sink) {}

CSystemTray::~CSystemTray() {
  // The window must go last: the icon may name it as its callback window, and the watcher posts to
  // it until joined.
  RemoveIcon();
  StopWatcher();
  if (m_hWnd != nullptr) {
    DestroyWindow();
  }
}

BOOL CSystemTray::Create(CWnd* owner, HICON icon, const std::u16string& tooltip, const std::u16string& balloonTitle,
                         const std::u16string& balloonText, bool showBalloon) {
  notify::RegisterHiddenWindowClass(kTrayWindowClass);
  CreateWindowWithRetries(owner);
  if (m_hWnd != nullptr) {
    if (shell::MachineObjects* machine = shell::MachineObjects::Current()) {
      machine->PublishWindowClass(kTrayWindowClass);
    }
    StartWatcher();
  }
  FillNotifyData(owner, icon, tooltip);
  if (showBalloon && !balloonText.empty()) {
    AddBalloon(balloonTitle, balloonText);
  }
  savedFlags_ = notifyData_.uFlags;
  const bool added = AddWithVersion();
  // The three flags move together: all false after a successful add, all true after a failed one,
  // which leaves the icon to the retry timer.
  removed_ = hidden_ = addPending_ = !added;
  if (!added) {
    StartRetryTimer();
  }
  // Later changes of the icon must not show the balloon again.
  notifyData_.szInfo[0] = u'\0';
  return added ? TRUE : FALSE;
}

void CSystemTray::CreateWindowWithRetries(CWnd* owner) {
  const HWND parent = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
  notify::CreateWithRetries(
      [&] { return CreateEx(0, kTrayWindowClass, kTrayWindowTitle, WS_POPUP, 0, 0, 0, 0, parent, nullptr); });
}

void CSystemTray::FillNotifyData(CWnd* owner, HICON icon, const std::u16string& tooltip) {
  notifyData_ = NOTIFYICONDATAW{};
  notifyData_.cbSize = kNotifyIconDataXpSize;
  const HWND ownerWindow = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
  // The icon's callbacks go to the owner's window where there is one, and to the tray's own window
  // otherwise.
  notifyData_.hWnd = ownerWindow != nullptr ? ownerWindow : m_hWnd;
  notifyData_.uID = kTrayIconId;
  notifyData_.hIcon = icon;
  notifyData_.uCallbackMessage = WM_ZM_TRAY_ICON_CALLBACK;
  // Version 4 changes how the shell packs the callback: the event is then in the low word of
  // lParam and the icon id in the high word. The receiver of WM_ZM_TRAY_ICON_CALLBACK must decode
  // it to match.
  version_ = dep_osIsWinVistaOrBetter() ? NOTIFYICON_VERSION_4 : 0;
  notifyData_.uVersion = version_;
  notifyData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  notify::CopyNotifyIconText(notifyData_.szTip, tooltip);
}

void CSystemTray::AddBalloon(const std::u16string& balloonTitle, const std::u16string& balloonText) {
  notifyData_.uFlags |= NIF_INFO;
  notify::CopyNotifyIconText(notifyData_.szInfo, balloonText);
  notify::CopyNotifyIconText(notifyData_.szInfoTitle, balloonTitle);
  notifyData_.uTimeout = kBalloonTimeout;
}

bool CSystemTray::AddWithVersion() {
  if (!Shell_NotifyIconW(NIM_ADD, &notifyData_)) {
    return false;
  }
  // The balloon's time-out shares the version's field: the version is asked for with its own value.
  NOTIFYICONDATAW versionData = notifyData_;
  versionData.uVersion = version_;
  // The shell keeps the version with the icon, so it has to be asked for again after each add. A
  // refusal counts as a failed add.
  return Shell_NotifyIconW(NIM_SETVERSION, &versionData) != FALSE;
}

BOOL CSystemTray::HideIcon() {
  if (removed_ || hidden_) {
    return TRUE;
  }
  NOTIFYICONDATAW data = notifyData_;
  // With NIF_STATE alone the shell leaves picture and tooltip as they are, and the mask limits the
  // change to the hidden bit. Working on a copy keeps these flags out of notifyData_.
  data.uFlags = NIF_STATE;
  data.dwState = NIS_HIDDEN;
  data.dwStateMask = NIS_HIDDEN;
  hidden_ = Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
  return hidden_ ? TRUE : FALSE;
}

BOOL CSystemTray::RemoveIcon() {
  // Cleared even when the icon is already gone, so a pending retry cannot bring it back; the next
  // tick then ends the timer.
  addPending_ = false;
  if (removed_) {
    return TRUE;
  }
  NOTIFYICONDATAW data = notifyData_;
  data.uFlags = 0;
  if (!Shell_NotifyIconW(NIM_DELETE, &data)) {
    return FALSE;
  }
  hidden_ = removed_ = true;
  return TRUE;
}

void CSystemTray::ReAddIcon() {
  notifyData_.uFlags = savedFlags_;
  // A modify succeeds only if the shell still has the icon, so the add runs just when it is
  // missing and no second add is tried on a present one.
  const bool present = Shell_NotifyIconW(NIM_MODIFY, &notifyData_) != FALSE || AddWithVersion();
  hidden_ = removed_ = addPending_ = !present;
}

void CSystemTray::StartRetryTimer() {
  if (retryTimer_ == 0 && m_hWnd != nullptr) {
    retryTimer_ = SetTimer(kTrayRetryTimer, kTrayRetryPeriod);
  }
}

void CSystemTray::OnRetryTimer() {
  if (addPending_) {
    ReAddIcon();
  }
  // Reached after a successful retry, and also when RemoveIcon has withdrawn the request in the
  // meantime.
  if (!addPending_) {
    KillTimer(retryTimer_);
    retryTimer_ = 0;
  }
}

BOOL CSystemTray::PreTranslateMessage(MSG* message) {
  if (message->message == WM_TIMER && retryTimer_ != 0 && message->wParam == retryTimer_) {
    OnRetryTimer();
    return TRUE;
  }
  if (message->message == WM_TIMER && animationTimer_ != 0 && message->wParam == animationTimer_) {
    OnAnimationTimer();
    return TRUE;
  }
  return ShutdownGuardedWnd::PreTranslateMessage(message);
}

BOOL CSystemTray::PostCommand(const std::u16string& command, WPARAM wParam) {
  {
    std::lock_guard guard(commandsLock_);
    commands_.push_back(command);
  }
  // Only the text goes through the queue; wParam travels in the message. Posting instead of
  // calling makes the command run on the window's thread, whichever thread asked.
  return PostMessageW(m_hWnd, WM_ZM_RUN_QUEUED_COMMAND, wParam, 0);
}

LRESULT CSystemTray::OnRunQueuedCommand(WPARAM wParam, LPARAM) {
  std::u16string command;
  {
    std::lock_guard guard(commandsLock_);
    if (commands_.empty()) {
      return 0;
    }
    // The command is taken out under the lock but run after its release, so a command that itself
    // calls PostCommand does not deadlock.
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

LRESULT CSystemTray::OnStartBrowser(WPARAM, LPARAM) {
  sink_.StartBrowser();
  return 0;
}

LRESULT CSystemTray::OnBroadcastEvent(WPARAM code, LPARAM) {
  return code == kEngineEventProtectionState ? RefreshProtectionState() : 0;
}

// Returns 1 without an engine, 2 when the state is the one already shown, and 0 after an update.
LRESULT CSystemTray::RefreshProtectionState() {
  IZemroCore* core = sink_.EngineCore();
  if (core == nullptr) {
    return 1;
  }
  BYTE record[kStatusRecordSize] = {};
  core->GetStatus(record, sizeof record);
  int32_t state = 0;
  DWORD stateKnown = 0;
  std::memcpy(&state, record, sizeof state);
  std::memcpy(&stateKnown, record + kStatusStateKnownOffset, sizeof stateKnown);
  // The record starts zeroed, so if GetStatus fills in nothing the state reads as not known and is
  // shown as red.
  if (stateKnown == 0) {
    state = kStatusRed;
  }
  // Stopping here keeps repeated events from reloading the frames and restarting a running
  // animation.
  if (state == iconState_) {
    return 2;
  }
  iconState_ = state;
  SetIconState(state);
  return 0;
}

void CSystemTray::SetIconState(int32_t state) {
  // The table covers states 0 to 3. Any other value leaves the present icon, tooltip and animation
  // alone.
  if (state < 0 || static_cast<size_t>(state) >= std::size(kStateLooks)) {
    return;
  }
  const StateLook& look = kStateLooks[state];
  // Must come before the new icon is set: stopping puts the saved resting icon back into
  // notifyData_.hIcon and would overwrite the new one.
  StopIconAnimation();
  LoadIconFrames(look.firstIcon, look.lastIcon);
  notifyData_.hIcon = iconFrames_.front();
  notify::CopyNotifyIconText(notifyData_.szTip, sink_.LoadTrayText(look.tooltip));
  ModifyIcon(NIF_ICON | NIF_TIP);
  if (state == kAnimatedState && animateEnabled_) {
    StartIconAnimation();
  }
}

void CSystemTray::LoadIconFrames(UINT firstId, UINT lastId) {
  iconFrames_.clear();
  for (UINT id = firstId; id <= lastId; ++id) {
    iconFrames_.push_back(sink_.LoadTrayIcon(id));
  }
}

void CSystemTray::ModifyIcon(UINT flags) {
  NOTIFYICONDATAW data = notifyData_;
  data.uFlags = flags;
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

bool CSystemTray::StartIconAnimation() {
  if (iconFrames_.empty() || m_hWnd == nullptr) {
    return false;
  }
  // Any earlier run is ended first, so that the icon saved below is the resting one and not a
  // frame from mid-cycle.
  StopIconAnimation();
  frameIndex_ = 0;
  staticIcon_ = notifyData_.hIcon;
  animationTimer_ = SetTimer(kTrayAnimationTimer, kTrayAnimationPeriod);
  return animationTimer_ != 0;
}

void CSystemTray::StopIconAnimation() {
  if (animationTimer_ != 0) {
    KillTimer(animationTimer_);
    animationTimer_ = 0;
  }
  if (staticIcon_ != nullptr) {
    // Emptying staticIcon_ makes a second stop harmless: the shell is told of the restored icon
    // just once.
    notifyData_.hIcon = std::exchange(staticIcon_, nullptr);
    ModifyIcon(NIF_ICON);
  }
}

void CSystemTray::OnAnimationTimer() {
  IZemroCore* core = sink_.EngineCore();
  if (core == nullptr) {
    return;
  }
  // A cycle starts only after a change of the engine's state: the icon rests on its first frame otherwise.
  if (frameIndex_ == 0 && !EngineChangedSinceLastLook(*core)) {
    return;
  }
  AnimateStep();
}

bool CSystemTray::EngineChangedSinceLastLook(IZemroCore& core) {
  const DWORD changed = core.GetStateChangeTick();
  const DWORD previousLook = std::exchange(lastLookTick_, GetTickCount());
  // With a previous look at tick 5000 and a change at 5200, a look at 5300 gives true and stores
  // 5300; the next one compares 5200 with 5300 and gives false.
  return changed >= previousLook;
}

void CSystemTray::AnimateStep() {
  // With 16 frames, 15 wraps to 0 and ends the cycle. The division needs at least one frame, which
  // StartIconAnimation checks before it sets the timer.
  frameIndex_ = (frameIndex_ + 1) % iconFrames_.size();
  notifyData_.hIcon = iconFrames_[frameIndex_];
  ModifyIcon(NIF_ICON);
}

LRESULT CSystemTray::OnReloadTheme(WPARAM, LPARAM) { return sink_.ReloadTheme() ? 0 : 1; }

LRESULT CSystemTray::OnReloadEngineLanguage(WPARAM, LPARAM) {
  if (IZemroCore* core = sink_.EngineCore()) {
    core->ReloadLanguage();
  }
  return 0;
}

LRESULT CSystemTray::OnHotKey(WPARAM id, LPARAM) {
  if (id != static_cast<WPARAM>(kSandmoorHotKeyId) && id != static_cast<WPARAM>(kSandmoorKeypadHotKeyId)) {
    return Default();
  }
  sink_.SwitchToSandmoor(u"", false);
  return 1;
}

BOOL CSystemTray::OnCopyData(CWnd*, COPYDATASTRUCT* data) {
  // The tag alone identifies the request; the data sent with it is not read.
  if (data == nullptr || data->dwData != kStartTunnelixCopyDataTag) {
    return FALSE;
  }
  sink_.RunTrayCommand(u"start_tunnelix", 0);
  return TRUE;
}

void CSystemTray::OnOpen() { sink_.OpenMainWindow(); }

void CSystemTray::OnExit() {
  // Set before the quit message is posted, so the flag already stands when the message loop ends.
  notify::SetShuttingDown(true);
  PostQuitMessage(0);
}

void CSystemTray::StartWatcher() {
  HANDLE shared = secCreateSharedEvent(nullptr, kSingleInstanceEventId, 1);
  // Without the event there is no watcher thread, and StopWatcher then finds nothing to join.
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
  // The thread waits on both handles, so they may be closed only after it has been told to stop
  // and has been joined.
  SetEvent(watcherStop_);
  watcher_.join();
  CloseHandle(watcherStop_);
  CloseHandle(watchedEvent_);
}

void CSystemTray::Watch(HANDLE shared, HANDLE stop) {
  const HANDLE handles[] = {stop, shared};
  // The stop event comes first because the lowest signalled index is reported, so it wins when
  // both are set. A failed wait also ends the loop.
  while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    PostMessageW(m_hWnd, WM_COMMAND, ID_TRAY_OPEN, 0);
  }
}
