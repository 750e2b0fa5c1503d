/*
 * Builds, starts, runs and ends the user-interface process. The constructor wires the parts
 * together by reference, and InitInstance then walks the start-up steps until they are done or one
 * of them ends the start. While running, PumpMessage and OnIdle share the UI thread among window
 * messages, GUI tasks and the embedded browser. ExitInstance walks the exit steps and ends the
 * process without unwinding, so the destructor does its own teardown. The engine's interfaces
 * exist only once ConnectEngine has succeeded; code that can run earlier has to test Core() for
 * null.
 */
#include "app/object/Zm5_App.h"

#include <utility>

#include "app/base/runtime/CheckedFormat.h"
#include "app/base/runtime/ProductState.h"
#include "app/base/runtime/TaskPool.h"
#include "app/base/runtime/Zm5_EngineInterfaces.h"
#include "app/object/AdComputerCount.h"
#include "app/object/AppCommandHosts.h"
#include "app/object/AppIpmRequestSource.h"
#include "app/object/AppNotificationHost.h"
#include "app/object/AppNotifications.h"
#include "app/object/AppPopupHost.h"
#include "app/object/AppQueries.h"
#include "app/object/AppScanTrackerHost.h"
#include "app/object/AppSubsystemHosts.h"
#include "app/object/AppTrayRequests.h"
#include "app/object/AppTunnelixTrayHost.h"
#include "app/object/ApplicationIcons.h"
#include "app/object/CTrayWnd.h"
#include "app/object/CommandTracking.h"
#include "app/object/CustomLogoRefresh.h"
#include "app/object/EngineEventThread.h"
#include "app/object/EngineReadyWait.h"
#include "app/object/HtmlSetupState.h"
#include "app/object/IpmDomainResolverThread.h"
#include "app/object/LanguageSwitch.h"
#include "app/object/LoginCookieEvents.h"
#include "app/object/MessageSuppression.h"
#include "app/object/MobileSecurityCheck.h"
#include "app/object/NamedFrames.h"
#include "app/object/NamedStep.h"
#include "app/object/PartnerOffers.h"
#include "app/object/ProductInstallations.h"
#include "app/object/ProgramUpdates.h"
#include "app/object/RebootQuestion.h"
#include "app/object/SandmoorSwitch.h"
#include "app/object/ShieldSwitches.h"
#include "app/object/SingleInstance.h"
#include "app/object/StartUpActions.h"
#include "app/object/StartUpWaits.h"
#include "app/object/StartupSwitches.h"
#include "app/object/ThemeModule.h"
#include "app/object/UiLogSetup.h"
#include "app/object/UiSessionRegistration.h"
#include "app/object/UpdateInterstitialOutcome.h"
#include "app/object/Zm5_AppTrayCommands.h"
#include "app/object/Zm5_MainWnd.h"
#include "app/object/Zm5_ResourceLoader.h"
#include "app/object/ZmCookieStore.h"
#include "behaviors/accessibility/ZmBehav_IAccFactory.h"
#include "browser/EarlyBrowserStart.h"
#include "browser/RemoteContentPresenter.h"
#include "chest/ChestLocalMode.h"
#include "chest/store/ChestStore.h"
#include "chest/ui/ChestWindowMessages.h"
#include "comctl/CommCtrl.h"
#include "crt/LastError.h"
#include "engine/interfaces/SettingNames.h"
#include "gdi/Images.h"
#include "htmlui/EngineExports.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "htmlui/resources/UiResourceModules.h"
#include "htmlui/windows/ZmHtm_Base.h"
#include "mfc/AfxOle.h"
#include "mfc/AfxResources.h"
#include "modules/Modules.h"
#include "notify/core/AppShutdown.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/CUiExtensionEventsPoller.h"
#include "notify/core/FullscreenDetector.h"
#include "notify/core/TrayWindowMessages.h"
#include "notify/core/TunnelixTray.h"
#include "notify/core/ZmPopupManager.h"
#include "notify/toasters/PlainPopupFactory.h"
#include "pages/services/UpdateStatusQuery.h"
#include "sandbox/securedesktop/SecureDesktopShell.h"
#include "sandbox/securedesktop/Zm5_Taskbar.h"
#include "sandbox/securedesktop/tray/DesktopPipeServer.h"
#include "scan/RunningScanTracker.h"
#include "settings/adapters/Zm5_ConfigFactory.h"
#include "settings/install/RunningInstallations.h"
#include "shell/CommandLine.h"
#include "suite/base/Base.h"
#include "suite/common/DepOs.h"
#include "suite/common/ProcessTrust.h"
#include "suite/common/SuiteFolders.h"
#include "suite/log/LogModule.h"
#include "suite/settings/Settings.h"
#include "suite/util/CZemroUtil.h"
#include "webview/BrowserRuntime.h"
#include "webview/CefApp.h"
#include "win32/Display.h"
#include "win32/KernelObject.h"
#include "win32/Menus.h"
#include "win32/MessageQueue.h"
#include "win32/ProcessSettings.h"
#include "win32/Recorders.h"
#include "win32/Thread.h"
#include "win32/Window.h"

namespace {

// ShowFirstScreen compares the remote element requested for this start with this number, so that
// the setup outro is not shown on top of the same element.
constexpr int32_t kSetupOutroElement = 187;
constexpr DWORD kDisplayNameLength = 64;
constexpr DWORD kDisplayValueLength = 512;
// Stored once the engine has taken the gadget state. Being above 1, it makes
// SyncDesktopGadgetState return early on later starts.
constexpr DWORD kGadgetHandled = 2;
// Left in singleInstanceEvent_ after closing; it differs from the null that the member gets when
// the check hands back no event.
const HANDLE kClosedEvent = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

using ScriptInit = DWORD (*)(BYTE* flag, DWORD reserved);
using ScriptEnumDisplayDevices = DWORD (*)(LPWSTR name, DWORD nameSize, LPWSTR value, DWORD valueSize);
using ScriptFree = void (*)();

}  // namespace

