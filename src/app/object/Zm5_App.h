#pragma once

// The one application object of the user-interface process. It owns what lives for the whole run (the
// engine's interfaces, the hidden windows, the popup manager, the task pool, the product state), starts
// the program in its fixed order, runs the message pump with its filters and idle work, and ends the
// process itself at exit.

#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/object/RunningApp.h"
#include "browser/ZmChromeApp.h"
#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "htmlui/ZmApp.h"
#include "htmlui/ZmAppContext.h"
#include "modules/UniqueModule.h"
#include "win32/UniqueHandle.h"

// Edition types of IZemroCore::GetEdition.
inline constexpr int32_t kEditionStarter = 1;
inline constexpr int32_t kEditionAdvanced = 2;
inline constexpr int32_t kEditionComplete = 3;
inline constexpr int32_t kEditionSummit = 12;
inline constexpr int32_t kEditionWorkplace = 14;

inline bool IsConsumerEdition(int32_t edition) {
  return edition == kEditionStarter || edition == kEditionAdvanced || edition == kEditionComplete ||
         edition == kEditionSummit;
}

// The engine's shared events the notification thread serves.
inline constexpr DWORD kUiRefreshEventId = 0x4002C;
inline constexpr DWORD kLanguageChangeEventId = 0x40058;

// How long exit waits for the remote-content resolver to end once told to.
inline constexpr DWORD kResolverStopMs = 1000;

// The exit code of a start that failed (the engine library, OLE, the HTML engine or the resources).
inline constexpr UINT kExitStartFailed = 1;

// Adds the fonts of the suite's data folder for this process; a file that fails is skipped.
void AddPrivateFonts();

class AppIpmRequestSource;
class AppNotificationHost;
class AppNotifications;
class AppPopupHost;
class AppScanTrackerHost;
class CUiExtensionEventsPoller;
class CZemroUtil;
class CommandTracking;
class CustomLogoDownloads;
class LanguageSwitch;
class LoginCookieEvents;
class MessageSuppression;
class MobileSecurityCheck;
class ParamMap;
class PartnerOffers;
class ProductInstallations;
class ProductState;
class RebootQuestion;
class EarlyBrowserStart;
class RemoteContentPresenter;
class RunningScanTracker;
class ShieldSwitches;
class StartUpWaits;
class TaskPool;
class UpdateInterstitialOutcome;
class UpdateStatusQuery;
class Zm5_ConfigFactory;
class ZmConfigFactory;
class Zm5_EngineInterfaces;
class ZmCookieStore;
class ZmPopupManager;
struct CefWindowParams;
struct HtmlSetupState;
struct StartupSwitches;
struct UiConditionContext;
struct ZmCookie;
class AppTrayRequests;
class AppTunnelixTrayHost;
class ApplicationIcons;
class CSystemTray;
class CTrayWnd;
class NamedFrames;
class TunnelixTray;
class Zm5_MainWnd;
class Zm5_Taskbar;
struct AppSubsystemHosts;
namespace kdw::offering {
class ProductManager;
}  // namespace kdw::offering
namespace sandbox {
class SecureDesktopShell;
}  // namespace sandbox
class ZmDlg_Settings;

// The balloon the tray icon shows at the first start of the program.
struct TrayBalloon {
  std::u16string title;
  std::u16string text;
  bool show = false;
};

namespace app {
struct AppCommandHosts;
template <class Owner>
struct NamedStep;
}  // namespace app

class Zm5_App : public ZmApp, public ZmAppContext, public ZmChromeApp {
 public:
  using ZmCookie = ::ZmCookie;

  // `htmlEngineFile`: the HTML engine module to bind, null for the one beside the program.
  explicit Zm5_App(LPCWSTR htmlEngineFile = nullptr);
  ~Zm5_App() override;

  using Step = app::NamedStep<Zm5_App>;
  // InitInstance's steps in their order; a step may end the start with InitInstance's answer, and past the last
  // the answer is TRUE.
  static std::span<const Step> StartUpSteps();
  // ExitInstance's steps in their order, but in a browser sub-process; past the last, the process ends.
  static std::span<const Step> ExitSteps();

