#pragma once

// The statistics page: when it opens, and when the user picks another chart in "select_graf", the page's
// "chart" element is asked to refresh (update-channel event, code 0) and redrawn. Which chart was picked is
// the chart element's business; detaching leaves everything alone.

#include "behaviors/ZmBehav.h"

class ZmBehav_PageStatistics : public ZmBehav {
 public:
  ZmBehav_PageStatistics();

  void attached(HELEMENT element) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;

 private:
  static void ShowStatisticsChart(HELEMENT element);
};