// Many parts receive references to other parts, so a part has to be built after those it is given.
// mainWindow_ is passed as the smart pointer itself, not as the window, because the window is made
// much later, in the CreateMainWindow step; the receivers must expect it to be empty until then.
Zm5_App::Zm5_App(LPCWSTR htmlEngineFile)
    : ZmApp(htmlEngineFile, {.accessibleFactory = &MakeAccessibleElementFactory}),
      ZmChromeApp(std::make_unique<kdw::Zm5_ResourceLoader>()),
      util_(std::make_unique<CZemroUtil>()),
      suppression_(std::make_unique<MessageSuppression>()),
      trayWnd_(std::make_unique<CTrayWnd>(*suppression_, [this] { OnSessionEnd(); })),
      loginCookies_(std::make_unique<LoginCookieEvents>(appLock_)),
      secureDesktop_(std::make_unique<sandbox::SecureDesktopShell>()),
      trayCommands_(std::make_unique<TrayCommands>(*this)),
      popupHost_(std::make_unique<AppPopupHost>(*this, *this)),
      popupManager_(std::make_unique<ZmPopupManager>(GetPlainPopupFactory())),
      systemTray_(std::make_unique<CSystemTray>(*trayCommands_, *popupManager_)),
      tunnelixTrayHost_(std::make_unique<AppTunnelixTrayHost>(*this, mainWindow_)),
      tunnelixTray_(std::make_unique<TunnelixTray>(*tunnelixTrayHost_)),
      html_(std::make_unique<HtmlSetupState>()),
      languages_(std::make_unique<LanguageSwitch>(*this, *this, *html_)),
      scanTrackerHost_(std::make_unique<AppScanTrackerHost>(*this, *this, *systemTray_, *popupManager_, *html_)),
      scanTracker_(std::make_unique<RunningScanTracker>(*scanTrackerHost_)),
      shieldSwitches_(std::make_unique<ShieldSwitches>(*this, *systemTray_)),
      rebootQuestion_(std::make_unique<RebootQuestion>(*this, *systemTray_, mainWindow_)),
      offers_(std::make_unique<PartnerOffers>(*this)),
      productInstallations_(std::make_unique<ProductInstallations>(*this, *systemTray_, *offers_, appLock_)),
      uiExtensions_(std::make_unique<CUiExtensionEventsPoller>()),
      startUpWaits_(std::make_unique<StartUpWaits>()),
      customLogo_(std::make_unique<CustomLogoRefresh>(*this)),
      taskPool_(std::make_unique<TaskPool>()),
      productState_(std::make_unique<ProductState>()),
      notificationHost_(std::make_unique<AppNotificationHost>(*this)),
      notifications_(std::make_unique<AppNotifications>(*notificationHost_)),
      engine_(std::make_unique<Zm5_EngineInterfaces>()),
      ipmRequests_(std::make_unique<AppIpmRequestSource>(*this, *engine_, *productState_, *offers_)),
      switches_(std::make_unique<StartupSwitches>()),
      cookies_(std::make_unique<ZmCookieStore>([this] { return GetAppDataFolder(); })),
      commandTracking_(std::make_unique<CommandTracking>(*this)),
      engineEvents_(std::make_unique<EngineEventThread>(*this, *systemTray_, *scanTracker_, mainWindowForThreads_)),
      ipmResolver_(std::make_unique<IpmDomainResolverThread>(ipmRequests_->BaseUrl())),
      updateStatus_(std::make_unique<UpdateStatusQuery>()),
      updateInterstitial_(std::make_unique<UpdateInterstitialOutcome>()),
      programUpdates_(std::make_unique<ProgramUpdates>(*this, *this, mainWindow_, *popupManager_, *languages_,
                                                       *updateStatus_, *updateInterstitial_)),
      icons_(std::make_unique<ApplicationIcons>()),
      earlyBrowserStart_(std::make_unique<EarlyBrowserStart>(&webview::StartChromiumEarly)),
      remoteContent_(std::make_unique<RemoteContentPresenter>()) {
  // Built in the body because it refers to parts from all over the initializer list. It also has
  // to come before the statements below, which borrow its frame, sandmoorDesktop and
  // browserCleanup members.
  hosts_ = std::make_unique<AppSubsystemHosts>(AppHostSources{.context = *this,
                                                              .services = *this,
                                                              .ui = *this,
                                                              .tray = *systemTray_,
                                                              .popups = *popupManager_,
                                                              .scanTracker = *scanTracker_,
                                                              .shields = *shieldSwitches_,
                                                              .offers = *offers_,
                                                              .uiExtensions = *uiExtensions_,
                                                              .secureDesktop = *secureDesktop_,
                                                              .html = *html_,
                                                              .icons = *icons_,
                                                              .updateStatus = *updateStatus_,
                                                              .updateInterstitial = *updateInterstitial_,
                                                              .notifications = *notifications_,
                                                              .notificationHost = *notificationHost_,
                                                              .loginCookies = *loginCookies_,
                                                              .mainWindow = mainWindow_});
  trayRequests_ =
      std::make_unique<AppTrayRequests>(*this, *this, *this, *languages_, mainWindow_, *popupManager_, hosts_->frame);
  configFactory_ = std::make_unique<Zm5_ConfigFactory>(*this, hosts_->sandmoorDesktop);
  namedFrames_ = std::make_unique<NamedFrames>(hosts_->frame);
  mobileSecurity_ =
      std::make_unique<MobileSecurityCheck>(*this, *uiExtensions_, *systemTray_, *notifications_, appLock_);
  // The installation callback goes through productInstallations_ at each call and captures this
  // object, so the command hosts must not use it after this object is gone.
  commandHosts_ = std::make_unique<app::AppCommandHosts>(app::AppCommandSources{
      .context = *this,
      .framework = *this,
      .ui = *this,
      .tray = *systemTray_,
      .tunnelixTray = *tunnelixTray_,
      .frames = *namedFrames_,
      .frameHost = hosts_->frame,
      .remoteContent = *remoteContent_,
      .mainWindow = mainWindow_,
      .startInstallation = [this](const ParamMap& parameters) { return productInstallations_->Start(parameters); },
      .updates = *programUpdates_,
      .mobileSecurity = *mobileSecurity_});
  startUpActions_ = std::make_unique<StartUpActions>(StartUpActionParts{.context = *this,
                                                                        .behaviors = *this,
                                                                        .folders = *this,
                                                                        .waits = *startUpWaits_,
                                                                        .tray = *systemTray_,
                                                                        .uiExtensions = *uiExtensions_,
                                                                        .loginCookies = *loginCookies_,
                                                                        .notifications = *notifications_,
                                                                        .browserCleanup = hosts_->browserCleanup,
                                                                        .resolver = *ipmResolver_,
                                                                        .mainWindow = mainWindow_});
  // The tray was built before its request host, which needs the tray's popup manager and hosts_,
  // so the two are joined last. The tray gets a plain pointer; trayRequests_ keeps the ownership.
  systemTray_->SetRequestHost(trayRequests_.get());
}

