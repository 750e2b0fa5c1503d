#pragma once

// A sandbox handlers' host that keeps the tasks posted to the user-interface thread for a test to run.

#include <functional>
#include <string>
#include <vector>

#include "RecordingAlertTray.h"
#include "notify/alerts/SandboxAlertHost.h"

namespace alerttest {

class RecordingSandboxAlertHost final : public SandboxAlertHost {
 public:
  std::u16string ShieldDisplayName(LPCWSTR shield) override { return FakeShieldName(shield); }
  bool PostGuiTask(std::function<void()> task) override {
    guiTasks.push_back(std::move(task));
    return true;
  }
  ZmToasterManager* Toasters() override { return toasterManager; }

  ZmToasterManager* toasterManager = nullptr;
  std::vector<std::function<void()>> guiTasks;
};

}  // namespace alerttest
