/*
 * Runs the notification-area icon and the hidden window behind it. Create makes the window, starts
 * the listeners and adds the icon; afterwards window messages and the timers caught in
 * PreTranslateMessage drive the work. Handlers mostly turn a message into a call on sink_ or on
 * the request objects SetRequestHost builds. The icon's picture, tooltip and flags live in
 * notifyData_, while removed_, hidden_ and addPending_ record how the shell last answered. Other
 * threads reach the tray by posting to its window, and PostCommand pairs its post with a text in a
 * locked queue. On destruction the stop event must be set before threads are joined.
 */
#include "notify/core/CSystemTray.h"

#include <cstring>
#include <iterator>
#include <optional>
#include <utility>

#include "crt/Clock.h"
#include "crt/LastError.h"
#include "crt/Lock.h"
#include "crt/UiThread.h"
#include "engine/interfaces/EngineStatusRecord.h"
#include "engine/interfaces/SettingNames.h"
#include "mfc/MessageMap.h"
#include "modules/Modules.h"
#include "notify/core/AppShutdown.h"
#include "notify/core/ExplorerScan.h"
#include "notify/core/HiddenWindowClass.h"
#include "notify/core/NotifyIconText.h"
#include "notify/core/RecordSender.h"
#include "notify/core/TrayDialogRequests.h"
#include "notify/core/TrayLanguageRefresh.h"
#include "notify/core/TrayMenuAdjustment.h"
#include "notify/core/TrayMenuCommands.h"
#include "notify/core/TrayPopupRequests.h"
#include "notify/core/TrayProgramRequests.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/WindowCreationRetries.h"
#include "sandbox/securedesktop/tray/SecureDesktopBridge.h"
#include "shell/MachineObjects.h"
#include "suite/common/DepOs.h"
#include "suite/common/SharedObjects.h"
#include "win32/Desktop.h"
#include "win32/Event.h"
#include "win32/Input.h"
#include "win32/KernelObject.h"
#include "win32/Menus.h"
#include "win32/MessageQueue.h"
#include "win32/Messages.h"
#include "win32/Sessions.h"
#include "win32/Waits.h"
#include "win32/Window.h"

namespace {

// The shell's announcement after it restarted, and the message other processes of the suite send the tray.
const UINT g_taskbarCreatedMessage = RegisterWindowMessageW(u"TaskbarCreated");
const UINT g_browserNotificationMessage = RegisterWindowMessageW(u"kdw_browser_notification_message");

}  // namespace

// The two registered messages get their numbers at run time, so their entries refer to variables.
// The shields-off commands use ranges of a single ID because a range handler is given the ID,
// which lets the four share OnShieldsOff.
BEGIN_MESSAGE_MAP(CSystemTray, ShutdownGuardedWnd)
ON_MESSAGE(WM_ZM_RUN_QUEUED_COMMAND, OnRunQueuedCommand)
ON_MESSAGE(WM_ZM_SANDMOOR_BROWSER, OnSandmoorBrowser)
ON_MESSAGE(WM_ZM_UNPAIR_DEVICE, OnUnpairDevice)
ON_MESSAGE(WM_ZM_START_BROWSER, OnStartBrowser)
ON_MESSAGE(WM_ZM_ENGINE_EVENT, OnBroadcastEvent)
ON_MESSAGE(WM_ZM_RELOAD_THEME, OnReloadTheme)
ON_MESSAGE(WM_ZM_RELOAD_ENGINE_LANGUAGE, OnReloadEngineLanguage)
ON_MESSAGE(WM_HOTKEY, OnHotKey)
ON_MESSAGE(WM_ZM_TRAY_ICON_CALLBACK, OnTrayNotification)
ON_MESSAGE(WM_ZM_SEQUENCE_STEP, OnSequenceStep)
ON_REGISTERED_MESSAGE(g_taskbarCreatedMessage, OnTaskbarCreated)
ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChange)
ON_MESSAGE(WM_WTSSESSION_CHANGE, OnSessionChange)
ON_WM_COPYDATA()
ON_COMMAND(ID_TRAY_OPEN, OnOpen)
ON_COMMAND(ID_TRAY_EXIT, OnExit)
ON_COMMAND_RANGE(ID_TRAY_SHIELDS_OFF_HOUR, ID_TRAY_SHIELDS_OFF_HOUR, OnShieldsOff)
ON_COMMAND_RANGE(ID_TRAY_SHIELDS_OFF_PERMANENTLY, ID_TRAY_SHIELDS_OFF_PERMANENTLY, OnShieldsOff)
ON_COMMAND_RANGE(ID_TRAY_SHIELDS_OFF_TEN_MINUTES, ID_TRAY_SHIELDS_OFF_TEN_MINUTES, OnShieldsOff)
ON_COMMAND_RANGE(ID_TRAY_SHIELDS_OFF_UNTIL_RESTART, ID_TRAY_SHIELDS_OFF_UNTIL_RESTART, OnShieldsOff)
ON_COMMAND(ID_TRAY_SILENT_MODE, OnSilentMode)
ON_COMMAND(ID_TRAY_SHIELDS_ON, OnShieldsOn)
ON_COMMAND(ID_TRAY_SANDMOOR, OnSandmoorMenu)
ON_COMMAND(ID_TRAY_INTERNET_LOCK, OnInternetLock)
ON_COMMAND(ID_TRAY_UPDATE_DEFINITIONS, OnUpdateDefinitions)
ON_COMMAND(ID_TRAY_UPDATE_PROGRAM, OnUpdateProgram)
ON_COMMAND(ID_TRAY_ABOUT, OnAbout)
ON_COMMAND(ID_TRAY_AUTHORIZATION, OnAuthorization)
ON_COMMAND(ID_TRAY_SHOW_LAST_POPUP, OnShowLastPopup)
ON_MESSAGE(WM_ZM_EXPLORER_SCAN_CLOSED, OnExplorerScanClosed)
ON_MESSAGE(WM_ZM_SHOW_MESSAGE_POPUP, OnShowMessagePopup)
ON_MESSAGE(WM_ZM_SHOW_POPUP, OnShowPopup)
ON_MESSAGE(WM_ZM_SHOW_REMOTE_TOASTER, OnShowRemoteToaster)
ON_REGISTERED_MESSAGE(g_browserNotificationMessage, OnBrowserNotification)
ON_MESSAGE(WM_ZM_RUN_DIALOG, OnRunDialog)
ON_MESSAGE(WM_ZM_RUN_COUNT_DOWN_DIALOG, OnRunCountDownDialog)
ON_MESSAGE(WM_ZM_BROWSER_CLEANUP_SETTINGS, OnBrowserCleanupSettings)
ON_MESSAGE(WM_ZM_SHOW_MESSAGE_BOX, OnShowMessageBox)
ON_MESSAGE(WM_ZM_EXPLORER_SCAN, OnExplorerScan)
ON_MESSAGE(WM_ZM_SCREEN_SAVER_SCAN, OnScreenSaverScan)
ON_MESSAGE(WM_ZM_RUN_ALERT_DIALOG, OnRunAlertDialog)
ON_MESSAGE(WM_ZM_RUN_FIREWALL_QUESTION, OnRunFirewallQuestion)
ON_MESSAGE(WM_ZM_RUN_NETWORK_DETECTED, OnRunNetworkDetected)
ON_MESSAGE(WM_ZM_SCREEN_SAVER_SETTINGS, OnScreenSaverSettings)
ON_MESSAGE(WM_ZM_UI_EXTENSION_EVENT, OnUiExtensionEvent)
ON_MESSAGE(WM_ZM_RUN_COMMAND_TEXT, OnRunCommandText)
ON_MESSAGE(WM_ZM_FIX_UNPROTECTED, OnFixUnprotected)
ON_MESSAGE(WM_ZM_LOAD_LANGUAGE, OnLoadLanguage)
ON_MESSAGE(WM_ZM_ASK_SETTINGS_PASSWORD, OnAskSettingsPassword)
ON_MESSAGE(WM_ZM_ASK_CONSENT, OnAskConsent)
ON_MESSAGE(WM_ZM_START_ASSISTANCE_VIEWER, OnStartAssistanceViewer)
END_MESSAGE_MAP()