// Members are destroyed only after this body, so the threads ended here still find the objects
// they use. Threads and watchers are stopped first, windows are destroyed next, and the worker
// pool is joined last. A new part with a thread of its own needs its stop here as well as in
// ExitSteps.
Zm5_App::~Zm5_App() {
  // The installation's and the offer check's threads use the engine, the tray and the extensions, which go below.
  settings::WaitForInstallations(settings::kInstallationExitWait);
  mobileSecurity_->WaitForExit();
  // The browser-start watcher's callbacks use the subsystem hosts, which go before the base's behaviour list.
  startUpActions_->StopBrowserCleanupWatcher();
  // The loggers read the product state and the language, which go before the base's logger list.
  GetLoggers().StopWorker();
  startUpWaits_->Stop();
  customLogo_->Stop();
  // Before the engine's interfaces go, which the poller's threads use.
  uiExtensions_->Stop();
  // This thread was given the tray and the scan tracker, so it ends before the tray's threads and
  // the windows are taken down.
  engineEvents_->Stop();
  // The secure desktop's taskbar thread destroys the taskbar's windows as it ends, and they save their placement
  // through the engine's interfaces, which go before the tray.
  systemTray_->StopThreads();
  DestroyMainWindow();
  DestroyApplicationIcons();
  // The wait has no limit because the resolver object is destroyed after this body. The exit step
  // can afford the limit kResolverStopMs, since the process ends there anyway.
  ipmResolver_->Stop(INFINITE);
  CloseSingleInstanceEvent();
  if (trayWnd_->GetSafeHwnd() != nullptr) {
    trayWnd_->DestroyWindow();
  }
  // Worker tasks use the engine, its notifications and the product state, which go before the pool. Joined
  // after the windows went, so a task sending to one of them does not wait on this thread.
  taskPool_->StopWorkers();
}

// The order is a contract between the steps. ConnectEngine stands before the steps that use Core()
// without a test, GetEdition before the conditions that read startEdition_, and ParseCommandLine
// before whatever reads switches_. A step's condition is evaluated right before that step, so it
// sees what earlier steps have stored.
std::span<const Zm5_App::Step> Zm5_App::StartUpSteps() {
  // Static, because the returned span only refers to the array and would dangle with a local one.
  static constexpr Step kSteps[] = {
      {.name = "SetUpUiLog", .run = [](Zm5_App&) { SetUpUiLog(); }},
      // Among the last processes Windows ends at shutdown, so the user interface sees the session end.
      {.name = "SetProcessShutdownParameters", .run = [](Zm5_App&) { SetProcessShutdownParameters(0, 0); }},
      {.name = "secPreventHookDllInjection", .run = [](Zm5_App&) { secPreventHookDllInjection(); }},
      {.name = "AddPrivateFonts",
       .when = [](const Zm5_App&) { return dep_osIsWinVistaOrBetter() != FALSE; },
       .run = [](Zm5_App&) { AddPrivateFonts(); }},
      {.name = "ExecuteProcess", .run = [](Zm5_App& app) { app.EndStartInBrowserSubProcess(); }},
      {.name = "ParseCommandLine", .run = [](Zm5_App& app) { app.ParseCommandLine(); }},
      // A second instance ends quietly, having told the first.
      {.name = "CheckSingleInstance",
       .run =
           [](Zm5_App& app) {
             // FailStartUnless would be wrong here: it sets startFailed_, and the process would
             // then report kExitStartFailed for an ordinary second start.
             if (app.CheckSingleInstance()) {
               app.EndStart(FALSE);
             }
           }},
      {.name = "InitBehaviors", .run = [](Zm5_App& app) { app.InitBehaviors(); }},
      {.name = "InitCommonControls", .run = [](Zm5_App&) { InitCommonControls(); }},
      {.name = "RegisterChestMessages",
       .run =
           [](Zm5_App&) {
             ChestWaitMessage();
             ChestActionMessage();
           }},
      {.name = "LoadCommonDialogLibrary",
       .run = [](Zm5_App& app) { app.commonDialogs_.reset(LoadLibraryW(u"comdlg32.dll")); }},
      {.name = "AfxOleInit", .run = [](Zm5_App& app) { app.FailStartUnless(AfxOleInit() != FALSE); }},
      {.name = "AfxEnableControlContainer", .run = [](Zm5_App&) { AfxEnableControlContainer(); }},
      {.name = "ConnectEngine", .run = [](Zm5_App& app) { app.FailStartUnless(app.ConnectEngine()); }},
      {.name = "InitHtmlayoutAndResources",
       .run = [](Zm5_App& app) { app.FailStartUnless(app.InitHtmlayoutAndResources()); }},
      {.name = "LoadProductEnvironmentAndOffers", .run = [](Zm5_App& app) { app.offers_->Init(); }},
      {.name = "GetEdition", .run = [](Zm5_App& app) { app.startEdition_ = app.Core()->GetEdition(); }},
      {.name = "CreateMainWindow", .run = [](Zm5_App& app) { app.CreateMainWindow(); }},
      {.name = "RunQuickScanAtStartup", .run = [](Zm5_App& app) { app.startUpActions_->RunQuickScanAtStartup(); }},
      // Before a reboot only the welcome screen is shown; the process ends after it, which is no failure.
      {.name = "ShowWelcomeDialog",
       .when = [](const Zm5_App& app) { return app.switches_->welcomeBeforeReboot; },
       .run = [](Zm5_App& app) { app.startUpActions_->ShowWelcomeDialog(app.startEdition_); }},
      {.name = "EndStartAfterWelcome",
       .when = [](const Zm5_App& app) { return app.switches_->welcomeBeforeReboot; },
       .run = [](Zm5_App& app) { app.EndStart(FALSE); }},
      {.name = "StartBrowserCleanup", .run = [](Zm5_App& app) { app.startUpActions_->StartBrowserCleanup(); }},
      {.name = "OfferBrowserWebReputation",
       .when = [](const Zm5_App& app) { return IsConsumerEdition(app.startEdition_); },
       .run = [](Zm5_App& app) { app.startUpActions_->ShowBrowserWebRepOffer(); }},
      {.name = "OfferCloudStorage",
       .when = [](const Zm5_App& app) { return IsConsumerEdition(app.startEdition_); },
       .run = [](Zm5_App& app) { app.startUpActions_->ScheduleCloudStorageOffers(); }},
      {.name = "ReadRemoteElementAtStartup",
       .run =
           [](Zm5_App& app) {
             // Kept in a member because two steps need it: the next one shows the element, and
             // ShowFirstScreen compares it with the setup outro's element.
             app.remoteElementAtStart_ = app.ReadEngineInt(settings_keys::kShowRemoteElementAtStartup);
           }},
      {.name = "ShowRemoteElementAtStartup",
       .run = [](Zm5_App& app) { app.startUpActions_->ShowRemoteElementAtStartup(app.remoteElementAtStart_); }},
      {.name = "ShowFirstScreen", .run = [](Zm5_App& app) { app.ShowFirstScreen(); }},
      {.name = "RunningScanTracker::Refresh", .run = [](Zm5_App& app) { app.scanTracker_->Refresh(); }},
      {.name = "ApplySandmoorDesktopSettings",
       .run = [](Zm5_App& app) { app.startUpActions_->ApplySandmoorDesktopSettings(); }},
      {.name = "ImportZemroComCookiesOnce",
       .run = [](Zm5_App& app) { app.startUpActions_->ImportZemroComCookiesOnce(); }},
      {.name = "OfferMobileSecurityOnce", .run = [](Zm5_App& app) { app.startUpActions_->OfferMobileSecurityOnce(); }},
      {.name = "ImportLoginCookies", .run = [](Zm5_App& app) { app.startUpActions_->ImportLoginCookies(); }},
      {.name = "ShowCleanupServiceToasterOnce",
       .run = [](Zm5_App& app) { app.startUpActions_->ShowCleanupServiceToasterOnce(); }},
      {.name = "RefreshPushPinState", .run = [](Zm5_App& app) { app.startUpActions_->RefreshPushPinState(); }},
  };
  return kSteps;
}

