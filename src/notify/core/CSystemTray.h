#pragma once

// The tray icon's hidden window and the program's icon in the notification area. The window is made under
// the class a second start of the program looks for, runs the commands queued for the UI thread, passes on
// the requests of a second start and of the engine, and ends the program on its exit command. A watcher
// thread turns each signal of the single-instance event into the "open" command. The icon shows the
// engine's protection state, runs one cycle of its animation after each change the engine reports while it is
// green, and is added again while the shell is not ready for it.

#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroFirewall.h"
#include "engine/interfaces/IZemroLog.h"
#include "notify/core/AppEvent.h"
#include "notify/core/RemoteControlSessionNotice.h"
#include "notify/core/ShutdownGuardedWnd.h"
#include "notify/core/TrayCopyData.h"
#include "sandbox/securedesktop/tray/DesktopPipeServer.h"
#include "sandbox/securedesktop/tray/SecureDesktopRequests.h"
#include "sandbox/securedesktop/tray/TrayDesktopHost.h"
#include "shell/NotificationArea.h"

// What the tray's commands do in the program.
class TrayCommandSink {
 public:
  virtual ~TrayCommandSink() = default;
  // A command queued through the command post, "start_tunnelix" from a second start, or
  // "app:account_disconnect" when a page asked to unpair the device.
  virtual void RunTrayCommand(const std::u16string& command, WPARAM wParam) = 0;
  virtual void OpenMainWindow() = 0;
  // `url` empty when none was given; `fromDesktop` when the desktop's own entry point asked.
  virtual void SwitchToSandmoor(const std::u16string& url, bool fromDesktop) = 0;
  // Starts the embedded browser once the message loop runs.
  virtual void StartBrowser() = 0;
  // Loads the theme library again; true when a new one was loaded and kept.
  virtual bool ReloadTheme() = 0;
  // The engine's core, null when the program has none.
  virtual IZemroCore* EngineCore() = 0;
  // The icon and the text of that resource id, from the language module or else the program's own
  // resources; null or empty when neither has it.
  virtual HICON LoadTrayIcon(UINT id) = 0;
  virtual std::u16string LoadTrayText(UINT id) = 0;
  // The tray menu (resource 376) from the language module or else the program's own resources; null when
  // neither has it. The caller destroys it.
  virtual HMENU LoadTrayMenu() = 0;
  // The text of that resource id used as a format with one number, filled by the checked formatter.
  virtual std::u16string FormatTrayText(UINT id, int32_t value) = 0;
  // The engine's firewall, null when the program has none; whether the program knows it is installed.
  virtual IZemroFirewall* EngineFirewall() = 0;
  virtual bool IsFirewallInstalled() = 0;
  // Which update is under way: 1 the definitions, 0 the program, 2 none.
  virtual int32_t QueryUpdateStatus() = 0;
  // Whether the toaster manager holds the last popup shown, which the menu can show again.
  virtual bool HasLastPopup() = 0;
  virtual bool IsPresentationOrFullscreen() = 0;
  // The engine's resource word changed: the Vorar resource library is loaded again.
  virtual void ReloadVorarResources() = 0;
  // Reads the localized-logo setting; the main window shows the other logo when it changed.
  virtual void RefreshLocalizedLogo() = 0;
  // Runs the next step of the command sequence `id` on `window`.
  virtual void StartSequenceStep(int32_t id, HWND window) = 0;
  // The engine's remote-assistance event, and the value the remote-assistance behaviour keeps for a session.
  virtual void OnRemoteAssistanceEvent(LPARAM value) = 0;
  virtual int32_t RemoteAssistanceSessionValue() = 0;
  // Asks the secure desktop to hand the input back to the user's desktop.
  virtual void SwitchBackFromSecureDesktop() = 0;
  // What the secure desktop's pipe acts on; null in a program without the desktop, whose tray serves no pipe.
  virtual notify::SecureDesktopHost* SecureDesktop() { return nullptr; }
  // Brings the main window to the foreground with the focus; nothing when there is none.
  virtual void ActivateMainWindow() = 0;
  // The tray tooltip at the icon's point, and its closing.
  virtual void ShowTrayTooltip(POINT at) = 0;
  virtual void CloseTrayTooltip() = 0;
  // Stops every shield for `duration` ms (0: no time limit); `permanent` also keeps them off after a restart.
  virtual void StopAllProviders(DWORD duration, bool permanent) = 0;
  // Switches silent mode; `askPassword` passes the settings-password gate first, `store` keeps the setting.
  virtual void SetSilentMode(bool on, bool askPassword, bool store) = 0;
  // Menu commands, copy-data requests and explorer scans.
  // Runs the command on `window`; whether it ran.
  virtual bool RunTrayCommandOn(const std::u16string& command, HWND window) = 0;
  // The program's HTML message box; its answer (IDOK, IDYES, ...).
  virtual int ShowTrayMessageBox(const std::u16string& text, UINT type, HWND owner) = 0;
  // The text of that resource id used as a format with one value from outside the program, which is made
  // harmless for markup first; filled by the checked formatter.
  virtual std::u16string FormatTrayTextWith(UINT id, const std::u16string& outsideValue) = 0;
  // The page pool's text of that key used as a format with one value from outside the program, which is made
  // harmless for markup first, and one of the program's own; filled by the checked formatter, empty without
  // the pool.
  virtual std::u16string FormatPoolTextWith(const char16_t* key, const std::u16string& outsideValue,
                                            const std::u16string& ownValue) = 0;
  // The text of that resource id used as a format with the error text of `code` and the code.
  virtual std::u16string FormatTrayError(UINT id, DWORD code) = 0;
  // The settings-password gate of that area; true when the user may go on.
  virtual bool PassSettingsPassword(int32_t area) = 0;
  virtual void TrackUsageEvent(const std::u16string& category, const std::u16string& action,
                               const std::u16string& label) = 0;
  virtual void OpenSettingsPage(const std::u16string& page) = 0;
  virtual void RunAuthorizationDialog() = 0;
  // Shows the last popup shown again, whatever silent mode says; nothing when there is none.
  virtual void ShowLastPopupAgain() = 0;
  // The settings import dialog with that file.
  virtual void ImportSettingsFile(const std::u16string& path) = 0;
  // The engine's log, null when the program has none.
  virtual IZemroLog* EngineLog() = 0;
  // Keeps the task among those the user interface started, which the scan pages follow.
  virtual void RegisterUiScanTask(const std::u16string& taskGuid) = 0;
  // Makes the explorer-scan window into `window` when it is empty, then refreshes or opens it and brings it
  // forward. The tray keeps it until the window says it closed.
  virtual void ShowExplorerScanWindow(std::unique_ptr<CWnd>& window) = 0;
};

