#pragma once

// The scan toasters' host in the running program: the toaster manager's open scan toaster, the running-scan
// tracker, the scan-results dialog over the tray window and the pages' commands.

#include "scan/ui/ScanToasterHost.h"

class CSystemTray;
class RunningScanRefresh;
class ZmPopupManager;

class AppScanToasterHost final : public ScanToasterHost {
 public:
  AppScanToasterHost(ZmPopupManager& popups, RunningScanRefresh& scanTracker, CSystemTray& tray)
      : popups_(popups), scanTracker_(scanTracker), tray_(tray) {}

  void CloseVisibleScanToaster(bool animate, UINT holdMilliseconds) override;
  RunningScanRefresh& ScanTracker() override { return scanTracker_; }
  void ShowScanResults(const std::u16string& view, const std::u16string& session) override;
  void RunCommand(const std::u16string& command) override;

 private:
  ZmPopupManager& popups_;
  RunningScanRefresh& scanTracker_;
  CSystemTray& tray_;
};
