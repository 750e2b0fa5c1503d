#include "app/object/AppBrowserCleanupHost.h"

#include <utility>

#include "app/base/runtime/TaskPool.h"
#include "app/object/AppNotifications.h"
#include "app/object/ApplicationIcons.h"
#include "htmlui/ZmAppContext.h"

IZemroCore* AppBrowserCleanupHost::Core() { return context_.Core(); }

void AppBrowserCleanupHost::PostWorkerTask(std::function<void()> task) {
  ::PostWorkerTask(context_.Tasks(), std::move(task));
}

HICON AppBrowserCleanupHost::ApplicationIcon(WPARAM size) { return icons_.ForSize(size); }

DWORD AppBrowserCleanupHost::ShowPage(LPCWSTR page, int32_t flag, int32_t element, LPCWSTR urlSuffix) {
  return notifications_.OnShowPageRequest(page, flag, element, urlSuffix);
}
