#include "scan/OpenSkipfastPage.h"

#include <string_view>

#include "htmlui/ZmAppContext.h"
#include "scan/SmartScanSharedState.h"

namespace {

constexpr std::u16string_view kSmartScanPage = u"page_smart_scan";
constexpr int32_t kResolving = 1;

bool SmartScanPageIsResolving(ScanTrackerHost& host) {
  const ScanTrackerHost::MainWindowView view = host.MainWindow();
  const auto& run = SharedSmartScanState();
  return view.exists && view.visible && view.page == kSmartScanPage && run && run->state == kResolving;
}

}  // namespace

void OpenSkipfastPage(ScanTrackerHost& host, ZmAppContext& context) {
  if (SmartScanPageIsResolving(host)) {
    context.BroadcastNotification(AppEvent::kBootCleanOffer, 0);
    return;
  }
  host.PostCommand(u"load_page(page=page_skipfast,ipm_url=218)");
}