  BOOL InitInstance() override;
  BOOL PumpMessage() override;
  BOOL OnIdle(LONG count) override;
  // Ends the process (but in a browser sub-process): 0 after a normal run, a second instance or the welcome
  // before a reboot, kExitStartFailed after a failed start.
  int ExitInstance() override;
  BOOL ProcessMessageFilter(int code, LPMSG message) override;

  // Runs the command later on the UI thread, through the tray window's command queue.
  void PostAppCommand(LPCWSTR command) override;
  std::u16string GetDevResourcePath() override;
  ZmPopupManager* GetToasterManager() override { return popupManager_.get(); }
  ZmConfigFactory* GetValueAdapterFactory() override;
  // Checks a field by its "validation" name (Zm5_AppValueChecks.cpp).
  bool ValidateValue(VALUE& value, LPCWSTR validation, std::u16string& message) override;
  int SaveUiValue(LPCWSTR name, const void* data, DWORD size) override;
  int LoadUiValue(LPCWSTR name, void* buffer, DWORD size) override;
  bool IsScreenReaderActive() override;
  bool UseLocalizedLogo(bool refresh) override;
  void TrackPageView(const std::u16string& page) override;
  // What the browser code asks of the application (Zm5_AppBrowserServices.cpp): addresses go to the user's
  // browser, preferring the engine's launcher; log lines to the remote-content log; UI values come from the
  // engine; the program folder is the one the suite's installation records, else its own; the data folder is the
  // program's own in the user's application-data folder, empty when the user has none, so that the browser does not
  // keep its data at the root; the language is the engine's UI language, English when it cannot be read.
  void OpenUrl(const std::u16string& url) override;
  // The HTML windows' own way of opening an address stays the framework's.
  using ZmApp::OpenUrl;
  void WriteRemoteContentLog(LPCWSTR text) override;
  bool GetUiValueText(LPCWSTR name, std::u16string* out) override;
  std::u16string GetProgramFolder() override;
  std::u16string GetAppDataFolder() override;
  WORD GetUILanguage() override;
  // The installed shields and the firewall take the saved settings over, the tray icon and silent mode follow
  // them; the engine and a shown main window are told (Zm5_AppSettingsSaved.cpp).
  void OnSettingsSaved() override;
  // A child web-content window of the class the parameters name, on their address (an element number becomes
  // that element's https request address); null when the address or the window cannot be made. Fills in the
  // caller's missing loading and offline pages and the completed address.
  CWnd* CreateChromiumWindow(CefWindowParams& params) override;
  // True when the command word is one of the application's words, whatever its handler did.
  bool runCommand(ZmHtm_Command& command) override;
  bool RunHelperCommand(ZmHtm_Command& command) override { return RunUiExtensionCommand(command); }
  // The outer HTML of the template pool's element of that id; false without a pool or such an element.
  bool CallOptionalHandler2(LPCWSTR id, std::u16string& html) override;
  // Hands a command of the target "vps" to the engine's UI extensions: the word, and the tokens after it
  // each followed by a tab. False only without a command word.
  bool RunUiExtensionCommand(ZmHtm_Command& command);
  // Posts the event (WM_APP, the code, the value) to every open HTML window, then to the tray window; from
  // any thread. Answers 0.
  int BroadcastNotification(AppEvent event, LPARAM value) override;
  void PostToTrayWindow(UINT message) override;
  // The condition functions of the pages ("is_snx_loaded()").
  bool EvaluateUiFunction(LPCWSTR function, HELEMENT element) override;

  // install_language:<language id>; install_from_url(url=…, hash=…, silent=1, ask=0) (Zm5_AppUpdate.cpp).
  void InstallLanguageCommand(ZmHtm_Command& command);
  void InstallFromUrlCommand(ZmHtm_Command& command);

  // The shields' stops and silent mode (ShieldSwitches.h).
  ShieldSwitches& Shields() { return *shieldSwitches_; }
  // The reboot question (RebootQuestion.h).
  // Asks the user to restart the computer when the engine wants it (`force` also in silent mode), unless a
  // question is open or, for a repeated question of a caller, the user postponed already.
  bool RebootIfAsked(bool force, int32_t callerFlags, bool repeat) override;
  bool IsRebootQuestionOpen() const override;
  void SetRebootQuestionOpen(bool open) override;
  bool ShowRebootReminder(int32_t callerFlags) override;
  // The callers' flags of the reboot questions the user postponed.
  int32_t RebootPostponementFlags() const;

