#pragma once

// The running-scan tracker's view of the application: the application's context and services, the tray window for
// the tracker's timer and the toaster manager as they are, and the main window, the explorer-scan window and the
// scan-progress toaster found among the tray's and the toaster manager's windows.

#include "scan/ScanTrackerHost.h"

class CSystemTray;
class ZmPopupManager;
struct HtmlSetupState;

class AppScanTrackerHost final : public ScanTrackerWindows, public ScanTrackerHost {
 public:
  AppScanTrackerHost(ZmAppContext& context, ZmAppServices& services, CSystemTray& tray, ZmPopupManager& popups,
                     const HtmlSetupState& html);

  // The framework's main window; its page when it is a frame.
  MainWindowView MainWindow() override;
  bool IsSmartScanRunning() override;
  HWND ExplorerScanWindow() override;
  HWND ProgressToaster() override;
  void CloseProgressToaster() override;
  // The pool's "popup_scan_progress" filled with the title and "0%", without end of life.
  void ShowProgressToaster(const std::u16string& title, const std::u16string& task) override;

 private:
  CSystemTray& tray_;
  ZmPopupManager& popups_;
  const HtmlSetupState& html_;
};