// Runs the steps in order until one gives startAnswer_ a value, which becomes the answer to the
// framework. When ConnectEngine fails, for example, the answer is FALSE and GetEdition is never
// reached, which is why that step can use Core() without a test.
BOOL Zm5_App::InitInstance() {
  for (const Step& step : StartUpSteps()) {
    if (step.RunsFor(*this)) {
      step.Run(*this);
    }
    if (startAnswer_) {
      return *startAnswer_;
    }
  }
  return TRUE;
}

// The embedded browser decides whether this process is one of its sub-processes; such a start ends with the
// sub-process's answer.
void Zm5_App::EndStartInBrowserSubProcess() {
  // A negative result means this is the main process and the start goes on; zero or more is the
  // exit code of a finished browser sub-process.
  const int subProcessResult = ExecuteProcess(m_hInstance);
  if (subProcessResult >= 0) {
    EndStart(subProcessResult);
  }
}

// Ends the start as a failure: startFailed_ makes EndProcess report kExitStartFailed. Early ends
// that are no failure call EndStart directly.
void Zm5_App::FailStartUnless(bool done) {
  if (!done) {
    startFailed_ = true;
    EndStart(FALSE);
  }
}

// Chooses at most one screen, in this order: setup outro, welcome dialog, sandmoor browser, main
// window. A pending setup outro ends the choice even when it is not shown: with 187 as the start
// element, or outside the consumer editions, the setting is cleared and none of the later branches
// runs. Core() is not tested, so this may only run after ConnectEngine.
void Zm5_App::ShowFirstScreen() {
  IZemroCore* core = Core();
  const int32_t setupOutro = ReadEngineInt(settings_keys::kShowSetupOutro);
  const int32_t welcomeScreen = ReadEngineInt(settings_keys::kShowWelcomeScreen);
  if (setupOutro != 0) {
    // Cleared before the outro is shown, so it is offered at one start only, whatever becomes of
    // it.
    core->SetPropertyInt(settings_keys::kShowSetupOutro, 0);
    if (remoteElementAtStart_ != kSetupOutroElement && IsConsumerEdition(startEdition_)) {
      switches_->showUi = false;
      startUpActions_->ShowSetupOutroAsync();
    }
  } else if (switches_->welcome || welcomeScreen != 0) {
    startUpActions_->ShowWelcomeDialog(startEdition_);
    // Only the stored request is used up here. A welcome screen asked for by the command-line
    // switch alone leaves the setting untouched.
    if (welcomeScreen != 0) {
      core->SetPropertyInt(settings_keys::kShowWelcomeScreen, 0);
    }
  } else if (switches_->sandmoorBrowser) {
    app::SwitchToSandmoor(*this, nullptr, u"");
  } else if (switches_->showUi) {
    // A wanted browser opens the window once it has started.
    if (!IsBrowserReady()) {
      mainWindow_->ShowAndActivate();
    }
  } else {
    // Passing -1 for both sizes asks Windows to take as many pages as possible out of the working
    // set, which suits a process that starts without showing a window.
    SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
  }
}

void Zm5_App::RegisterEngineCookieCallbacks() {
  // Without the HTML engine's module there are no exports to look up, and the cookie store stays
  // unregistered.
  if (htmlui::EngineModule() == nullptr) {
    return;
  }
  // The exports carry decorated stdcall names, in which @24 is the size of the parameters in
  // bytes. The setter types have to match that size, or the calls would unbalance the stack.
  cookies_->RegisterCookieCallbacks(
      htmlui::FindEngineExport<ZmCookieStore::CookieStoreSetter>("_HTMLayoutSetCookieStoreCallback@24"),
      htmlui::FindEngineExport<ZmCookieStore::BuildCookieSetter>("_HTMLayoutSetBuildCookieCallback@24"));
}

// The leading :: reaches the free function, which this member of the same name hides.
void Zm5_App::ParseCommandLine() { ::ParseCommandLine(shell::SplitArguments(CommandLineText()), *switches_); }

