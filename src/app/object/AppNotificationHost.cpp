#include "app/object/AppNotificationHost.h"

#include "app/object/Zm5_App.h"
#include "notify/alerts/AppAlertHost.h"

bool AppNotificationHost::HtmlReady() const { return app_.Html().htmlReady; }

HWND AppNotificationHost::TrayWindow() const { return app_.TrayIcon().GetSafeHwnd(); }

bool AppNotificationHost::PoolElementHtml(LPCWSTR id, std::u16string& html) {
  return app_.CallOptionalHandler2(id, html);
}

void AppNotificationHost::TrackPopup(LPCWSTR label) { app_.TrackEvent(0, u"popup", label, u""); }

std::unique_ptr<AlertHost> AppNotificationHost::MakeAlertHost() {
  return std::make_unique<AppAlertHost>(app_, app_.Notifications().TrayReady() ? TrayWindow() : nullptr);
}