  // The icons, the hidden owner and tray windows and the main window object (without its window), the first
  // start's balloon and sound; then the browser start and the tray's state refresh are posted to the tray
  // window. Nothing here fails the start.
  void CreateMainWindow();
  // Starts the embedded browser, when it is wanted, with the engine's version in its user agent, then opens
  // the main window when the user interface is to be shown and it has no window yet. Answers 0.
  int GetBrowserUserAgent();

  // The start's command-line switches, from the framework's command line.
  void ParseCommandLine();
  // True when another instance runs (it has been told) and this process must end.
  bool CheckSingleInstance();
  // False only when the engine's interfaces cannot be had.
  bool ConnectEngine();

  // Creates and registers every behaviour the pages name, in front of the two built-in ones.
  void InitBehaviors();
  // Turns the engine's refresh and language-change events into work on the UI thread until exit stops it.
  void StartNotificationThread();
  static DWORD NotificationEventThread(LPVOID app);
  // At exit: at most 1000 ms of waiting; the handle is closed in any case.
  void StopNotificationThread();
  // The configured address serves until the resolver has answered.
  void StartIpmDomainResolver();
  static DWORD ResolveIpmDomainThread(LPVOID app);
  // Tells the resolver to end and waits at most `waitMs` for it; the handle is closed in any case.
  void StopIpmDomainResolver(DWORD waitMs);
  HANDLE ResolverThread() const { return resolverThread_.get(); }
  HANDLE NotificationThread() const { return notificationThread_.get(); }
  // Counts the directory's computers on a thread of its own when the last count is 30 days old.
  void ScheduleAdComputerCount();
  // Scan tasks or their state changed.
  void OnTasksChanged();
  // The open settings window loads that contents page; without one, the settings window opens on it
  // (Zm5_AppSettingsPage.cpp).
  void OpenSettingsPage(const std::u16string& page);
  // The open settings window's handle; null when none is open.
  HWND GetSettingsDialogWindow();

  const StartupSwitches& Switches() const { return *switches_; }
  IZemroCore* Core() const override;
  IZemroLog* Log() const override;
  IZemroFirewall* Firewall() const override;
  // Null before CreateMainWindow and after exit.
  Zm5_MainWnd* MainWindow() const { return mainWindow_.get(); }
  const ApplicationIcons& Icons() const { return *icons_; }
  HICON WarningIcon() const { return warningIcon_; }
  const std::u16string& AppTitle() const { return appTitle_; }
  const TrayBalloon& FirstStartBalloon() const { return firstStartBalloon_; }
  bool WindowsReady() const { return windowsReady_; }
  CZemroUtil& Util() override { return *util_; }
  TaskPool& Tasks() override { return *taskPool_; }
  ProductState& Product() override { return *productState_; }
  AppIpmRequestSource& IpmRequests() { return *ipmRequests_; }
  ZmCookieStore& Cookies() { return *cookies_; }
  RemoteContentPresenter& RemoteContent() { return *remoteContent_; }
  const CommandTracking& PageCommandTracking() const { return *commandTracking_; }
  // Updates and installations (Zm5_AppUpdate*.cpp).
  UpdateStatusQuery* UpdateStatus() { return updateStatus_.get(); }
  // Shows the main window, starts the program update unless it already runs, and opens the update settings.
  virtual void UpdateProgram();
  // The remote-content page the engine wants before a program update, else the update at once.
  virtual void UpdateProgramOrShowInterstitial();
  // `argument`: the language id in decimal; nothing for none, 0 or no number. The language is stored and loaded
  // only when the installer finished with exit code 0.
  virtual void InstallLanguage(const std::u16string& argument, HWND window);
  // "silent" 1 downloads and runs the installer on a worker, unless the command comes from remote content;
  // otherwise the installation dialog runs, asking first unless "ask" is given and not 1.
  virtual void InstallFromUrl(const ParamMap& parameters, bool fromRemoteContent);
  virtual void InstallDropbox();
  // Partner-product offers (PartnerOffers.h).
  PartnerOffers& Offers() { return *offers_; }
  CTrayWnd& OwnerWindow() { return *trayWnd_; }
  CSystemTray& TrayIcon() { return *systemTray_; }
  // The one owner of the safe-browsing desktop, which the tray's pipe server acts on.
  sandbox::SecureDesktopShell& SecureDesktop() { return *secureDesktop_; }
  TunnelixTray& VpnTrayIcon() { return *tunnelixTray_; }
  // The notification area's icons of start-up: the program's, with the balloon only on the first start,
  // and the VPN's when the VPN is installed; icons of ended processes are purged first.
  void CreateTrayIcons(CWnd* owner, bool firstStart, const std::u16string& balloonTitle,
                       const std::u16string& balloonText);
  // The main window's handle for any thread; null while it has none.
  HWND MainWindowHandle() const override;
  RunningScanTracker& ScanTracker() { return *scanTracker_; }
  CUiExtensionEventsPoller& UiExtensions() { return *uiExtensions_; }
  // While the mobile-security check's thread runs, a second is not started; the program's exit waits for it
  // (MobileSecurityCheck.h).
  void StartMobileSecurityCheck();
  bool MobileSecurityCheckRunning();
  // The partner-product installation (ProductInstallations.h): one thread at a time, false when one runs or it
  // cannot start. The thread's body owns its parameter map (null answers 160); the program's exit waits for it.
  bool StartProductInstallation(const ParamMap& parameters);
  bool ProductInstallationRunning();
  static DWORD InstallProductThread(void* parameters);
  const MessageSuppression& Suppression() const { return *suppression_; }
  HANDLE SingleInstanceEvent() const { return singleInstanceEvent_.get(); }
  bool StartFailed() const { return startFailed_; }
  const HtmlSetupState& Html() const { return *html_; }
  // The engine's two notification sinks; the start registers them with the engine.
  AppNotifications& Notifications() { return *notifications_; }

