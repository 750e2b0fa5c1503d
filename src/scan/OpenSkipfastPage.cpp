/*
 * Chooses between broadcasting the boot-time clean offer and posting a page-load command,
 * depending on the visible page and the current smart-scan run.
 */
#include "scan/OpenSkipfastPage.h"

#include <string_view>

#include "htmlui/ZmAppContext.h"
#include "scan/smartscan/CurrentSmartScan.h"

namespace {

constexpr std::u16string_view kSmartScanPage = u"page_smart_scan";

bool SmartScanPageIsResolving(ScanTrackerHost& host) {
  const ScanTrackerWindows::MainWindowView view = host.windows.MainWindow();
  // The shared pointer keeps the run alive while its state is read; no run counts as not
  // resolving.
  const std::shared_ptr<SmartScanSharedState> run = CurrentSmartScan().load();
  return view.exists && view.visible && view.page == kSmartScanPage && run && run->runState == kSmartScanResolving;
}

}  // namespace

void OpenSkipfastPage(ScanTrackerHost& host, ZmAppContext& context) {
  if (SmartScanPageIsResolving(host)) {
    context.BroadcastNotification(AppEvent::kBootCleanOffer, 0);
    return;
  }
  host.services.PostAppCommand(u"load_page(page=page_skipfast,ipm_url=218)");
}
