#pragma once

// The one-time actions of the start, after the main window and the tray icon exist: requests the installer or
// the engine left in the settings, offers, the safe-browsing desktop's shortcut and hot key, and the cookies and
// offer states exchanged with the UI-extension host. Each is independent: a failure ends only its own action.

#include <memory>
#include <string>

#include "crt/WinTypes.h"

class AppNotifications;
class CSystemTray;
class CUiExtensionEventsPoller;
class IpmDomainResolverThread;
class LoginCookieEvents;
class StartUpWaits;
class UIApp;
class ZmApp;
class ZmAppContext;
class Zm5_MainWnd;
namespace browsercleanup {
class BrowserCleanupHost;
}  // namespace browsercleanup

// What the actions act through; each outlives the actions.
struct StartUpActionParts {
  ZmAppContext& context;
  // Links the browser clean-up's behaviour and finds it again.
  ZmApp& behaviors;
  // The user's application-data folder, where the login cookies are left.
  UIApp& folders;
  // The pauses of the actions' worker tasks, which the application's end stops.
  const StartUpWaits& waits;
  CSystemTray& tray;
  CUiExtensionEventsPoller& uiExtensions;
  LoginCookieEvents& loginCookies;
  AppNotifications& notifications;
  browsercleanup::BrowserCleanupHost& browserCleanup;
  // The outro waits for its first answer.
  const IpmDomainResolverThread& resolver;
  // The app store window's owner; null while there is none.
  const std::unique_ptr<Zm5_MainWnd>& mainWindow;
};

class StartUpActions {
 public:
  explicit StartUpActions(const StartUpActionParts& parts);
  StartUpActions(const StartUpActions&) = delete;
  StartUpActions& operator=(const StartUpActions&) = delete;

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
  void ApplySandmoorDesktopSettings();
  void ImportZemroComCookiesOnce();
  void OfferMobileSecurityOnce();
  // Asks the UI-extension host for the login-cookie files; their events stay open for the import.
  void ImportLoginCookies();
  void ShowCleanupServiceToasterOnce();
  // At most once in seven days: asks the UI-extension host whether the mobile product may be offered; the
  // answer signalled within 5000 ms is written as the push pin's state (4 or 0), a time-out writes nothing.
  void RefreshPushPinState();

 private:
  void ShowRemoteElementToaster(const std::u16string& url, bool evenInSilentMode);
  void ShowAppStoreWindow();
  int32_t ReadEngineInt(LPCWSTR url) const;

  StartUpActionParts parts_;
};
