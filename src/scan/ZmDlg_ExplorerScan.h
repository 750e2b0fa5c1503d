#pragma once

// The window a scan started from the shell's context menu runs in: a modeless page with one task box per
// running explorer scan. The tray window makes it for the first such scan and keeps it; a later scan only
// tells it that the tasks changed. When its window is gone it tells the tray, which then lets it go.

#include <memory>

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "mfc/CWnd.h"

class ZmDlg_ExplorerScan : public ZmHtm_Dialog {
 public:
  // `tray` hears that the window is gone.
  explicit ZmDlg_ExplorerScan(HWND tray);

  // Opens the window, or tells the open one that the tasks changed; then brings it forward with the focus.
  void ShowForNewScan();

  // Only the change of the scan tasks reaches the page.
  void SendNotification(int group, LPARAM value) override;
  void PostNcDestroy() override;

 private:
  HWND tray_;
};

// Makes the window into `window` when it holds none, then shows it for the new scan.
void ShowExplorerScanWindow(std::unique_ptr<CWnd>& window, HWND tray);
