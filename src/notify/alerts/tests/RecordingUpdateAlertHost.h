#pragma once

// An update handlers' host that records what the handlers ask of the application and answers from what a test
// set.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "RecordingAlertTray.h"
#include "notify/alerts/UpdateAlertHost.h"
#include "notify/core/UiExtensionWake.h"

namespace alerttest {

class RecordingUpdateAlertHost final : public UpdateAlertHost, public UiExtensionWake {
 public:
  bool HtmlReady() override { return htmlReady; }
  std::u16string ModulePath() override { return u"C:\\Program Files\\ZEMRO Software\\Zemro\\zemroui.exe"; }
  ZmAppContext& Context() override { return context; }
  bool IsPasswordProtected(UINT area) override { return protectedAreas.count(area) != 0; }
  int32_t AskSettingsPassword(UINT area) override {
    passwordAreas.push_back(area);
    return passwordAnswer;
  }
  int SystemMessageBox(LPCWSTR text, UINT type) override {
    systemBoxes.push_back({text, type, 0, 0});
    return systemBoxAnswer;
  }
  bool IsComponentInstalled(LPCWSTR component) override { return installed.count(component) != 0; }
  bool IsScanRunning() override { return scanRunning; }
  // The host is its own poller, counting the wakes.
  UiExtensionWake& UiExtensions() override { return *this; }
  void Wake() override { ++wakes; }
  void ReloadMainWindow() override { ++mainWindowReloads; }
  void AskReboot(bool force) override { reboots.push_back(force); }
  void RefreshRunningScan() override { ++scanRefreshes; }
  void RefreshComponents() override { ++componentRefreshes; }

  bool htmlReady = true;
  std::set<UINT> protectedAreas;
  int32_t passwordAnswer = 1;
  int systemBoxAnswer = 0;
  std::set<std::u16string> installed;
  bool scanRunning = false;

  // Its record of the broadcasts.
  RecordingContext context;
  std::vector<UINT> passwordAreas;
  std::vector<RecordedMessageBox> systemBoxes;
  int wakes = 0;
  int mainWindowReloads = 0;
  std::vector<bool> reboots;
  int scanRefreshes = 0;
  int componentRefreshes = 0;
};

}  // namespace alerttest
