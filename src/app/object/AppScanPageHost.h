#pragma once

// The scan page's host in the running program: the engine, the page pool, the running-scan tracker, the screen
// reader, the boot-time schedule and the dialogs the page runs, over the application object.

#include "scan/ui/ScanPageHost.h"

class FrameHost;
class Zm5_App;

class AppScanPageHost final : public ScanPageHost {
 public:
  // The settings frames the page opens get `frames`.
  AppScanPageHost(Zm5_App& app, FrameHost& frames) : app_(app), frames_(frames) {}

  IZemroCore* Core() override;
  IZemroLog* Log() override;
  bool PoolEntry(std::u16string_view id, std::string& html) override;
  void RefreshRunningScanTracker() override;
  void AnnounceFocus(HWND window) override;
  bool IsBootTimeScanScheduled() override;
  bool AutoOpensScanResults() override;
  std::optional<std::u16string> ChooseFolder(HWND owner) override;
  int RunSettingsDialog(const ScanSettingsDialog& dialog) override;
  void ShowScanResults(HWND parent, const std::u16string& view, int32_t session) override;
  void ShowError(HWND owner, const std::u16string& text) override;
  bool AskYesNo(HWND owner, const std::u16string& text) override;
  void ScheduleBootTimeScan() override;

 private:
  Zm5_App& app_;
  FrameHost& frames_;
};
