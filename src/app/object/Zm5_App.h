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

#include "app/object/ConsumerEditions.h"
#include "app/object/RunningApp.h"
#include "browser/ZmChromeApp.h"
#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "htmlui/ZmApp.h"
#include "htmlui/ZmAppContext.h"
#include "modules/UniqueModule.h"
#include "win32/UniqueHandle.h"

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
class CustomLogoRefresh;
class EngineEventThread;
class IpmDomainResolverThread;
class LanguageSwitch;
class LoginCookieEvents;
class MessageSuppression;
class MobileSecurityCheck;
class ParamMap;
class PartnerOffers;
class ProductInstallations;
class ProgramUpdates;
class ProductState;
class RebootQuestion;
class EarlyBrowserStart;
class RemoteContentPresenter;
class RunningScanTracker;
class ShieldSwitches;
class StartUpActions;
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

  // The shields' stops and silent mode (ShieldSwitches.h).
  ShieldSwitches& Shields() { return *shieldSwitches_; }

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

  const StartupSwitches& Switches() const { return *switches_; }
  // Null before CreateMainWindow and after exit.
  Zm5_MainWnd* MainWindow() const { return mainWindow_.get(); }
  const ApplicationIcons& Icons() const { return *icons_; }
  const std::u16string& AppTitle() const { return appTitle_; }
  const TrayBalloon& FirstStartBalloon() const { return firstStartBalloon_; }
  bool WindowsReady() const { return windowsReady_; }
  AppIpmRequestSource& IpmRequests() { return *ipmRequests_; }
  ZmCookieStore& Cookies() { return *cookies_; }
  RemoteContentPresenter& RemoteContent() { return *remoteContent_; }
  const CommandTracking& PageCommandTracking() const { return *commandTracking_; }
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
  RunningScanTracker& ScanTracker() { return *scanTracker_; }
  CUiExtensionEventsPoller& UiExtensions() { return *uiExtensions_; }
  bool StartFailed() const { return startFailed_; }
  const HtmlSetupState& Html() const { return *html_; }
  // The engine's two notification sinks; the start registers them with the engine.
  AppNotifications& Notifications() { return *notifications_; }

  // The run-time language switch (LanguageSwitch.h).
  LanguageSwitch& Languages() { return *languages_; }
  LoginCookieEvents& LoginCookies() { return *loginCookies_; }

 private:
  // The framework's, the context's and the browser code's calls: reached through those interfaces only.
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
  // The reboot question (RebootQuestion.h).
  // Asks the user to restart the computer when the engine wants it (`force` also in silent mode), unless a
  // question is open or, for a repeated question of a caller, the user postponed already.
  bool RebootIfAsked(bool force, int32_t callerFlags, bool repeat) override;
  bool IsRebootQuestionOpen() const override;
  void SetRebootQuestionOpen(bool open) override;
  bool ShowRebootReminder(int32_t callerFlags) override;
  IZemroCore* Core() const override;
  IZemroLog* Log() const override;
  IZemroFirewall* Firewall() const override;
  CZemroUtil& Util() override { return *util_; }
  TaskPool& Tasks() override { return *taskPool_; }
  ProductState& Product() override { return *productState_; }
  // The main window's handle for any thread; null while it has none.
  HWND MainWindowHandle() const override;
  // The settings-password areas unlocked this run, a mask the password gate ORs into; a frame opened for
  // exactly these areas locks them again when it closes.
  UINT unlockedAreas_ = 0;
  UINT UnlockedAreas() const override { return unlockedAreas_; }
  void SetUnlockedAreas(UINT areas) override { unlockedAreas_ = areas; }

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
  [[noreturn]] void EndProcess();
  int32_t ReadEngineInt(LPCWSTR url);
  std::u16string CommandLineText() const;

  void DestroyApplicationIcons();
  bool CreateOwnerWindow();
  void PrepareFirstStart();
  void DestroyMainWindow();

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
  std::unique_ptr<CustomLogoRefresh> customLogo_;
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
  std::unique_ptr<EngineEventThread> engineEvents_;
  std::unique_ptr<IpmDomainResolverThread> ipmResolver_;
  bool dispatching_ = false;
  bool suiteLibrariesReady_ = false;
  bool safeMode_ = false;
  bool localizedLogo_ = false;
  std::unique_ptr<UpdateStatusQuery> updateStatus_;
  std::unique_ptr<UpdateInterstitialOutcome> updateInterstitial_;
  // After the update state it is made from.
  std::unique_ptr<ProgramUpdates> programUpdates_;
  bool startFailed_ = false;
  std::optional<BOOL> startAnswer_;
  // Asked once by the start, for the steps after it.
  int32_t startEdition_ = 0;
  int32_t remoteElementAtStart_ = 0;
  std::unique_ptr<ApplicationIcons> icons_;
  // Made at start-up; ExitInstance deletes it.
  Zm5_Taskbar* secureTaskbar_ = nullptr;
  std::u16string appTitle_;
  TrayBalloon firstStartBalloon_;
  std::unique_ptr<Zm5_MainWnd> mainWindow_;
  std::unique_ptr<NamedFrames> namedFrames_;
  // What the command words need beyond the context; after the objects it is made from.
  std::unique_ptr<app::AppCommandHosts> commandHosts_;
  // After the objects it acts through.
  std::unique_ptr<StartUpActions> startUpActions_;
  // The main window as the notification thread sees it: that thread starts before the window is made.
  std::atomic<Zm5_MainWnd*> mainWindowForThreads_ = nullptr;
  bool windowsReady_ = false;
  std::unique_ptr<EarlyBrowserStart> earlyBrowserStart_;
  // Last, so that its dialog goes before the rest of the application.
  std::unique_ptr<RemoteContentPresenter> remoteContent_;
};