bool Zm5_App::CheckSingleInstance() {
  HANDLE event = nullptr;
  const bool anotherRuns = ::CheckSingleInstance(*switches_, event);
  // The handle is taken over before the answer is returned, so it has an owner whichever way the
  // check went. CheckSingleInstance may leave it null.
  singleInstanceEvent_.reset(event);
  return anotherRuns;
}

// Waits for the engine, loads its interfaces and then sets up what depends on them. Only a failed
// load fails the start; the later calls use Core() without a test and have no say in the result.
// The product state is refreshed first, and the session is registered before the engine hears that
// the user interface has started.
bool Zm5_App::ConnectEngine() {
  WaitForEngineReady();
  if (!engine_->LoadEngineInterfaces(GetProgramFolder(), notifications_.get(), notifications_.get())) {
    return false;
  }
  productState_->Refresh(*Core());
  uiExtensions_->Attach(Core(), Firewall());
  InitSuiteLibrariesOnce();
  RegisterUiSession(*Core(), CommandLineText().c_str());
  Core()->NotifyUiStarted(0);
  InitRemoteCacheFolder();
  LoadScriptScanLibrary();
  SyncDesktopGadgetState();
  ScheduleAdComputerCount(*Core());
  return true;
}

void Zm5_App::InitSuiteLibrariesOnce() {
  // Reads the old flag and sets it in one step, so a second connection does not initialise the
  // libraries again.
  if (std::exchange(suiteLibrariesReady_, true)) {
    return;
  }
  basInitLibrary(1);
  logInit(0, 7);
  // Zero stands for a normal boot; both kinds of safe mode, with and without network, give a
  // non-zero value and count alike.
  safeMode_ = GetSystemMetrics(SM_CLEANBOOT) != 0;
  chestLocalMode = safeMode_;
  if (safeMode_) {
    // The engine service that serves the chest does not run in safe mode: this process opens the store itself.
    // A store that does not open answers each chest operation with its failure, so the result is not needed here.
    chestServInit(fsGetZemroSumpPath());
  }
}

void Zm5_App::InitRemoteCacheFolder() {
  const std::u16string folder = GetAppDataFolder();
  if (folder.empty()) {
    return;
  }
  // Only an answer of 0 from the path check lets the cache be set up. Otherwise the start goes on
  // without it.
  if (basValidatePath(folder.c_str(), 1) == 0) {
    InitRemoteCache((folder + u"\\remotecache.zip").c_str());
  }
}