class TrayDialogRequests;
class PopupSink;
class TrayProgramRequests;
class TrayRequestHost;

class CSystemTray : public ShutdownGuardedWnd {
 public:
  static constexpr int32_t kNoIconState = 9;

  // `popups` takes the popups the tray window is asked for.
  CSystemTray(TrayCommandSink& sink, PopupSink& popups);
  ~CSystemTray() override;
  CSystemTray(const CSystemTray&) = delete;
  CSystemTray& operator=(const CSystemTray&) = delete;

  using CWnd::Create;
  // Registers the tray class, makes the hidden window owned by `owner`, publishes the class to other
  // processes and starts the watcher when the single-instance event exists; then adds the icon, its messages
  // going to the owner's window when it has one, else to the tray window, with the balloon only when
  // `showBalloon` and its text is not empty. Answers whether the icon was added; when not, it is tried again
  // every 500 ms.
  BOOL Create(CWnd* owner, HICON icon, const std::u16string& tooltip, const std::u16string& balloonTitle,
              const std::u16string& balloonText, bool showBalloon);
  // Adds the icon anew (removing a stale one first); while the shell refuses, tries again every 500 ms.
  BOOL AddIcon();
  BOOL ShowIcon();
  BOOL HideIcon();
  BOOL RemoveIcon();
  BOOL SetTooltipText(const std::u16string& text);
  // Shows or hides the icon as the engine's settings say, and animates the green state when they ask; a hidden
  // icon turns the animation setting off too.
  void ApplyIconSettings();
  // Prepares the tray menu (the first submenu of its resource) before it is shown.
  void AdjustTrayMenu(HMENU menu);
  // The icon's mouse and tooltip events; 0 for another icon or without the menu.
  LRESULT OnTrayNotification(WPARAM first, LPARAM second);
  bool IsIconHidden() const { return hidden_; }
  bool IsIconRemoved() const { return removed_; }
  // The window the scan pages keep with the tray; it goes with the tray.
  // Sets the stop event and joins the single-instance listener, the desktop's pipe server with its workers, the
  // keyboard bridge and the secure desktop's taskbar thread, whose windows must be gone before the application
  // deletes the taskbar they belong to. The destructor stops them too.
  void StopThreads();
  void SetAuxWindow(std::unique_ptr<CWnd> window) { auxWindow_ = std::move(window); }
  CWnd* AuxWindow() const { return auxWindow_.get(); }
  // Null while no explorer-scan window is open.
  CWnd* ExplorerScanWindow() const { return explorerScan_.get(); }
  // Takes the tray's own timers (also when another window forwards them) so they are not dispatched.
  BOOL PreTranslateMessage(MSG* message) override;
  // Queues the command under the tray's lock and posts the run message with `wParam`.
  BOOL PostCommand(const std::u16string& command, WPARAM wParam);
  // The safe browser's start texts, kept for the secure desktop's pipe server until it starts the browser.
  notify::StartTextTable& StartTexts() { return startTexts_; }
  // Where the popup and dialog requests go; until it is given they are answered without showing anything.
  void SetRequestHost(TrayRequestHost* host);