namespace {

constexpr UINT kBalloonTimeout = 15000;

// The icon frames and the tooltip string of each of the engine's overall states.
struct StateLook {
  // Both ends belong to the range: LoadIconFrames loads lastIcon too.
  UINT firstIcon;
  UINT lastIcon;
  UINT tooltip;
};
// Indexed by the engine's state. State 0 spans 145 to 160, which makes 16 frames; states 1 and 2
// have one frame. State 3 loads the same frames as state 0 under another tooltip, but rests on the
// first, because SetIconState animates just kAnimatedState.
constexpr StateLook kStateLooks[] = {{145, 160, 354}, {187, 187, 355}, {186, 186, 356}, {145, 160, 4085}};
constexpr int32_t kAnimatedState = 0;

// The status record's word that changes when the engine's resource library was replaced.
constexpr DWORD kStatusResourceWordOffset = 108;

constexpr UINT kWorkAreaChanged = 47;
// GetMenuItemID answers this (-1) for a position that does not exist or that opens a submenu.
constexpr UINT kNoMenuItem = 0xFFFFFFFF;

// Only the suite's other processes send this message; the privilege isolation lets it through where the
// system has the filter.
void AllowBrowserNotificationMessage() {
  if (!dep_osIsWinVistaOrBetter()) {
    return;
  }
  using Filter = BOOL (*)(UINT message, DWORD action);
  // The function is looked up at run time because user32 before Vista does not export it, and a
  // direct import would keep the program from loading there.
  const HMODULE user32 = GetModuleHandleW(u"user32.dll");
  if (const auto filter = reinterpret_cast<Filter>(GetProcAddress(user32, "ChangeWindowMessageFilter"))) {
    filter(g_browserNotificationMessage, MSGFLT_ADD);
  }
}

}  // namespace

// The event is manual-reset, so a single SetEvent releases every waiter and still holds for one
// that starts waiting later. sessionNotice_ is built from stopEvent_, which therefore has to be
// declared before it in the class: members are initialized in declaration order, whatever the
// order here.
CSystemTray::CSystemTray(TrayCommandSink& sink, PopupSink& popups)
    : sink_(sink),
      popups_(popups),
      stopEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      sessionNotice_(std::make_unique<RemoteControlSessionNotice>(stopEvent_)) {
  AllowBrowserNotificationMessage();
}

// The threads are stopped by the stop event and joined: none is cut off while it works.
CSystemTray::~CSystemTray() {
  // The icon goes while the window it reports to still exists. The stop event is closed last,
  // because the listener thread waits on it and the session notice was built with it.
  RemoveIcon();
  if (m_hWnd != nullptr) {
    DestroyWindow();
  }
  StopThreads();
  auxWindow_.reset();
  sessionNotice_.reset();
  CloseHandle(stopEvent_);
}

void CSystemTray::StopThreads() {
  // Setting the event has to come first: the listener waits without a time limit, so the join in
  // the next call would otherwise block for good. The pipe server is then dropped before the host
  // object it was built on.
  SetEvent(stopEvent_);
  StopSingleInstanceListener();
  desktopPipe_.reset();
  desktopHost_.reset();
}

