#include "app/object/AppBrowserCleanupHost.h"

#include <memory>
#include <utility>

#include "app/base/runtime/TaskPool.h"
#include "app/object/AppNotifications.h"
#include "browsercleanup/ScanBrowsers.h"
#include "htmlui/ZmAppContext.h"

// The pages, the smart scan and the background check hand the scanner this application's engine and pool; the
// workers that used them are joined by the time the hosts go.
AppBrowserCleanupHost::~AppBrowserCleanupHost() {
  const std::shared_ptr<bcu::ScanBrowsers> scanner = bcu::GetScanBrowsers();
  scanner->UseEngine(nullptr);
  scanner->UseTasks(nullptr);
}

void AppBrowserCleanupHost::PostWorkerTask(std::function<void()> task) {
  ::PostWorkerTask(context_.Tasks(), std::move(task));
}

DWORD AppBrowserCleanupHost::ShowPage(LPCWSTR page, int32_t flag, int32_t element, LPCWSTR urlSuffix) {
  return notifications_.OnShowPageRequest(page, flag, element, urlSuffix);
}
