#include "app/object/AppBrowserCleanupHost.h"

#include <utility>

#include "app/base/runtime/TaskPool.h"
#include "app/object/AppNotifications.h"
#include "app/object/Zm5_App.h"

IZemroCore* AppBrowserCleanupHost::Core() { return app_.Core(); }

void AppBrowserCleanupHost::PostWorkerTask(std::function<void()> task) {
  ::PostWorkerTask(app_.Tasks(), std::move(task));
}

HICON AppBrowserCleanupHost::ApplicationIcon(WPARAM size) { return app_.ApplicationIcon(size); }

DWORD AppBrowserCleanupHost::ShowPage(LPCWSTR page, int32_t flag, int32_t element, LPCWSTR urlSuffix) {
  return app_.Notifications().OnShowPageRequest(page, flag, element, urlSuffix);
}