// Only the first tray of the machine serves the pipe; a second one finds it served and starts nothing.
void CSystemTray::StartDesktopPipe() {
  notify::SecureDesktopHost* host = sink_.SecureDesktop();
  if (host == nullptr || desktopPipe_ != nullptr) {
    return;
  }
  // Both objects stay local until the server has started. If Start fails they are destroyed in
  // reverse order, server before host, and the members remain null, so a later call can try again.
  auto bridged = std::make_unique<notify::TrayDesktopHost>(*host, stopEvent_);
  auto server = std::make_unique<notify::DesktopPipeServer>(*bridged, startTexts_);
  if (server->Start(stopEvent_)) {
    desktopHost_ = std::move(bridged);
    desktopPipe_ = std::move(server);
  }
}

// The window comes before the icon because FillNotifyData may need its handle for the callback. A
// FALSE result means that the icon was not added at once; the window and the listeners stay, and
// the retry timer goes on trying when there is a window to carry it.
BOOL CSystemTray::Create(CWnd* owner, HICON icon, const std::u16string& tooltip, const std::u16string& balloonTitle,
                         const std::u16string& balloonText, bool showBalloon) {
  notify::RegisterHiddenWindowClass(kTrayWindowClass);
  CreateWindowWithRetries(owner);
  if (m_hWnd != nullptr) {
    if (shell::MachineObjects* machine = shell::MachineObjects::Current()) {
      machine->PublishWindowClass(kTrayWindowClass);
    }
    // Started only with a window, since the listener thread posts to m_hWnd.
    StartSingleInstanceListener();
    StartDesktopPipe();
  }
  FillNotifyData(owner, icon, tooltip);
  if (showBalloon && !balloonText.empty()) {
    AddBalloon(balloonTitle, balloonText);
  }
  // Kept for ReAddIcon, and includes NIF_INFO when a balloon was asked for. ReAddIcon may thus
  // send that flag again, but with the szInfo text emptied below.
  savedFlags_ = notifyData_.uFlags;
  const bool added = AddWithVersion();
  removed_ = hidden_ = addPending_ = !added;
  if (!added) {
    StartRetryTimer();
  }
  // Later changes of the icon must not show the balloon again.
  notifyData_.szInfo[0] = u'\0';
  return added ? TRUE : FALSE;
}

void CSystemTray::CreateWindowWithRetries(CWnd* owner) {
  // WS_POPUP makes this a top-level window even when a parent handle is given, which then acts as
  // its owner. That matters because the shell's TaskbarCreated announcement is broadcast to
  // top-level windows; a message-only window would miss it.
  const HWND parent = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
  notify::CreateWithRetries(
      [&] { return CreateEx(0, kTrayWindowClass, kTrayWindowTitle, WS_POPUP, 0, 0, 0, 0, parent, nullptr); });
}

void CSystemTray::FillNotifyData(CWnd* owner, HICON icon, const std::u16string& tooltip) {
  notifyData_ = NOTIFYICONDATAW{};
  notifyData_.cbSize = kNotifyIconDataXpSize;
  const HWND ownerWindow = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
  // Clicks are reported to the owner's window if it has one, otherwise to the tray's own window,
  // whose message map leads them to OnTrayNotification.
  notifyData_.hWnd = ownerWindow != nullptr ? ownerWindow : m_hWnd;
  notifyData_.uID = kTrayIconId;
  notifyData_.hIcon = icon;
  notifyData_.uCallbackMessage = WM_ZM_TRAY_ICON_CALLBACK;
  // The version decides how the shell packs the callback's parameters, so OnTrayNotification reads
  // version_ to find the icon's ID.
  version_ = dep_osIsWinVistaOrBetter() ? NOTIFYICON_VERSION_4 : 0;
  notifyData_.uVersion = version_;
  notifyData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  notify::CopyNotifyIconText(notifyData_.szTip, tooltip);
}

void CSystemTray::AddBalloon(const std::u16string& balloonTitle, const std::u16string& balloonText) {
  // Must follow FillNotifyData, which clears the whole structure. The time-out written here
  // overwrites uVersion, which is why version_ is kept separately.
  notifyData_.uFlags |= NIF_INFO;
  notify::CopyNotifyIconText(notifyData_.szInfo, balloonText);
  notify::CopyNotifyIconText(notifyData_.szInfoTitle, balloonTitle);
  notifyData_.uTimeout = kBalloonTimeout;
}

bool CSystemTray::AddWithVersion() {
  // Success needs both steps. The version has to be asked for after each NIM_ADD, because the
  // shell does not carry it over from an icon that was removed.
  if (!Shell_NotifyIconW(NIM_ADD, &notifyData_)) {
    return false;
  }
  // The balloon's time-out shares the version's field: the version is asked for with its own value.
  NOTIFYICONDATAW versionData = notifyData_;
  versionData.uVersion = version_;
  return Shell_NotifyIconW(NIM_SETVERSION, &versionData) != FALSE;
}

BOOL CSystemTray::AddIcon() {
  // The shell refuses a second NIM_ADD for the same window and ID, so an icon still present is
  // taken away first.
  if (!removed_) {
    RemoveIcon();
  }
  notifyData_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  if (AddWithVersion()) {
    addPending_ = hidden_ = removed_ = false;
  } else {
    // A failed add is left to the retry timer. addPending_ is what OnRetryTimer looks at, so it
    // must be set or the first tick would just stop the timer.
    addPending_ = true;
    StartRetryTimer();
    StartTimerOnce(stateTimer_, kTrayStateTimer, kTrayStatePeriod);
  }
  return removed_ ? FALSE : TRUE;
}

