#include "app/object/AppNotificationHost.h"

#include <utility>

#include "app/base/runtime/TaskPool.h"
#include "app/object/AppDeskRequests.h"
#include "app/object/AppNotifications.h"
#include "app/object/AppScanTrackerHost.h"
#include "app/object/AppTunnelixHost.h"
#include "app/object/HtmlSetupState.h"
#include "app/object/SslExceptionQuestion.h"
#include "app/object/Zm5_App.h"
#include "app/object/Zm5_MainWnd.h"
#include "notify/alerts/AppAlertHost.h"
#include "notify/core/CSystemTray.h"
#include "notify/core/CUiExtensionEventsPoller.h"
#include "scan/OpenSkipfastPage.h"
#include "scan/RunningScanTracker.h"

namespace {

// The caller flags of a reboot the engine asks for.
constexpr int32_t kEngineRebootRequest = 16;

}  // namespace

bool AppNotificationHost::HtmlReady() const { return app_.Html().htmlReady; }

HWND AppNotificationHost::TrayWindow() const { return app_.TrayIcon().GetSafeHwnd(); }

bool AppNotificationHost::PoolElementHtml(LPCWSTR id, std::u16string& html) {
  return app_.CallOptionalHandler2(id, html);
}

void AppNotificationHost::TrackPopup(LPCWSTR label) { app_.TrackEvent(0, u"popup", label, u""); }

void AppNotificationHost::AskRebootOnUiThread(bool force) {
  if (!HtmlReady()) {
    return;
  }
  PostGuiTask(app_.Tasks(), TrayWindow(), [this, force] {
    if (!app_.IsRebootQuestionOpen()) {
      app_.RebootIfAsked(force, kEngineRebootRequest, false);
    }
  });
}

std::unique_ptr<AlertHost> AppNotificationHost::MakeAlertHost() {
  const HWND tray = app_.Notifications().TrayReady() ? TrayWindow() : nullptr;
  AppNotifyHooks hooks;
  hooks.htmlReady = [this] { return HtmlReady(); };
  hooks.isScanRunning = [this] { return app_.ScanTracker().IsTimerRunning(); };
  hooks.wakeUiExtensions = [this] { app_.UiExtensions().Wake(); };
  hooks.reloadMainWindow = [this] {
    if (Zm5_MainWnd* window = app_.MainWindow()) {
      window->ReloadHook();
    }
  };
  hooks.askSslException = [tray](SslQuestion& question) { AskSslExceptionViaTray(tray, question); };
  hooks.askReboot = [this](bool force) { AskRebootOnUiThread(force); };
  hooks.refreshRunningScan = [this] { app_.ScanTracker().Refresh(); };
  hooks.openSkipfastPage = [this] {
    AppScanTrackerHost scanHost(app_, app_, app_.TrayIcon(), *app_.GetToasterManager(), app_.Html());
    ::OpenSkipfastPage(scanHost, app_);
  };
  hooks.registerUiSession = [this] { app_.RegisterUiSessionWithEngine(); };
  return std::make_unique<AppAlertHost>(app_, tray, std::move(hooks));
}

std::unique_ptr<TunnelixNotificationHost> AppNotificationHost::MakeTunnelixHost() {
  return std::make_unique<AppTunnelixHost>(app_, app_.VpnTrayIcon(), app_.Notifications());
}

std::unique_ptr<DeskRequests> AppNotificationHost::MakeDeskRequests() {
  return std::make_unique<AppDeskRequests>(app_, app_, app_, app_.TrayIcon());
}