  // The run-time language switch (LanguageSwitch.h).
  LanguageSwitch& Languages() { return *languages_; }
  // True when a new theme module was loaded and kept; `reload` also refreshes the main window.
  bool LoadThemeResDll(bool reload);
  // Downloads the partner logo the settings name on a worker thread; a new logo in place is broadcast as event 24.
  int StartCustomLogoUpdate();
  // Tells the engine which user-interface process, window station and desktop it serves.
  void RegisterUiSessionWithEngine();
  // Engine notifications in the short forms the developer words and the start give: each builds the engine's
  // arguments and answers what the engine's own notification answers. A network comes by name, a profile by mode
  // and an application by its GUID text (87 when that does not parse).
  DWORD OnShowDialogRequest(UINT flags, LPCWSTR html, int32_t elementId);
  DWORD OnNetworkDetected(LPCWSTR networkName);
  DWORD OnFirewallProfileChanged(int32_t profile);
  DWORD OnFirewallRuleApplied(LPCWSTR applicationId, int32_t kind);

  // The start's one-time actions; each is independent, and a failure ends only its own.
  // A quick scan once, when the one-shot request is consumed.
  void RunQuickScanAtStartup();
  // The patch-management rescan and the browser clean-up's start watcher, as far as their components are installed.
  void StartBrowserCleanup();
  void StopBrowserCleanupWatcher();
  void ShowBrowserWebRepOffer();
  // Consumer editions only: the remote-content welcome page, modal; returns when it is closed.
  void ShowWelcomeDialog(int32_t edition);
  // The cloud-storage offers are refreshed ten minutes later on a worker, when either is on offer.
  void ScheduleCloudStorageOffers();
  // The remote-content element the installer asked for: a toaster (85 also in silent mode, 187), else the browser.
  void ShowRemoteElementAtStartup(int32_t element);
  // Five seconds later, and after the resolver (at most 15 s more), the app store window on the UI thread.
  void ShowSetupOutroAsync();
  void ShowAppStoreWindow();
  void ApplySandmoorDesktopSettings();
  void ImportZemroComCookiesOnce();
  void OfferMobileSecurityOnce();
  // Asks the UI-extension host for the login-cookie files; their events stay open for the import.
  void ImportLoginCookies();
  void ShowCleanupServiceToasterOnce();
  // At most once in seven days: asks the UI-extension host whether the mobile product may be offered.
  void RefreshPushPinState();
  // Writes the answer signalled within 5000 ms as the push pin's state (4 or 0); a time-out writes nothing.
  static void WaitForPushPinAnswer(const StartUpWaits& waits, HANDLE event, const std::u16string& statsFile);
  // The frames kept by name (NamedFrames): made on first use and kept until exit, so a closed frame's window is
  // made again on the same object. GetPageFrame makes a settings frame for the page when none is kept.
  ZmDlg_Settings* GetPageFrame(const std::u16string& page);
  // Null when nothing is kept under the key.
  ZmDlg_Settings* FindNamedFrame(const std::u16string& key) const;
  // Keeps `frame` under the key; the object kept there before is deleted, its window with it.
  ZmDlg_Settings* ReplaceNamedFrame(const std::u16string& key, std::unique_ptr<ZmDlg_Settings> frame);
  // Shows the frame modeless over the desktop, its window made on the resource with the parameters when it has
  // none (the caption "title", else the edition's name), and gives it the focus. A null frame shows nothing.
  void ShowNamedFrame(ZmDlg_Settings* frame, std::u16string_view resource, const ParamMap& parameters, int showCommand);
  LoginCookieEvents& LoginCookies() { return *loginCookies_; }
  const StartUpWaits& StartUpPauses() const { return *startUpWaits_; }