BOOL CSystemTray::ShowIcon() {
  // A removed icon has no hidden state to clear and must be added from scratch.
  if (removed_) {
    return AddIcon();
  }
  NOTIFYICONDATAW data = notifyData_;
  data.uFlags = NIF_STATE;
  // dwStateMask names the bits to change and dwState their new values, so zero under NIS_HIDDEN
  // makes the icon visible. The change is sent from a copy, which keeps NIF_STATE out of the flags
  // in notifyData_.
  data.dwState = 0;
  data.dwStateMask = NIS_HIDDEN;
  Shell_NotifyIconW(NIM_MODIFY, &data);
  hidden_ = false;
  StartTimerOnce(stateTimer_, kTrayStateTimer, kTrayStatePeriod);
  StartTimerOnce(idleTimer_, kTrayIdleTimer, kTrayIdlePeriod);
  return TRUE;
}

// The text is stored in notifyData_ as well as sent, so an icon added again later has it.
// SetIconState replaces it with the text of the state.
BOOL CSystemTray::SetTooltipText(const std::u16string& text) {
  notify::CopyNotifyIconText(notifyData_.szTip, text);
  NOTIFYICONDATAW data = notifyData_;
  data.uFlags = NIF_TIP;
  return Shell_NotifyIconW(NIM_MODIFY, &data);
}

void CSystemTray::ApplyIconSettings() {
  // GetPropertyInt answers nonzero on failure, and a failed read counts as 0. Without an engine,
  // or if the first read fails, the icon is therefore hidden.
  int32_t showIcon = 0;
  int32_t animate = 0;
  IZemroCore* core = sink_.EngineCore();
  if (core != nullptr && core->GetPropertyInt(settings_keys::kShowTaskbarIcon, &showIcon) != 0) {
    showIcon = 0;
  }
  if (core != nullptr && core->GetPropertyInt(settings_keys::kAnimateTrayIcon, &animate) != 0) {
    animate = 0;
  }
  if (showIcon != 0) {
    ShowIcon();
  } else {
    // A hidden icon has nothing to animate: the setting says so too, as the settings page shows it.
    if (animate != 0) {
      // core needs no check here: animate can be nonzero only if an engine was there to read it
      // from.
      core->SetPropertyInt(settings_keys::kAnimateTrayIcon, 0);
    }
    HideIcon();
    animate = 0;
  }
  animateEnabled_ = animate != 0;
  // In the other states just the flag is kept; SetIconState reads it when state 0 is applied
  // again.
  if (iconState_ != kAnimatedState) {
    return;
  }
  if (animateEnabled_) {
    StartIconAnimation();
  } else {
    StopIconAnimation();
  }
}

BOOL CSystemTray::HideIcon() {
  if (removed_ || hidden_) {
    return TRUE;
  }
  NOTIFYICONDATAW data = notifyData_;
  data.uFlags = NIF_STATE;
  data.dwState = NIS_HIDDEN;
  data.dwStateMask = NIS_HIDDEN;
  // If the shell refuses, hidden_ stays false and the next call tries again.
  hidden_ = Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
  return hidden_ ? TRUE : FALSE;
}

BOOL CSystemTray::RemoveIcon() {
  // Cleared even when there is no icon to delete: a retry that is still pending would otherwise
  // bring the icon back. The next tick of OnRetryTimer finds the flag false and stops its timer.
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
  StopTimer(stateTimer_);
  StopTimer(idleTimer_);
  return TRUE;
}

void CSystemTray::ReAddIcon() {
  notifyData_.uFlags = savedFlags_;
  // NIM_MODIFY doubles as the test whether the shell still knows the icon. If it succeeds the icon
  // is brought up to date in place; if it fails, as after a restart of the shell, the icon is
  // added anew together with its version.
  const bool present = Shell_NotifyIconW(NIM_MODIFY, &notifyData_) != FALSE || AddWithVersion();
  hidden_ = removed_ = addPending_ = !present;
}

void CSystemTray::StartRetryTimer() { StartTimerOnce(retryTimer_, kTrayRetryTimer, kTrayRetryPeriod); }

void CSystemTray::OnRetryTimer() {
  if (addPending_) {
    ReAddIcon();
  }
  // A second test rather than an else, because ReAddIcon may just have cleared the flag: a
  // successful retry then stops the timer in the same tick.
  if (!addPending_) {
    StopTimer(retryTimer_);
  }
}

void CSystemTray::StartTimerOnce(UINT_PTR& running, UINT_PTR id, UINT period) {
  // A running timer is left alone. Calling SetTimer again with the same ID would restart its
  // period, so callers that come often, such as ShowIcon, could keep postponing the tick. If
  // SetTimer fails, running stays 0 and the next call tries again.
  if (running == 0 && m_hWnd != nullptr) {
    running = SetTimer(id, period);
  }
}

void CSystemTray::StopTimer(UINT_PTR& running) {
  if (running != 0) {
    KillTimer(running);
    running = 0;
  }
}

void CSystemTray::OnStateTimer() {
  if (IZemroCore* core = sink_.EngineCore()) {
    BYTE record[kStatusRecordSize] = {};
    core->GetStatus(record, sizeof record);
    int32_t state = 0;
    // The state is the first four bytes of the record. It is applied at each tick, changed or not,
    // unlike in RefreshProtectionState.
    std::memcpy(&state, record, sizeof state);
    SetIconState(state);
  }
}

void CSystemTray::OnIdleTimer() {
  const bool fullscreen = sink_.IsPresentationOrFullscreen();
  LASTINPUTINFO input{};
  IZemroCore* core = sink_.EngineCore();
  if (core != nullptr && GetLastInputInfo(&input)) {
    core->ReportUserInput(input.dwTime, fullscreen ? 1 : 0);
  }
}

