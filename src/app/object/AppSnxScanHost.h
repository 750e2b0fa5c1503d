#pragma once

// The automatic sandbox's scan toaster's host in the running program: the tray's toaster manager, the blocked
// program's popup through the notification handlers, the settings password and the shield's settings dialog.

#include "sandbox/SnxScanHost.h"

class AppFrameHost;
class Zm5_App;

class AppSnxScanHost final : public SnxScanHost {
 public:
  AppSnxScanHost(Zm5_App& app, AppFrameHost& frames) : app_(app), frames_(frames) {}

  ZmToasterManager* Toasters() override;
  void ShowMalwareBlocked(const std::u16string& fileName, int32_t result) override;
  bool PassSettingsGate(UINT area) override;
  INT_PTR RunAutoSandboxSettings() override;
  void OnSettingsSaved() override;

 private:
  Zm5_App& app_;
  AppFrameHost& frames_;
};