  // The settings-password areas unlocked this run, a mask the password gate ORs into; a frame opened for
  // exactly these areas locks them again when it closes.
  UINT unlockedAreas = 0;
  UINT UnlockedAreas() const override { return unlockedAreas; }
  void SetUnlockedAreas(UINT areas) override { unlockedAreas = areas; }

 private:
  // InitInstance answers at once, after the step now running.
  void EndStart(BOOL answer) { startAnswer_ = answer; }
  void FailStartUnless(bool done);
  void EndStartInBrowserSubProcess();
  // Exactly one of the setup outro, the welcome screen, the safe-browsing desktop, the main window or a trimmed
  // working set.
  void ShowFirstScreen();
  void InitSuiteLibrariesOnce();
  // The HTML engine's extra exports, the language, common and theme modules and the template pool; false
  // fails the start.
  bool InitHtmlayoutAndResources();
  bool LoadStartLanguage();
  bool LoadCommonResources();
  void ReadEngineVersion();
  void ReadRemoteContentFacts();
  // Hands the remote-content log to the HTML engine, when its module has the setter.
  void SetRemoteContentLogCallback();
  void AddTrackingModules();
  void InitRemoteCacheFolder();
  // Hands the HTML engine module's cookie setters, as far as it exports them, to the cookie store.
  void RegisterEngineCookieCallbacks();
  void LoadScriptScanLibrary();
  void SyncDesktopGadgetState();
  void OnSessionEnd();
  void StopScriptScanLibrary();
  // Marks it closed (-1), so a later start finds no holder.
  void CloseSingleInstanceEvent();
  void ServeNotificationEvents(const HANDLE (&events)[2]);
  [[noreturn]] void EndProcess();
  int32_t ReadEngineInt(LPCWSTR url);
  std::u16string CommandLineText() const;
  void ShowRemoteElementToaster(const std::u16string& url, bool evenInSilentMode);

  void DestroyApplicationIcons();
  bool CreateOwnerWindow();
  void PrepareFirstStart();
  void DestroyMainWindow();
  void DeleteFrameWindows();
  static DWORD InstallMobileSecurityThread(void* unused);

  // What the tray's commands do (Zm5_AppTrayCommands.h).
  class TrayCommands;

