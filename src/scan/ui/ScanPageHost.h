#pragma once

// What the scan page asks of the application beyond its task boxes' needs: the dialogs it runs (folder choice,
// task settings, scan results, message boxes), the boot-time schedule and whether results open by themselves.

#include <optional>
#include <string>

#include "crt/WinTypes.h"
#include "scan/TaskBoxHost.h"

// A settings frame the page runs modally; empty texts stand for none.
struct ScanSettingsDialog {
  std::u16string page;
  std::u16string subPage;
  std::u16string firstText;
  std::u16string secondText;
  // IDR_HTM_DIALOG_SETTINGS_TASK, IDR_HTM_DIALOG_SETTINGS_SSAVER or IDR_HTM_DIALOG_SETTINGS_BOOTTIME_SCAN.
  std::u16string resource;
};

class ScanPageHost : public TaskBoxHost {
 public:
  // The UI value "auto_open_scan_results".
  virtual bool AutoOpensScanResults() = 0;
  // The folder the user chose; none when the choice was cancelled.
  virtual std::optional<std::u16string> ChooseFolder(HWND owner) = 0;
  // The dialog's end code: 1 when the user saved.
  virtual int RunSettingsDialog(const ScanSettingsDialog& dialog) = 0;
  // The session's results, modally over `parent`, opened on `view` ("show_vir_found", "show_err_found" or empty).
  virtual void ShowScanResults(HWND parent, const std::u16string& view, int32_t session) = 0;
  virtual void ShowError(HWND owner, const std::u16string& text) = 0;
  // True for Yes.
  virtual bool AskYesNo(HWND owner, const std::u16string& text) = 0;
  // Schedules the boot-time scan, choosing all hard disks when no areas are chosen.
  virtual void ScheduleBootTimeScan() = 0;
};