 protected:
  afx_msg LRESULT OnRunQueuedCommand(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSandmoorBrowser(WPARAM wParam, LPARAM lParam);
  // The account is disconnected here, after the message that asked for it is done.
  afx_msg LRESULT OnUnpairDevice(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStartBrowser(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBroadcastEvent(WPARAM code, LPARAM value);
  afx_msg LRESULT OnReloadTheme(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnReloadEngineLanguage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHotKey(WPARAM id, LPARAM keys);
  afx_msg LRESULT OnSequenceStep(WPARAM window, LPARAM sequence);
  afx_msg LRESULT OnTaskbarCreated(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSettingChange(WPARAM action, LPARAM section);
  afx_msg LRESULT OnSessionChange(WPARAM change, LPARAM session);
  afx_msg BOOL OnCopyData(CWnd* sender, COPYDATASTRUCT* data);
  afx_msg void OnOpen();
  afx_msg void OnExit();
  afx_msg void OnShieldsOff(UINT command);
  afx_msg void OnSilentMode();
  afx_msg void OnShieldsOn();
  afx_msg void OnSandmoorMenu();
  afx_msg void OnInternetLock();
  afx_msg void OnUpdateDefinitions();
  afx_msg void OnUpdateProgram();
  afx_msg void OnAbout();
  afx_msg void OnAuthorization();
  afx_msg void OnShowLastPopup();
  afx_msg LRESULT OnExplorerScanClosed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowMessagePopup(WPARAM wParam, LPARAM record);
  afx_msg LRESULT OnShowPopup(WPARAM wParam, LPARAM record);
  afx_msg LRESULT OnShowRemoteToaster(WPARAM element, LPARAM remoteKind);
  afx_msg LRESULT OnBrowserNotification(WPARAM started, LPARAM lParam);
  afx_msg LRESULT OnRunDialog(WPARAM wParam, LPARAM record);
  afx_msg LRESULT OnRunCountDownDialog(WPARAM record, LPARAM lParam);
  afx_msg LRESULT OnBrowserCleanupSettings(WPARAM requester, LPARAM lParam);
  afx_msg LRESULT OnShowMessageBox(WPARAM wParam, LPARAM record);
  afx_msg LRESULT OnExplorerScan(WPARAM wParam, LPARAM paths);
  afx_msg LRESULT OnScreenSaverScan(WPARAM number, LPARAM lParam);
  afx_msg LRESULT OnRunAlertDialog(WPARAM wParam, LPARAM record);
  afx_msg LRESULT OnRunFirewallQuestion(WPARAM wParam, LPARAM record);
  afx_msg LRESULT OnRunNetworkDetected(WPARAM wParam, LPARAM record);
  afx_msg LRESULT OnScreenSaverSettings(WPARAM requester, LPARAM lParam);
  afx_msg LRESULT OnUiExtensionEvent(WPARAM event, LPARAM handler);
  afx_msg LRESULT OnRunCommandText(WPARAM wParam, LPARAM text);
  afx_msg LRESULT OnFixUnprotected(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLoadLanguage(WPARAM wParam, LPARAM language);
  afx_msg LRESULT OnAskSettingsPassword(WPARAM wParam, LPARAM record);
  afx_msg LRESULT OnAskConsent(WPARAM wParam, LPARAM record);
  afx_msg LRESULT OnStartAssistanceViewer(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()

 private:
  void CreateWindowWithRetries(CWnd* owner);
  void FillNotifyData(CWnd* owner, HICON icon, const std::u16string& tooltip);
  void AddBalloon(const std::u16string& balloonTitle, const std::u16string& balloonText);
  // NIM_ADD followed by NIM_SETVERSION; success needs both.
  bool AddWithVersion();
  void ReAddIcon();
  void StartRetryTimer();
  void OnRetryTimer();
  // Starts the timer unless it runs; `running` keeps its id.
  void StartTimerOnce(UINT_PTR& running, UINT_PTR id, UINT period);
  void StopTimer(UINT_PTR& running);
  void OnStateTimer();
  void OnIdleTimer();
  // Event 2 answers 2 when the state is the one shown, else shows it and answers 0; event 14 always shows it
  // anew. 1 without the engine.
  LRESULT RefreshProtectionState(AppEvent event);
  void FollowResourceWord(const BYTE* record);
  // The id of the menu's default item; 0 when the menu cannot be loaded.
  UINT DefaultCommand();
  // The button went up after it went down on the icon: the default command runs.
  LRESULT OnLeftClick();
  LRESULT ShowTrayMenu();
  void SetIconState(int32_t state);
  void LoadIconFrames(UINT firstId, UINT lastId);
  void ModifyIcon(UINT flags);
  bool StartIconAnimation();
  void StopIconAnimation();
  void OnAnimationTimer();
  // True when the engine changed its state since the last look, which is now.
  bool EngineChangedSinceLastLook(IZemroCore& core);
  void AnimateStep();
  void StartSingleInstanceListener();
  void StartDesktopPipe();
  // Joins the listener once the stop event is set.
  void StopSingleInstanceListener();
  void SingleInstanceListenerThread(HANDLE shared, HANDLE stop);

  TrayCommandSink& sink_;
  PopupSink& popups_;
  crt::Mutex commandsLock_;
  std::deque<std::u16string> commands_ ZM_GUARDED_BY(commandsLock_);
  NOTIFYICONDATAW notifyData_;
  UINT savedFlags_ = 0;
  UINT version_ = 0;
  bool hidden_ = true;
  bool removed_ = true;
  bool addPending_ = false;
  UINT_PTR retryTimer_ = 0;
  // The pictures of the state shown: one, or the animation's frames.
  std::vector<HICON> iconFrames_;
  bool animateEnabled_ = true;
  UINT_PTR animationTimer_ = 0;
  size_t frameIndex_ = 0;
  // The picture before the animation started, put back when it stops.
  HICON staticIcon_ = nullptr;
  DWORD lastLookTick_ = 0;
  // The engine's overall state shown; none before the first refresh.
  int32_t iconState_ = kNoIconState;
  DWORD lastResourceWord_ = 0;
  UINT_PTR stateTimer_ = 0;
  UINT_PTR idleTimer_ = 0;
  bool leftButtonDown_ = false;
  // The position of the menu's default item.
  UINT defaultItem_ = 0;
  HANDLE stopEvent_ = nullptr;
  std::unique_ptr<RemoteControlSessionNotice> sessionNotice_;
  notify::StartTextTable startTexts_;
  std::unique_ptr<notify::TrayDesktopHost> desktopHost_;
  std::unique_ptr<notify::DesktopPipeServer> desktopPipe_;
  std::unique_ptr<CWnd> auxWindow_;
  HANDLE singleInstanceEvent_ = nullptr;
  std::thread singleInstanceListener_;
  // Made by the first explorer scan, kept until its window closed.
  std::unique_ptr<CWnd> explorerScan_;
  notify::TrayCopyData copyData_{sink_, explorerScan_};
  TrayRequestHost* requestHost_ = nullptr;
  std::unique_ptr<TrayDialogRequests> dialogRequests_;
  std::unique_ptr<TrayProgramRequests> programRequests_;
};
