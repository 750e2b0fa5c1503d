#pragma once

// A scan toaster's host for the toasters' tests: it records what the behaviours ask of the application.

#include <string>
#include <utility>
#include <vector>

#include "scan/RunningScanRefresh.h"
#include "scan/ui/ScanToasterHost.h"

namespace scantest {

class RecordingToasterHost final : public ScanToasterHost, public RunningScanRefresh {
 public:
  void CloseVisibleScanToaster(bool animate, UINT holdMilliseconds) override {
    closes.emplace_back(animate, holdMilliseconds);
  }
  // The host is its own running-scan tracker, counting the refreshes.
  RunningScanRefresh& ScanTracker() override { return *this; }
  std::u16string Refresh() override {
    ++trackerRefreshes;
    return {};
  }
  void ShowScanResults(const std::u16string& view, const std::u16string& session) override {
    results.push_back(view + u"|" + session);
  }
  void RunCommand(const std::u16string& command) override { commands.push_back(command); }

  std::vector<std::pair<bool, UINT>> closes;
  int trackerRefreshes = 0;
  std::vector<std::u16string> results;
  std::vector<std::u16string> commands;
};

}  // namespace scantest