BOOL CSystemTray::PreTranslateMessage(MSG* message) {
  // A stopped timer's member is 0, so a message with ID 0 would match the first stopped one below;
  // it is handed to the base class instead. Returning TRUE for the tray's own timers ends their
  // handling here, without a dispatch to the window.
  if (message->message != WM_TIMER || message->wParam == 0) {
    return ShutdownGuardedWnd::PreTranslateMessage(message);
  }
  const UINT_PTR timer = message->wParam;
  if (timer == retryTimer_) {
    OnRetryTimer();
  } else if (timer == animationTimer_) {
    OnAnimationTimer();
  } else if (timer == stateTimer_) {
    OnStateTimer();
  } else if (timer == idleTimer_) {
    OnIdleTimer();
  } else {
    return ShutdownGuardedWnd::PreTranslateMessage(message);
  }
  return TRUE;
}

// May be called from other threads. The text is queued before the message is posted; the other way
// round, the window's thread could handle the message first and find the queue empty.
BOOL CSystemTray::PostCommand(const std::u16string& command, WPARAM wParam) {
  {
    crt::MutexLock guard(commandsLock_);
    commands_.push_back(command);
  }
  return PostMessageW(m_hWnd, WM_ZM_RUN_QUEUED_COMMAND, wParam, 0);
}

