#pragma once

// The software-updates stage's result page: lists the programs that need an update with their names and icons,
// follows each one's status while it is being updated, and updates one program or all of them.

#include <string_view>

#include "behaviors/ZmBehav.h"

struct SmartScanHost;

class SmartScanResultsUpdater final : public ZmBehav {
 public:
  explicit SmartScanResultsUpdater(SmartScanHost& host);

  void attached(HELEMENT element) override;
  BOOL handle_timer(HELEMENT element, TIMER_PARAMS& params) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

 private:
  void UpdateProgram(HELEMENT element, HELEMENT target);
  void UpdateAllPrograms(HELEMENT element);

  SmartScanHost& host_;
};
