#pragma once

// The running-scan tracker's view of the application: the engine, the tray window for its timer, the main
// window and the command queue of the tray.

#include "scan/ScanTrackerHost.h"
#include "scan/smartscan/CurrentSmartScan.h"

class CSystemTray;
class ZmAppContext;
class ZmAppServices;
class ZmPopupManager;
struct HtmlSetupState;

class AppScanTrackerHost final : public ScanTrackerHost {
 public:
  AppScanTrackerHost(ZmAppContext& context, ZmAppServices& services, CSystemTray& tray, ZmPopupManager& popups,
                     const HtmlSetupState& html)
      : context_(context), services_(services), tray_(tray), popups_(popups), html_(html) {}

  IZemroCore* Core() override;
  IZemroLog* Log() override;
  HWND TimerWindow() override;
  // The framework's main window; its page when it is a frame.
  MainWindowView MainWindow() override;
  bool IsSmartScanRunning() override {
    const std::shared_ptr<SmartScanSharedState> run = CurrentSmartScan().load();
    return run && run->runState == kSmartScanScanning;
  }
  void PostCommand(const std::u16string& command) override;
  HWND ExplorerScanWindow() override;
  void AllowProgressToaster() override;
  bool IsProgressToasterAllowed() override;
  HWND ProgressToaster() override;
  void CloseProgressToaster() override;
  // The pool's "popup_scan_progress" filled with the title and "0%", without end of life.
  void ShowProgressToaster(const std::u16string& title, const std::u16string& task) override;
  bool IsFullscreenAppRunning() override;

 private:
  ZmAppContext& context_;
  ZmAppServices& services_;
  CSystemTray& tray_;
  ZmPopupManager& popups_;
  const HtmlSetupState& html_;
};