LRESULT CSystemTray::OnRunQueuedCommand(WPARAM wParam, LPARAM) {
  crt::ExpectUiThread(__func__);
  std::u16string command;
  {
    // Each message takes one text from the front, so commands run in the order they were queued.
    // The lock ends with this block, before the command runs, so a command that calls PostCommand
    // itself does not wait on its own lock.
    crt::MutexLock guard(commandsLock_);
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
  // A request from another process carries a pointer into that process, which means nothing here.
  if (wParam != 0 && notify::RecordComesFromThisProcess()) {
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

LRESULT CSystemTray::OnBroadcastEvent(WPARAM code, LPARAM value) {
  switch (const auto event = static_cast<AppEvent>(code)) {
    case AppEvent::kTasksChanged:
      ApplyIconSettings();
      return 0;
    case AppEvent::kStatusChanged:
    case AppEvent::kLanguageChanged:
      // The event is passed on because the two differ: a status change with the same state is
      // skipped, a language change never is.
      return RefreshProtectionState(event);
    case AppEvent::kRemoteAssistance:
      sink_.OnRemoteAssistanceEvent(value);
      return 0;
    default:
      return 0;
  }
}

// Answers 1 without an engine, 2 when a status change left the state as it was, and 0 when the
// icon was set.
LRESULT CSystemTray::RefreshProtectionState(AppEvent event) {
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
  // As long as the record does not mark its state as known, the state word is ignored and the tray
  // shows kStatusRed.
  if (stateKnown == 0) {
    state = kStatusRed;
  }
  // Comes before the early return, because the resource library can be replaced while the state
  // stays the same, and before SetIconState, so that frames and text are loaded after the reload.
  FollowResourceWord(record);
  sink_.RefreshLocalizedLogo();
  if (event == AppEvent::kStatusChanged && state == iconState_) {
    return 2;
  }
  iconState_ = state;
  if (event == AppEvent::kLanguageChanged) {
    // The frames are loaded anew: the picture from before an animation is not put back over them.
    staticIcon_ = nullptr;
  }
  SetIconState(state);
  return 0;
}

void CSystemTray::FollowResourceWord(const BYTE* record) {
  DWORD word = 0;
  std::memcpy(&word, record + kStatusResourceWordOffset, sizeof word);
  // The first word seen is where the engine stands at start-up, when the library was loaded just now.
  if (word != lastResourceWord_ && lastResourceWord_ != 0) {
    sink_.ReloadVorarResources();
  }
  lastResourceWord_ = word;
}

void CSystemTray::SetIconState(int32_t state) {
  // A state outside the table, which has entries 0 to 3, leaves the picture and tooltip as they
  // are. The negative test must come before the cast, which would turn -1 into a huge index.
  if (state < 0 || static_cast<size_t>(state) >= std::size(kStateLooks)) {
    return;
  }
  const StateLook& look = kStateLooks[state];
  // Stopping comes before loading: it puts the resting picture back into notifyData_.hIcon, and
  // done later it would overwrite the new state's icon. It also keeps the timer from stepping
  // through frames that are being replaced.
  StopIconAnimation();
  LoadIconFrames(look.firstIcon, look.lastIcon);
  // front() is valid because each row of kStateLooks has a last ID no smaller than its first, so
  // at least one frame was loaded.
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
  // Stopping first restores the resting picture if an animation was running. The next lines then
  // save that picture in staticIcon_, and not whichever frame happened to be showing.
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
    // The saved icon is cleared as it is taken, so a second stop does not put it back over a
    // picture set in the meantime.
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
  // The time of this look is stored while the previous one is taken out for the comparison. Equal
  // ticks count as a change, since the tick count is coarse and the change may have followed the
  // look within the same tick: with a previous look at 1000, a change at 1000 counts and one at
  // 990 does not.
  const DWORD previousLook = std::exchange(lastLookTick_, GetTickCount());
  return changed >= previousLook;
}

void CSystemTray::AnimateStep() {
  // With 16 frames, 15 is followed by 0. The division needs at least one frame, which
  // StartIconAnimation checks before it sets the timer.
  frameIndex_ = (frameIndex_ + 1) % iconFrames_.size();
  notifyData_.hIcon = iconFrames_[frameIndex_];
  ModifyIcon(NIF_ICON);
}

LRESULT CSystemTray::OnReloadTheme(WPARAM, LPARAM) { return sink_.ReloadTheme() ? 0 : 1; }

LRESULT CSystemTray::OnReloadEngineLanguage(WPARAM, LPARAM) {
  IZemroCore* core = sink_.EngineCore();
  if (requestHost_ != nullptr) {
    notify::RefreshTrayLanguage(*requestHost_, core);
  } else if (core != nullptr) {
    core->ReloadLanguage();
  }
  ApplyIconSettings();
  return 0;
}

LRESULT CSystemTray::OnHotKey(WPARAM id, LPARAM) {
  if (id == static_cast<WPARAM>(kRemoteAssistanceHotKeyId)) {
    sink_.RunTrayCommand(u"behavior:ZmBehav_RemoteAssistance:close", 0);
    return 1;
  }
  if (id != static_cast<WPARAM>(kSandmoorHotKeyId) && id != static_cast<WPARAM>(kSandmoorKeypadHotKeyId)) {
    return Default();
  }
  // On the secure desktop the same keys lead back to the user's desktop.
  if (notify::IsInputDesktopSecure()) {
    sink_.SwitchBackFromSecureDesktop();
  } else {
    sink_.SwitchToSandmoor(u"", false);
  }
  return 1;
}

LRESULT CSystemTray::OnTrayNotification(WPARAM first, LPARAM second) {
  // Under version 4 the high word of lParam holds the icon's ID and wParam the cursor position;
  // before it, wParam is the ID itself. The mouse message is in the low word of lParam either way.
  const UINT icon = version_ == NOTIFYICON_VERSION_4 ? HIWORD(second) : static_cast<UINT>(first);
  if (icon != kTrayIconId) {
    return 0;
  }
  switch (LOWORD(second)) {
    case WM_LBUTTONDOWN:
      leftButtonDown_ = true;
      return 1;
    case WM_LBUTTONUP:
      return OnLeftClick();
    case WM_LBUTTONDBLCLK:
      // The click before it ran the default command already; a second run would open the window twice.
      sink_.ActivateMainWindow();
      return 1;
    case WM_RBUTTONUP:
      return ShowTrayMenu();
    case NIN_POPUPOPEN:
      // The shell sends the pop-up notices only under version 4, so the first parameter can be
      // read as coordinates here.
      sink_.ShowTrayTooltip(POINT{GET_X_LPARAM(first), GET_Y_LPARAM(first)});
      return 1;
    case NIN_POPUPCLOSE:
      sink_.CloseTrayTooltip();
      return 1;
    // Version 4 reports a click a second time as NIN_SELECT or WM_CONTEXTMENU. Those end here, so
    // a click is not handled twice.
    default:
      return 1;
  }
}

LRESULT CSystemTray::OnLeftClick() {
  // A double click arrives as down, up, double click, up. The second up has no button-down message
  // before it, finds the flag cleared and is ignored, so the default command runs once.
  if (!std::exchange(leftButtonDown_, false)) {
    return 1;
  }
  const UINT command = DefaultCommand();
  if (command == 0) {
    return 0;
  }
  // Posted as WM_COMMAND, so it takes the same way through the message map as a choice from the
  // menu.
  PostMessageW(m_hWnd, WM_COMMAND, command, 0);
  return 1;
}

UINT CSystemTray::DefaultCommand() {
  const HMENU menu = sink_.LoadTrayMenu();
  if (menu == nullptr) {
    return 0;
  }
  // defaultItem_ is a position, and the ID has to be read before the menu is destroyed. A
  // separator has ID 0, which OnLeftClick treats like a missing command.
  const UINT id = GetMenuItemID(GetSubMenu(menu, 0), static_cast<int>(defaultItem_));
  DestroyMenu(menu);
  return id == kNoMenuItem ? 0 : id;
}

LRESULT CSystemTray::ShowTrayMenu() {
  const HMENU menu = sink_.LoadTrayMenu();
  if (menu == nullptr) {
    return 0;
  }
  const HMENU popup = GetSubMenu(menu, 0);
  // TRUE means that defaultItem_ is a position. It counts in the menu as loaded, just as in
  // DefaultCommand, so it is applied before AdjustTrayMenu gets the menu; the highlighted item is
  // then the one a left click runs.
  SetMenuDefaultItem(popup, defaultItem_, TRUE);
  AdjustTrayMenu(popup);
  ::SetForegroundWindow(m_hWnd);
  POINT cursor{};
  GetCursorPos(&cursor);
  // The tray window was brought to the foreground first, because otherwise a click elsewhere would
  // not close the menu. With no flags set, the choice arrives as WM_COMMAND at m_hWnd and the call
  // returns once the menu is closed.
  TrackPopupMenu(popup, 0, cursor.x, cursor.y, 0, m_hWnd, nullptr);
  // The menu closes properly only when its owner's queue moves on.
  PostMessageW(m_hWnd, WM_NULL, 0, 0);
  DestroyMenu(menu);
  return 1;
}

void CSystemTray::AdjustTrayMenu(HMENU menu) { notify::AdjustTrayMenu(menu, sink_); }

LRESULT CSystemTray::OnSequenceStep(WPARAM window, LPARAM sequence) {
  sink_.StartSequenceStep(static_cast<int32_t>(sequence), reinterpret_cast<HWND>(window));
  return 1;
}

LRESULT CSystemTray::OnTaskbarCreated(WPARAM, LPARAM) {
  addPending_ = true;
  // The restarted shell has lost its icons, so the modify inside usually fails and the icon is
  // added. If the shell is not ready for that yet, the retry timer takes over.
  ReAddIcon();
  if (addPending_) {
    StartRetryTimer();
  }
  return 0;
}

LRESULT CSystemTray::OnSettingChange(WPARAM action, LPARAM) {
  const LRESULT result = Default();
  // WM_SETTINGCHANGE comes for many settings; only a new work area makes the tray check that its
  // icon is still there.
  if (action == kWorkAreaChanged) {
    ReAddIcon();
  }
  return result;
}

LRESULT CSystemTray::OnSessionChange(WPARAM change, LPARAM session) {
  if (change == WTS_CONSOLE_CONNECT || change == WTS_REMOTE_CONNECT || change == WTS_SESSION_LOGON) {
    const DWORD sessionId = static_cast<DWORD>(session);
    DWORD ownSession = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &ownSession);
    PWTS_SESSION_INFOW sessions = nullptr;
    DWORD count = 0;
    // The program's own session needs no notice, and the order of the two conditions saves the
    // enumeration for it. The list is allocated by a successful call, so it is freed inside this
    // branch.
    if (sessionId != ownSession && WTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &sessions, &count)) {
      for (DWORD index = 0; index < count; ++index) {
        // Being connected is not enough: a session that is not active yet is passed over.
        if (sessions[index].SessionId == sessionId && sessions[index].State == WTSActive) {
          sessionNotice_->Start(sessionId, sink_.RemoteAssistanceSessionValue(), change);
        }
      }
      WTSFreeMemory(sessions);
    }
  }
  return Default();
}

BOOL CSystemTray::OnCopyData(CWnd* sender, COPYDATASTRUCT* data) {
  if (data == nullptr) {
    return FALSE;
  }
  const std::optional<LRESULT> answer =
      copyData_.Handle(m_hWnd, sender != nullptr ? sender->GetSafeHwnd() : nullptr, *data);
  // The test asks whether there is an answer, not whether it is nonzero: a handled message may
  // well answer 0, and only an unhandled one goes to the default.
  return answer ? static_cast<BOOL>(*answer) : static_cast<BOOL>(Default());
}

void CSystemTray::OnOpen() { sink_.OpenMainWindow(); }

void CSystemTray::OnExit() {
  notify::SetShuttingDown(true);
  PostQuitMessage(0);
}

void CSystemTray::OnShieldsOff(UINT command) {
  struct ShieldsOff {
    UINT command;
    DWORD duration;
    bool permanent;
  };
  // Durations are in milliseconds: 3600000 is 60 minutes and 600000 is ten. The two rows with
  // duration 0 differ in the permanent flag alone, which separates "until restart" from
  // "permanently".
  static constexpr ShieldsOff kShieldsOff[] = {{ID_TRAY_SHIELDS_OFF_HOUR, 3600000, false},
                                               {ID_TRAY_SHIELDS_OFF_PERMANENTLY, 0, true},
                                               {ID_TRAY_SHIELDS_OFF_TEN_MINUTES, 600000, false},
                                               {ID_TRAY_SHIELDS_OFF_UNTIL_RESTART, 0, false}};
  for (const ShieldsOff& off : kShieldsOff) {
    if (off.command == command) {
      sink_.StopAllProviders(off.duration, off.permanent);
    }
  }
}

void CSystemTray::OnSilentMode() {
  // Without its menu the tray was never shown, so the command cannot have come from the user.
  HMENU menu = sink_.LoadTrayMenu();
  if (menu == nullptr) {
    return;
  }
  DestroyMenu(menu);
  if (IZemroCore* core = sink_.EngineCore()) {
    sink_.SetSilentMode(core->IsSilentMode() == 0, true, true);
  }
}

// The request objects are built on the host they are given, so they are replaced together with it.
// Passing null drops them, and the handlers below then give their fixed answers; it has to happen
// before a host goes away.
void CSystemTray::SetRequestHost(TrayRequestHost* host) {
  requestHost_ = host;
  dialogRequests_ = host != nullptr ? std::make_unique<TrayDialogRequests>(*host) : nullptr;
  programRequests_ = host != nullptr ? std::make_unique<TrayProgramRequests>(sink_, *host) : nullptr;
}

LRESULT CSystemTray::OnShowMessagePopup(WPARAM, LPARAM record) {
  return requestHost_ != nullptr
             ? TrayPopupRequests(*requestHost_, popups_, sink_.EngineCore()).ShowMessagePopup(record)
             : -1;
}

LRESULT CSystemTray::OnShowPopup(WPARAM, LPARAM record) {
  return requestHost_ != nullptr ? TrayPopupRequests(*requestHost_, popups_, sink_.EngineCore()).ShowPopup(record) : -1;
}

LRESULT CSystemTray::OnShowRemoteToaster(WPARAM element, LPARAM remoteKind) {
  if (requestHost_ == nullptr) {
    return -1;
  }
  return TrayPopupRequests(*requestHost_, popups_, sink_.EngineCore())
      .ShowRemoteToaster(static_cast<int32_t>(element), static_cast<int32_t>(remoteKind));
}

LRESULT CSystemTray::OnBrowserNotification(WPARAM started, LPARAM) {
  return requestHost_ != nullptr
             ? TrayPopupRequests(*requestHost_, popups_, sink_.EngineCore()).OnBrowserNotification(started)
             : 0;
}

LRESULT CSystemTray::OnRunDialog(WPARAM, LPARAM record) {
  return dialogRequests_ != nullptr ? dialogRequests_->RunDialog(record) : 0;
}

// The record comes in wParam here, not in lParam as for the neighbouring dialogs.
LRESULT CSystemTray::OnRunCountDownDialog(WPARAM record, LPARAM) {
  return dialogRequests_ != nullptr ? dialogRequests_->RunCountDownDialog(record) : -1;
}

LRESULT CSystemTray::OnBrowserCleanupSettings(WPARAM, LPARAM) {
  return dialogRequests_ != nullptr ? dialogRequests_->RunBrowserCleanupSettings() : 0;
}

LRESULT CSystemTray::OnShowMessageBox(WPARAM, LPARAM record) {
  return dialogRequests_ != nullptr ? dialogRequests_->ShowMessageBox(record) : 0;
}

// A refused list answers apart from the engine's answers, of which 0 means the scan runs.
LRESULT CSystemTray::OnExplorerScan(WPARAM, LPARAM paths) {
  if (paths == 0) {
    return 0;
  }
  // The parameter is a pointer, which has a meaning only inside the process that sent it, so the
  // sender is checked before the text is read.
  if (!notify::RecordComesFromThisProcess()) {
    return -1;
  }
  const std::u16string list = reinterpret_cast<LPCWSTR>(paths);
  // explorerScan_ is handed over for the scan to use and is emptied again by OnExplorerScanClosed.
  return list.empty() ? 0 : static_cast<LRESULT>(notify::RunExplorerScan(sink_, list, explorerScan_));
}

// The percentage is the program's own; the task's label may be anybody's.
LRESULT CSystemTray::OnScreenSaverScan(WPARAM number, LPARAM) {
  if (requestHost_ == nullptr) {
    return 0;
  }
  TrayPopupRequests requests(*requestHost_, popups_, sink_.EngineCore());
  return requests.ShowScreenSaverScan(
      number, sink_.FormatPoolTextWith(u"popup_ssaver_scan", requests.ScreenSaverTaskLabel(), u"100%"));
}

LRESULT CSystemTray::OnRunAlertDialog(WPARAM, LPARAM record) {
  return dialogRequests_ != nullptr ? dialogRequests_->RunAlertDialog(record) : -1;
}

LRESULT CSystemTray::OnRunFirewallQuestion(WPARAM, LPARAM record) {
  return dialogRequests_ != nullptr ? dialogRequests_->RunFirewallQuestion(record) : -1;
}

LRESULT CSystemTray::OnRunNetworkDetected(WPARAM, LPARAM record) {
  return dialogRequests_ != nullptr ? dialogRequests_->RunNetworkDetected(record) : -1;
}

LRESULT CSystemTray::OnScreenSaverSettings(WPARAM, LPARAM) {
  return dialogRequests_ != nullptr ? dialogRequests_->RunScreenSaverSettings() : 0;
}

LRESULT CSystemTray::OnUiExtensionEvent(WPARAM event, LPARAM handler) {
  return programRequests_ != nullptr ? programRequests_->ShowUiExtensionEvent(event, handler) : -1;
}

LRESULT CSystemTray::OnRunCommandText(WPARAM, LPARAM text) {
  return programRequests_ != nullptr ? programRequests_->RunCommandText(text) : 0;
}

LRESULT CSystemTray::OnFixUnprotected(WPARAM, LPARAM) {
  return programRequests_ != nullptr ? programRequests_->FixUnprotected() : 0;
}

LRESULT CSystemTray::OnLoadLanguage(WPARAM, LPARAM language) {
  return programRequests_ != nullptr ? programRequests_->LoadLanguage(language) : 0;
}

LRESULT CSystemTray::OnAskSettingsPassword(WPARAM, LPARAM record) {
  return programRequests_ != nullptr ? programRequests_->AskSettingsPassword(record) : 0;
}

LRESULT CSystemTray::OnAskConsent(WPARAM, LPARAM record) {
  return programRequests_ != nullptr ? programRequests_->AskConsent(record) : 0;
}

LRESULT CSystemTray::OnStartAssistanceViewer(WPARAM, LPARAM) {
  return programRequests_ != nullptr ? programRequests_->StartRemoteAssistanceViewer() : 0;
}

void CSystemTray::OnShieldsOn() { notify::SwitchAllShieldsOn(sink_); }

void CSystemTray::OnSandmoorMenu() {
  sink_.SwitchToSandmoor(u"", false);
  sink_.TrackUsageEvent(u"page", u"sandmoor_menu", u"");
}

void CSystemTray::OnInternetLock() { notify::ToggleInternetLock(sink_); }

void CSystemTray::OnUpdateDefinitions() {
  notify::RunUpdateCommand(sink_, u"{load_page:page_update}{click_button:#update_definitions}");
}

void CSystemTray::OnUpdateProgram() { notify::RunUpdateCommand(sink_, u"update_program_or_show_intersititial"); }

void CSystemTray::OnAbout() { sink_.OpenSettingsPage(u"settings_about"); }

void CSystemTray::OnAuthorization() { sink_.RunAuthorizationDialog(); }

void CSystemTray::OnShowLastPopup() { sink_.ShowLastPopupAgain(); }

LRESULT CSystemTray::OnExplorerScanClosed(WPARAM, LPARAM) {
  explorerScan_.reset();
  return 0;
}

// Opened, never made: the event belongs to the first instance's start-up, and without it no second start can
// signal this tray.
void CSystemTray::StartSingleInstanceListener() {
  HANDLE shared = secOpenSharedEvent(EVENT_ALL_ACCESS, kSingleInstanceEventId);
  if (shared == nullptr) {
    return;
  }
  singleInstanceEvent_ = shared;
  // The handles are copied into the thread, so its wait does not depend on members that another
  // thread changes. It still uses this object to post, which is why the destructor joins it.
  singleInstanceListener_ =
      std::thread([this, shared, stop = stopEvent_] { SingleInstanceListenerThread(shared, stop); });
}

void CSystemTray::StopSingleInstanceListener() {
  // Without a shared event no thread was started, and there is no handle to close either.
  if (!singleInstanceListener_.joinable()) {
    return;
  }
  // Returns only after stopEvent_ was set. The shared handle is closed after the join, because the
  // thread waits on it until then.
  singleInstanceListener_.join();
  CloseHandle(singleInstanceEvent_);
  singleInstanceEvent_ = nullptr;
}

void CSystemTray::SingleInstanceListenerThread(HANDLE shared, HANDLE stop) {
  // The stop event comes first because the wait reports the lowest signalled index, so stopping
  // wins when both are set. Any result but the second handle's, a failed wait included, ends the
  // loop.
  const HANDLE handles[] = {stop, shared};
  while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    // Posted rather than called, so the main window is opened by the thread that owns the tray
    // window.
    PostMessageW(m_hWnd, WM_COMMAND, ID_TRAY_OPEN, 0);
  }
}
