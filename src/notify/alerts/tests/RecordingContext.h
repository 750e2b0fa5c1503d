#pragma once

// The application's context as the alert handlers' test doubles hand it: the engine and the firewall a test set,
// the main window's handle it set, and a record of every broadcast.

#include <vector>

#include "app/base/testing/OfflineContext.h"
#include "notify/core/AppEvent.h"

namespace alerttest {

class RecordingContext final : public apptest::OfflineContext {
 public:
  explicit RecordingContext(IZemroCore* engine = nullptr) : core(engine) {}

  IZemroCore* Core() const override { return core; }
  IZemroFirewall* Firewall() const override { return firewall; }
  int BroadcastNotification(AppEvent event, LPARAM) override {
    broadcasts.push_back(EventCode(event));
    return 0;
  }
  HWND MainWindowHandle() const override { return mainWindow; }

  IZemroCore* core;
  IZemroFirewall* firewall = nullptr;
  HWND mainWindow = nullptr;
  std::vector<WPARAM> broadcasts;
};

}  // namespace alerttest