// Loads the script-scan library from the program folder and stores the one name and value it
// reports as an engine property. A missing library, a missing export or a non-zero answer ends the
// method quietly, because the start does not depend on it. Needs a connected engine for the last
// step.
void Zm5_App::LoadScriptScanLibrary() {
  // The flag makes Windows look for the library's own dependencies beside the library rather than
  // beside the program. It is meant for a full path, which is why the program folder is put in
  // front.
  scriptScanLibrary_.reset(
      LoadLibraryExW((GetProgramFolder() + u"\\kdwJSScan.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!scriptScanLibrary_) {
    return;
  }
  const auto init = reinterpret_cast<ScriptInit>(GetProcAddress(scriptScanLibrary_.get(), "js_init"));
  const auto enumerate =
      reinterpret_cast<ScriptEnumDisplayDevices>(GetProcAddress(scriptScanLibrary_.get(), "js_enumDisplayDevices2"));
  BYTE flag = 0;
  // Both exports are tested before init is called, so the library is not initialised when it could
  // not be asked anything afterwards.
  if (init == nullptr || enumerate == nullptr || init(&flag, 0) != 0) {
    return;
  }
  char16_t name[kDisplayNameLength] = {};
  char16_t value[kDisplayValueLength] = {};
  // The sizes passed are counts of characters, 64 and 512, not bytes. The library supplies the
  // property's name as well as its value.
  if (enumerate(name, kDisplayNameLength, value, kDisplayValueLength) == 0) {
    Core()->SetPropertyString(name, value);
  }
}

// Reports the stored gadget state to the engine until it is accepted once. A stored 0 or 1 is
// handed over, and after an answer of 0 the value 2 is stored, so the next start stops at the test
// for values above 1. When the engine answers otherwise, nothing is stored and the next start
// tries again.
void Zm5_App::SyncDesktopGadgetState() {
  DWORD installed = 0;
  // An unreadable value counts as 0, which is still handed to the engine.
  if (LoadUiValue(u"bIsGadgetInstalled", &installed, sizeof installed) != 0) {
    installed = 0;
  }
  if (installed > 1 || Core()->HandleDesktopGadget(installed) != 0) {
    return;
  }
  const DWORD handled = kGadgetHandled;
  Core()->SetUIValue(u"bIsGadgetInstalled", &handled, sizeof handled);
}

// Takes one message through a fixed chain: quit, suppression, idle wake-up, pre-translation,
// dispatch. A stage that uses the message up returns TRUE, which keeps the framework's loop
// running; only a quit during shutdown returns FALSE and ends it.
BOOL Zm5_App::PumpMessage() {
  if (!GetMessageW(&m_msgCur, nullptr, 0, 0) && m_msgCur.message == WM_QUIT) {
    // A WM_QUIT that arrives while no shutdown is under way, for example one posted by some
    // component in the process, is dropped instead of ending the program.
    return notify::IsShuttingDown() ? FALSE : TRUE;
  }
  // Comes before pre-translation and dispatch, so a suppressed message reaches neither a window
  // nor a keyboard shortcut.
  if (suppression_->FilterPumped(&m_msgCur, notify::IsShuttingDown())) {
    return TRUE;
  }
  // This message serves only to wake the loop. It pays for one GUI task and is not dispatched to a
  // window.
  if (m_msgCur.message == WM_KICKIDLE) {
    taskPool_->RunOneGuiTask();
    return TRUE;
  }
  if (PreTranslateMessage(&m_msgCur)) {
    return TRUE;
  }
  // Tells ProcessMessageFilter that the message has already been through FilterPumped. It must be
  // reset after the dispatch, or the second filter would stay off.
  dispatching_ = true;
  TranslateMessage(&m_msgCur);
  DispatchMessageW(&m_msgCur);
  // The browser works on this thread and gets its turn after a dispatched message, once it is both
  // ready and initialised. Messages of the tray window give it no turn.
  if (IsBrowserReady() && IsBrowserInitialized() && m_msgCur.hwnd != systemTray_->GetSafeHwnd()) {
    cef_do_message_loop_work();
  }
  dispatching_ = false;
  return TRUE;
}

// Runs one GUI task per idle call, so a long queue does not keep window messages waiting. The base
// class's answer decides whether the framework calls again before the next message.
BOOL Zm5_App::OnIdle(LONG count) {
  GetLoggers().ReleaseOffers();
  taskPool_->RunOneGuiTask();
  // The condition covers the browser and the window together: the handle is passed only when the
  // browser is initialised and the main window object exists, and null is passed otherwise.
  earlyBrowserStart_->OnIdle(count, IsBrowserInitialized() && mainWindow_ ? mainWindow_->GetSafeHwnd() : nullptr);
  return ZmApp::OnIdle(count);
}

BOOL Zm5_App::ProcessMessageFilter(int code, LPMSG message) {
  // Covers messages that the framework filters outside PumpMessage's own dispatch, such as those
  // of a modal loop started elsewhere. InSendMessage tells the filter whether the thread is just
  // handling a message sent by another thread. Returning TRUE stops the message here.
  if (message != nullptr && !dispatching_ && !notify::IsShuttingDown() &&
      suppression_->FilterHandled(message, InSendMessage() != FALSE)) {
    return TRUE;
  }
  return ZmApp::ProcessMessageFilter(code, message);
}

// Called by the tray window through the callback given in the constructor. Windows may end the
// process soon after a session end, before the exit steps run, so the engine is disconnected and
// the cookies are saved right here.
void Zm5_App::OnSessionEnd() {
  if (Core() != nullptr) {
    engine_->Disconnect();
  }
  cookies_->SaveCookieStore();
}

// No destructors run after these steps, so whatever has to be saved, removed or told to others
// needs a step. The offer and installation threads are waited for before the engine is
// disconnected. The main window and the frame windows go before cef_shutdown, which expects its
// browsers to be closed, and the tray's threads stop before the secure taskbar is deleted.
std::span<const Zm5_App::Step> Zm5_App::ExitSteps() {
  static constexpr Step kSteps[] = {
      {.name = "WaitForOfferThread", .run = [](Zm5_App& app) { app.mobileSecurity_->WaitForExit(); }},
      {.name = "WaitForProductInstallThread",
       .run = [](Zm5_App&) { settings::WaitForInstallations(settings::kInstallationExitWait); }},
      {.name = "CloseLoginCookieEvents", .run = [](Zm5_App& app) { app.loginCookies_->CloseRemaining(); }},
      // The process ends without unwinding: a logo download still running would leave its files behind.
      {.name = "StopCustomLogoDownload", .run = [](Zm5_App& app) { app.customLogo_->Stop(); }},
      {.name = "Disconnect",
       .when = [](const Zm5_App& app) { return app.Core() != nullptr; },
       .run = [](Zm5_App& app) { app.engine_->Disconnect(); }},
      {.name = "StopNotificationThread", .run = [](Zm5_App& app) { app.engineEvents_->Stop(); }},
      // Told to end rather than only let go of, so no resolver outlives the object it writes into.
      {.name = "StopIpmDomainResolver", .run = [](Zm5_App& app) { app.ipmResolver_->Stop(kResolverStopMs); }},
      // The tracking loggers' worker would otherwise be cut off by the process's end in the middle of a log line.
      {.name = "StopTrackingLoggerWorker", .run = [](Zm5_App& app) { app.GetLoggers().StopWorker(); }},
      {.name = "DestroyMainWindow", .run = [](Zm5_App& app) { app.DestroyMainWindow(); }},
      {.name = "DeleteFrameWindows", .run = [](Zm5_App& app) { app.namedFrames_->Clear(); }},
      {.name = "ReleasePoolDocument", .run = [](Zm5_App& app) { app.html_->pool.reset(); }},
      {.name = "DeleteAnalyticsDialog", .run = [](Zm5_App& app) { app.remoteContent_->DeleteAnalyticsDialog(); }},
      // The secure desktop's taskbar thread serves the taskbar's window until the tray's threads stop: it ends, and
      // the window with it, before the taskbar it belongs to is deleted.
      {.name = "CSystemTray::StopThreads", .run = [](Zm5_App& app) { app.systemTray_->StopThreads(); }},
      {.name = "Zm5_Taskbar::DeleteInstance",
       .when = [](const Zm5_App& app) { return app.secureTaskbar_ != nullptr; },
       .run =
           [](Zm5_App& app) {
             // The pointer is cleared before the taskbar is deleted, so it does not point at a
             // deleted object even for a moment.
             app.secureTaskbar_ = nullptr;
             Zm5_Taskbar::DeleteInstance();
           }},
      {.name = "StopScriptScanLibrary", .run = [](Zm5_App& app) { app.StopScriptScanLibrary(); }},
      {.name = "cef_shutdown",
       .when = [](const Zm5_App& app) { return app.IsBrowserInitialized(); },
       .run = [](Zm5_App&) { cef_shutdown(); }},
      // Saved also when the browser never started: the HTML engine's cookies are kept whatever the browser did.
      {.name = "SaveCookieStore",
       .run =
           [](Zm5_App& app) {
             // The order matters: what has not been saved before Close would be lost with the
             // process.
             app.cookies_->SaveCookieStore();
             app.cookies_->Close();
           }},
      {.name = "StopBrowserCleanupWatcher",
       .run = [](Zm5_App& app) { app.startUpActions_->StopBrowserCleanupWatcher(); }},
      {.name = "ReleaseRemoteCache", .run = [](Zm5_App& app) { app.ReleaseRemoteCache(); }},
      {.name = "ZmApp::ExitInstance", .run = [](Zm5_App& app) { app.ZmApp::ExitInstance(); }},
      {.name = "CSystemTray::HideIcon",
       .when = [](const Zm5_App& app) { return app.systemTray_->GetSafeHwnd() != nullptr; },
       .run = [](Zm5_App& app) { app.systemTray_->HideIcon(); }},
      // The process ends without destructors: the VPN's icon would stay in the notification area.
      {.name = "TunnelixTray::HideIcon", .run = [](Zm5_App& app) { app.tunnelixTray_->HideIcon(); }},
      {.name = "CloseSingleInstanceEvent", .run = [](Zm5_App& app) { app.CloseSingleInstanceEvent(); }},
      {.name = "FreeResourceModules",
       .run =
           [](Zm5_App&) {
             // The tray's icon, menu and texts are loaded from the language module, so the modules
             // are freed only after the windows are destroyed and the tray icon is hidden.
             htmlui::ResourceModules().language.Free();
             htmlui::ResourceModules().common.Free();
             htmlui::ResourceModules().theme.Free();
           }},
      {.name = "ZmPopupManager::ClearQueue", .run = [](Zm5_App& app) { app.popupManager_->ClearQueue(); }},
      {.name = "DestroyApplicationIcons", .run = [](Zm5_App& app) { app.DestroyApplicationIcons(); }},
  };
  return kSteps;
}

// A browser sub-process ended its start at the fifth step and owns nothing that the exit steps
// take down, so it leaves through the base class. In the main process EndProcess does not come
// back, which is why no value is returned after it.
int Zm5_App::ExitInstance() {
  if (IsBrowserSubProcess()) {
    return ZmApp::ExitInstance();
  }
  for (const Step& step : ExitSteps()) {
    if (step.RunsFor(*this)) {
      step.Run(*this);
    }
  }
  EndProcess();
}

// Closes the event held and leaves kClosedEvent in its place. Both the destructor and an exit step
// come through here.
void Zm5_App::CloseSingleInstanceEvent() { singleInstanceEvent_.reset(kClosedEvent); }

// Lets the library clean up through its own export, if it has one. The library stays loaded; only
// its js_free runs. Nothing happens when LoadScriptScanLibrary found no library.
void Zm5_App::StopScriptScanLibrary() {
  if (!scriptScanLibrary_) {
    return;
  }
  if (const auto free = reinterpret_cast<ScriptFree>(GetProcAddress(scriptScanLibrary_.get(), "js_free"))) {
    free();
  }
}

void Zm5_App::EndProcess() {
  // Other threads are not joined: ending the process ends them. TerminateProcess on the own process does
  // not come back; ExitProcess only tells the compiler so.
  const UINT exitCode = startFailed_ ? kExitStartFailed : 0;
  TerminateProcess(GetCurrentProcess(), exitCode);
  ExitProcess(exitCode);
}

// A null command is passed on as empty text, because a string cannot be built from a null pointer.
void Zm5_App::PostAppCommand(LPCWSTR command) { systemTray_->PostCommand(command != nullptr ? command : u"", 0); }

// Climbs three folders up from the program folder and down into the resource sources. The path
// ends with a backslash, so a file name can be appended directly.
std::u16string Zm5_App::GetDevResourcePath() {
  return GetProgramFolder() + u"\\..\\..\\..\\Zemro500\\Resources\\CommonRes\\html\\";
}

// The engine stores the value once it is connected, the base class before that. LoadUiValue
// chooses in the same way; the two have to stay alike, or a value would be saved in one place and
// looked for in the other.
int Zm5_App::SaveUiValue(LPCWSTR name, const void* data, DWORD size) {
  return Core() != nullptr ? static_cast<int>(Core()->SetUIValue(name, data, size))
                           : ZmApp::SaveUiValue(name, data, size);
}

int Zm5_App::LoadUiValue(LPCWSTR name, void* buffer, DWORD size) {
  return Core() != nullptr ? static_cast<int>(Core()->GetUIValue(name, buffer, size))
                           : ZmApp::LoadUiValue(name, buffer, size);
}

bool Zm5_App::IsScreenReaderActive() { return ScreenReaderActive(Core(), screenReaderFlag); }

// With refresh false this returns the remembered answer without reading the setting. With true it
// reads again, and only the value 1 turns the localized logo on; a value that cannot be read stays
// 0 and turns it off.
bool Zm5_App::UseLocalizedLogo(bool refresh) {
  if (refresh) {
    int32_t value = 0;
    kdw::settings::GetProperty(2, u"Common", u"UseLocalizedLogo", 0, &value);
    localizedLogo_ = value == 1;
  }
  return localizedLogo_;
}

void Zm5_App::TrackPageView(const std::u16string& page) { GetLoggers().Log(2, page.c_str(), u""); }

// Needs a connected engine, since Core() is not tested. A failed read gives 0, so callers cannot
// tell it from a stored 0 and treat both as "off".
int32_t Zm5_App::ReadEngineInt(LPCWSTR url) {
  int32_t value = 0;
  if (Core()->GetPropertyInt(url, &value) != 0) {
    return 0;
  }
  return value;
}

std::u16string Zm5_App::CommandLineText() const { return m_lpCmdLine != nullptr ? m_lpCmdLine : u""; }

// Posts rather than sends, so a busy window does not hold up the caller. The windows read the
// value after this method has returned, so it must not point at something that lives only for the
// call.
int Zm5_App::BroadcastNotification(AppEvent event, LPARAM value) {
  // A window object without its window yet (the main window before its first opening) gets nothing: a post to
  // no window would land on the poster's thread.
  VisitHtmlWindows([&](ZmHtm_Base& window) {
    if (const HWND target = window.GetHwnd()) {
      PostMessageW(target, WM_APP, EventCode(event), value);
    }
    return false;
  });
  // The tray window is not among the HTML windows visited above and gets its own post.
  if (const HWND tray = systemTray_->GetSafeHwnd()) {
    PostMessageW(tray, WM_APP, EventCode(event), value);
  }
  return 0;
}

// The command acts on the window that queued it, else on the main window; it counts as used there, like a
// command of that window's page. A behaviour's command, such as the end-session hot key's, finds its behaviour
// through that window.
void Zm5_App::TrayCommands::RunTrayCommand(const std::u16string& text, WPARAM window) {
  HWND target = reinterpret_cast<HWND>(window);
  if (target == nullptr) {
    // The framework may have no main window yet. The target then stays null, and the command runs
    // without a window.
    if (CWnd* mainWindow = AfxGetMainWnd()) {
      target = mainWindow->GetSafeHwnd();
    }
  }
  ZmHtm_Base* page = ZmHtm_Base::FromHwnd(target);
  ZmHtm_Command command(text, nullptr, page);
  // Tracked before it runs, because a command can close the window it came from, and the page
  // pointer could then no longer be used.
  command.Track(page);
  command.ExecuteEx(target);
}

void Zm5_App::TrayCommands::OpenMainWindow() {
  if (Zm5_MainWnd* window = app_.MainWindow()) {
    window->ShowAndActivate();
  }
}

void Zm5_App::TrayCommands::SwitchToSandmoor(const std::u16string& url, bool) {
  app::SwitchToSandmoor(app_, nullptr, url);
}

void Zm5_App::TrayCommands::StopAllProviders(DWORD duration, bool permanent) {
  app_.shieldSwitches_->StopAllProviders(duration, permanent ? 1 : 0);
}

void Zm5_App::TrayCommands::SetSilentMode(bool on, bool askPassword, bool store) {
  // The two last arguments change places: this method takes askPassword before store,
  // ShieldSwitches takes store before askPassword. Both are bool, so the compiler would not notice
  // a mix-up.
  app_.shieldSwitches_->SetSilentMode(on, store, askPassword);
}

// Called for its side effect: asking for the user agent brings the browser up, and the text itself
// is dropped.
void Zm5_App::TrayCommands::StartBrowser() { app_.GetBrowserUserAgent(); }

bool Zm5_App::TrayCommands::ReloadTheme() { return LoadThemeModule(app_, app_.mainWindow_.get()); }

IZemroCore* Zm5_App::TrayCommands::EngineCore() { return app_.Core(); }

// Looks in the language module first, so a translation can bring its own icon, and then in the
// modules the framework searches. The result may be null when neither has the icon.
HICON Zm5_App::TrayCommands::LoadTrayIcon(UINT id) {
  const LPCWSTR name = MAKEINTRESOURCEW(static_cast<WORD>(id));
  if (HMODULE language = htmlui::ResourceModules().language.Module()) {
    if (HICON icon = LoadIconW(language, name)) {
      return icon;
    }
  }
  // Icons are looked up under RT_GROUP_ICON because LoadIconW takes the name of the group, which
  // holds the sizes, and not of a single image.
  return LoadIconW(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
}

std::u16string Zm5_App::TrayCommands::LoadTrayText(UINT id) { return htmlui::LanguageString(id); }

std::u16string Zm5_App::TrayCommands::FormatTrayText(UINT id, int32_t value) {
  return FormatCheckedW(htmlui::LanguageString(id), value);
}

// Searches like LoadTrayIcon, language module first. The menu shares its number with the tray
// icon, which does not clash because resource numbers are separate for each type. The menu
// returned belongs to the caller, who has to destroy it when no window owns it.
HMENU Zm5_App::TrayCommands::LoadTrayMenu() {
  const LPCWSTR name = MAKEINTRESOURCEW(static_cast<WORD>(kTrayIconId));
  if (HMODULE language = htmlui::ResourceModules().language.Module()) {
    if (HMENU menu = LoadMenuW(language, name)) {
      return menu;
    }
  }
  return LoadMenuW(AfxFindResourceHandle(name, RT_MENU), name);
}

IZemroFirewall* Zm5_App::TrayCommands::EngineFirewall() { return app_.Firewall(); }

bool Zm5_App::TrayCommands::IsFirewallInstalled() {
  IZemroCore* core = app_.Core();
  // Without an engine the component cannot be looked up, and the firewall counts as not installed.
  return core != nullptr && app_.productState_->IsComponentInstalled(*core, u"zis_cmp_fw", nullptr);
}

int32_t Zm5_App::TrayCommands::QueryUpdateStatus() {
  // The query needs a place for its progress details, but the tray uses only the status returned,
  // so they are dropped here.
  UpdateStatusQuery::Progress progress;
  return app_.updateStatus_->Query(app_.Core(), app_.Log(), progress, {});
}

bool Zm5_App::TrayCommands::HasLastPopup() { return app_.popupManager_->LastShown() != nullptr; }

// Without the leading :: this method would call itself without end.
bool Zm5_App::TrayCommands::IsPresentationOrFullscreen() { return ::IsPresentationOrFullscreen(); }

void Zm5_App::TrayCommands::ReloadVorarResources() { htmlui::ResourceModules().vorar.Reload(u"VorarRes.dll"); }

void Zm5_App::TrayCommands::RefreshLocalizedLogo() {
  // The remembered answer has to be read before the refresh overwrites it. The other way round,
  // both values would be equal and the logo would never be reloaded.
  const bool before = app_.UseLocalizedLogo(false);
  if (app_.UseLocalizedLogo(true) != before) {
    if (Zm5_MainWnd* window = app_.MainWindow()) {
      window->ReloadLogo();
    }
  }
}

void Zm5_App::TrayCommands::StartSequenceStep(int32_t id, HWND window) { app_.StartNext(id, window); }

void Zm5_App::TrayCommands::SwitchBackFromSecureDesktop() {
  notify::PipeMessage back;
  // Only the code is filled in; the message's other fields keep their defaults.
  back.code = notify::kPipeSwitchBack;
  notify::SendPipeMessage(back);
}

void Zm5_App::TrayCommands::ActivateMainWindow() {
  // The window object can exist before its window does, so the handle is tested as well as the
  // pointer.
  if (Zm5_MainWnd* window = app_.MainWindow(); window != nullptr && window->GetSafeHwnd() != nullptr) {
    ::SetForegroundWindow(window->GetSafeHwnd());
    ::SetFocus(window->GetSafeHwnd());
  }
}

void Zm5_App::TrayCommands::ShowTrayTooltip(POINT at) {
  // A tooltip that cannot be made is not shown; the icon's next hover tries again.
  static_cast<void>(tooltip_.ShowAt(at));
}

void Zm5_App::TrayCommands::CloseTrayTooltip() {
  // The close is posted, so the tooltip goes when its message is handled and not in the middle of
  // the caller's work.
  if (tooltip_.GetSafeHwnd() != nullptr) {
    ::PostMessageW(tooltip_.GetSafeHwnd(), WM_CLOSE, 0, 0);
  }
}

// Null until LoadEngineInterfaces has supplied the interface. The pointer is borrowed from
// engine_, so callers must neither release it nor keep it beyond the engine's life.
IZemroCore* Zm5_App::Core() const { return engine_->core(); }

IZemroLog* Zm5_App::Log() const { return engine_->log(); }

IZemroFirewall* Zm5_App::Firewall() const { return engine_->firewall(); }

ZmConfigFactory* Zm5_App::GetValueAdapterFactory() { return configFactory_.get(); }
