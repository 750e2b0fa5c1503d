#pragma once

// The window a scan started from the shell's context menu runs in: a modeless page with one task box per
// running explorer scan. The tray window makes it for the first such scan and keeps it; a later scan only
// tells it that the tasks changed. When its window is gone it tells the tray, which then lets it go.

#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"
#include "mfc/CWnd.h"

// The scan behaviour tells the window that a box finished: wParam its scan number, lParam the box's UID.
inline constexpr UINT WM_ZM_EXPLORER_SCAN_FINISHED = 0x83F1;

class ScanWindowHost;
class ZmAppContext;

class ZmDlg_ExplorerScan : public ZmHtm_Dialog {
 public:
  // `tray` hears that the window is gone; the engine of `context` stops the scans; without a `host` it shows no
  // icon and opens no results by itself.
  ZmDlg_ExplorerScan(HWND tray, ZmAppContext& context, ScanWindowHost* host);

  // Opens the window, or tells the open one that the tasks changed; then brings it forward with the focus.
  void ShowForNewScan();

  // A finished box's message opens its results; everything else goes to the dialog.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  // Both close the window, once the user agreed to stop the scans still running.
  void OnOK() override;
  void OnCancel() override;
  // Sized to the boxes (at most the work area's height), at the saved place and width when there is one, then
  // brought forward with the focus; the flags are not used.
  void RestorePlacement(UINT flags) override;
  // Only the change of the scan tasks reaches the page: its content refreshes and the window fits it again.
  void SendNotification(AppEvent event, LPARAM value) override;
  // After the base: with results opening by themselves, the first box that found something or failed opens
  // its results; then the tracker of the running scan looks again.
  LRESULT OnDocumentComplete(UINT uid) override;
  void PostNcDestroy() override;

  // Shows the results of the finished box while the window is visible, then takes the box away, or closes the
  // window when it was the last.
  void ShowScanResults(WPARAM scanNumber, UINT boxUid);
  // True when no scan runs, or the user agreed to stop them and each was asked to stop.
  bool ConfirmStopScans();

 protected:
  // The results dialog, run modally over this window; its page's first parameter keeps the boot-time offer away.
  virtual void RunScanResults(const std::u16string& scanNumber, const std::u16string& shown);

 private:
  // Clicks the ".fix_now" element of the first box whose scan found something or failed.
  void OpenFirstResults() const;
  // The window's rectangle saved under its page's name; false when none was saved.
  bool LoadSavedRect(RECT& rect) const;

  HWND tray_;
  ZmAppContext& context_;
  ScanWindowHost* host_;
};

// Makes the window into `window` when it holds none, then shows it for the new scan.
void ShowExplorerScanWindow(std::unique_ptr<CWnd>& window, HWND tray, ZmAppContext& context, ScanWindowHost& host);
