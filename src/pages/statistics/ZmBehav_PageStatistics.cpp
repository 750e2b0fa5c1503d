#include "pages/statistics/ZmBehav_PageStatistics.h"

#include "hlengine/DomElement.h"
#include "htmlui/windows/HtmlWindowEvents.h"
#include "pages/statistics/InvalidateElement.h"

namespace {

constexpr UINT kPageSubscription = 0x100;
// A selection change the engine's control has handled.
constexpr UINT kHandledSelectionChange = 0x10005;

}  // namespace

ZmBehav_PageStatistics::ZmBehav_PageStatistics() : ZmBehav("ZmBehav_PageStatistics", kPageSubscription) {}

void ZmBehav_PageStatistics::attached(HELEMENT element) { ShowStatisticsChart(element); }

// The page's "select_graf" chose another chart: the chart element's own behaviour decides what it shows.
BOOL ZmBehav_PageStatistics::handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) {
  if (event.cmd == kHandledSelectionChange) {
    ShowStatisticsChart(element);
  }
  return FALSE;
}

void ZmBehav_PageStatistics::ShowStatisticsChart(HELEMENT element) {
  const htmlayout::dom::element chart = htmlayout::dom::element(element).root().find_first("#chart");
  if (!chart.is_valid()) {
    return;
  }
  chart.post_event(kGroupNotificationEvent, 0, chart);
  InvalidateElement(chart);
}
