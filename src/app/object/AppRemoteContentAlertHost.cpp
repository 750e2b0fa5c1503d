/*
 * Supplies remote-content handlers with request URLs and the popup manager, and moves toaster and
 * page display into tasks posted through the tray window. The private PostGuiTask is the common
 * path.
 */
#include "app/object/AppRemoteContentAlertHost.h"

#include <utility>

#include "app/base/runtime/TaskPool.h"
#include "htmlui/ZmAppContext.h"
#include "notify/alerts/RemoteContentHandlers.h"
#include "notify/core/ZmPopupManager.h"
#include "remotecontent/requests/IpmRequestUrl.h"
#include "scan/OpenSkipfastPage.h"

int AppRemoteContentAlertHost::BuildRemoteContentUrl(int32_t element, std::u16string& url) {
  return BuildIpmRequestUrl(url, element);
}

PopupSink& AppRemoteContentAlertHost::Popups() { return popups_; }

bool AppRemoteContentAlertHost::PostGuiTask(std::function<void()> task) {
  return ::PostGuiTask(context_.Tasks(), tray_.Window(), std::move(task)) != FALSE;
}

bool AppRemoteContentAlertHost::PostRemoteToasterTask(int32_t element, const std::u16string& urlSuffix) {
  // The task carries a copy of the host, so this object may be gone when it runs, but the context,
  // popup manager and scan tracker host it refers to may not.
  return PostGuiTask([host = *this, element, urlSuffix]() mutable {
    AppAlertTray tray = host.tray_;
    ShowRemoteToasterTask(tray, host, element, urlSuffix);
  });
}

void AppRemoteContentAlertHost::OpenSkipfastPage() {
  PostGuiTask([&scans = scans_, &context = context_] { ::OpenSkipfastPage(scans, context); });
}
