#pragma once

// A shield's indicator on the status pages ("zm_provider" names the shield or "Firewall"): on each statistics
// change (AppEvent::kStatisticsChanged, from the process's change watcher) it asks the shield's live statistics, blinks
// the firewall's traffic LED "status_fw_ico" while the firewall sees traffic (the LED carries "traffic" meanwhile, so
// that its page can show it lit between blinks), and fills the shield's counters and last
// objects. A failing call is shown in the LED's parent as string 186 and the error's text. Each element keeps its own
// provider.

#include <map>
#include <string>

#include "engine/interfaces/IZemroProvider.h"
#include "pages/statistics/ZmBehav_TwinkleLed.h"

class ZmAppContext;

class ZmBehav_TrafficLed : public ZmBehav_TwinkleLed {
 public:
  static constexpr UINT kNoLogError = 6;

  explicit ZmBehav_TrafficLed(ZmAppContext& context);

  void detached(HELEMENT element) override;
  void attached(HELEMENT element) override;
  BOOL handle_event(HELEMENT element, BEHAVIOR_EVENT_PARAMS& event) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;
  // The statistics call's answer (0 without the log or for a name outside the table).
  DWORD UpdateStatistics(HELEMENT element);

 private:
  struct Provider {
    std::u16string name;
    // The shield's provider; null for "Firewall" or when the engine has none.
    IZemroProvider* shield = nullptr;
  };

  ZmAppContext& context_;
  std::map<HELEMENT, Provider> providers_;
};