  // First, so that RunningApp answers while the rest goes.
  RunningAppRegistration runningApp_{*this};
  std::unique_ptr<CZemroUtil> util_;
  std::unique_ptr<MessageSuppression> suppression_;
  std::unique_ptr<CTrayWnd> trayWnd_;
  crt::Mutex appLock_;
  std::unique_ptr<LoginCookieEvents> loginCookies_;
  // Before the tray, whose pipe server acts on it until the tray goes.
  std::unique_ptr<sandbox::SecureDesktopShell> secureDesktop_;
  std::unique_ptr<TrayCommands> trayCommands_;
  // What the application hands the behaviours, adapters and windows it makes for one subsystem's need; made from
  // the objects it owns once they all exist, but before the tray's requests, which make frames, so that it outlives
  // what it serves.
  std::unique_ptr<AppSubsystemHosts> hosts_;
  // Before the tray's requests and the tray, which hand it their popups; the popup host before the manager,
  // which may still close popups as it goes.
  std::unique_ptr<AppPopupHost> popupHost_;
  std::unique_ptr<ZmPopupManager> popupManager_;
  std::unique_ptr<AppTrayRequests> trayRequests_;
  std::unique_ptr<CSystemTray> systemTray_;
  std::unique_ptr<AppTunnelixTrayHost> tunnelixTrayHost_;
  std::unique_ptr<TunnelixTray> tunnelixTray_;
  // Before the scan tracker's host, which reads its template pool.
  std::unique_ptr<HtmlSetupState> html_;
  std::unique_ptr<LanguageSwitch> languages_;
  std::unique_ptr<AppScanTrackerHost> scanTrackerHost_;
  std::unique_ptr<RunningScanTracker> scanTracker_;
  std::unique_ptr<ShieldSwitches> shieldSwitches_;
  std::unique_ptr<RebootQuestion> rebootQuestion_;
  std::unique_ptr<PartnerOffers> offers_;
  std::unique_ptr<ProductInstallations> productInstallations_;
  std::unique_ptr<MobileSecurityCheck> mobileSecurity_;
  std::unique_ptr<Zm5_ConfigFactory> configFactory_;
  std::unique_ptr<CUiExtensionEventsPoller> uiExtensions_;
  // Before the pool: its workers may pause on it until the pool has joined them.
  std::unique_ptr<StartUpWaits> startUpWaits_;
  // Before the pool: its workers download through it until the pool has joined them.
  std::unique_ptr<CustomLogoDownloads> customLogo_;
  std::unique_ptr<TaskPool> taskPool_;
  std::unique_ptr<ProductState> productState_;
  // Before the engine, which may call them until it is released.
  std::unique_ptr<AppNotificationHost> notificationHost_;
  std::unique_ptr<AppNotifications> notifications_;
  std::unique_ptr<Zm5_EngineInterfaces> engine_;
  std::unique_ptr<AppIpmRequestSource> ipmRequests_;
  std::unique_ptr<StartupSwitches> switches_;
  std::unique_ptr<ZmCookieStore> cookies_;
  std::unique_ptr<CommandTracking> commandTracking_;
  modules::UniqueModule commonDialogs_;
  modules::UniqueModule scriptScanLibrary_;
  win32::UniqueHandle singleInstanceEvent_;
  win32::UniqueHandle notificationThread_;
  win32::UniqueHandle resolverThread_;
  // Signalled to end the resolver's pause.
  win32::UniqueHandle resolverStop_;
  bool dispatching_ = false;
  bool suiteLibrariesReady_ = false;
  bool safeMode_ = false;
  bool localizedLogo_ = false;
  std::unique_ptr<UpdateStatusQuery> updateStatus_;
  std::unique_ptr<UpdateInterstitialOutcome> updateInterstitial_;
  bool startFailed_ = false;
  std::optional<BOOL> startAnswer_;
  // Asked once by the start, for the steps after it.
  int32_t startEdition_ = 0;
  int32_t remoteElementAtStart_ = 0;
  std::unique_ptr<ApplicationIcons> icons_;
  // The system's shared icon, never destroyed.
  HICON warningIcon_ = nullptr;
  // Made at start-up; ExitInstance deletes it.
  Zm5_Taskbar* secureTaskbar_ = nullptr;
  std::u16string appTitle_;
  TrayBalloon firstStartBalloon_;
  std::unique_ptr<Zm5_MainWnd> mainWindow_;
  std::unique_ptr<NamedFrames> namedFrames_;
  // What the command words need beyond the context; after the objects it is made from.
  std::unique_ptr<app::AppCommandHosts> commandHosts_;
  // The main window as the notification thread sees it: that thread starts before the window is made.
  std::atomic<Zm5_MainWnd*> mainWindowForThreads_ = nullptr;
  bool windowsReady_ = false;
  std::unique_ptr<EarlyBrowserStart> earlyBrowserStart_;
  // Last, so that its dialog goes before the rest of the application.
  std::unique_ptr<RemoteContentPresenter> remoteContent_;
};
