#pragma once

// The scan page's host in the running program: the engine, the page pool, the running-scan tracker, the screen
// reader, the boot-time schedule and the dialogs the page runs.

#include <memory>

#include "scan/ui/ScanPageHost.h"

class FrameHost;
class RunningScanRefresh;
class Zm5_MainWnd;
class ZmAppContext;
class ZmAppServices;
struct HtmlSetupState;

class AppScanPageHost final : public ScanPageHost {
 public:
  // The settings frames the page opens get `frames`.
  // `mainWindow`: the application's main window object, made after this host and gone before it.
  AppScanPageHost(ZmAppContext& context, ZmAppServices& services, const HtmlSetupState& html,
                  RunningScanRefresh& scanTracker, const std::unique_ptr<Zm5_MainWnd>& mainWindow, FrameHost& frames)
      : context_(context),
        services_(services),
        html_(html),
        scanTracker_(scanTracker),
        mainWindow_(mainWindow),
        frames_(frames) {}

  ZmAppContext& Context() override { return context_; }
  bool PoolEntry(std::u16string_view id, std::string& html) override;
  RunningScanRefresh& ScanTracker() override { return scanTracker_; }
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
  ZmAppContext& context_;
  ZmAppServices& services_;
  const HtmlSetupState& html_;
  RunningScanRefresh& scanTracker_;
  const std::unique_ptr<Zm5_MainWnd>& mainWindow_;
  FrameHost& frames_;
};
