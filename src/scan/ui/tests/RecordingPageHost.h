#pragma once

// A scan page's host for the pages' tests: the simulated engine, the program's own page pool, and the dialogs the
// page runs recorded and answered as each test says.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "crt/Utf.h"
#include "htmlui/resources/ZmHtm_File.h"
#include "scan/ui/ScanPageHost.h"

namespace scantest {

class RecordingPageHost final : public ScanPageHost {
 public:
  IZemroCore* Core() override { return core; }
  IZemroLog* Log() override { return log; }
  bool PoolEntry(std::u16string_view id, std::string& html) override { return pool.GetTemplateUtf8(id, html, false); }
  void RefreshRunningScanTracker() override { ++trackerRefreshes; }
  void AnnounceFocus(HWND) override {}
  bool IsBootTimeScanScheduled() override { return core->IsBootTimeScanScheduled() != 0; }
  bool AutoOpensScanResults() override { return autoOpen; }
  std::optional<std::u16string> ChooseFolder(HWND) override {
    ++folderChoices;
    if (duringFolderChoice) {
      duringFolderChoice();
    }
    return folder;
  }
  int RunSettingsDialog(const ScanSettingsDialog& dialog) override {
    dialogs.push_back(dialog.page + u"|" + dialog.subPage + u"|" + dialog.firstText + u"|" + dialog.secondText + u"|" +
                      dialog.resource);
    if (duringSettings) {
      duringSettings(dialog);
    }
    return settingsAnswer;
  }
  void ShowScanResults(HWND, const std::u16string& view, int32_t session) override {
    results.push_back(view + u"@" + crt::Utf8ToUtf16(std::to_string(session)));
  }
  void ShowError(HWND, const std::u16string& text) override { errors.push_back(text); }
  bool AskYesNo(HWND, const std::u16string& text) override {
    questions.push_back(text);
    return yes;
  }
  void ScheduleBootTimeScan() override { core->ScheduleBootTimeScan(TRUE); }

  IZemroCore* core = nullptr;
  IZemroLog* log = nullptr;
  ZmHtm_File pool;
  int trackerRefreshes = 0;
  bool autoOpen = true;
  std::optional<std::u16string> folder;
  std::function<void()> duringFolderChoice;
  int folderChoices = 0;
  std::vector<std::u16string> dialogs;
  std::function<void(const ScanSettingsDialog&)> duringSettings;
  int settingsAnswer = 0;
  std::vector<std::u16string> results;
  std::vector<std::u16string> errors;
  std::vector<std::u16string> questions;
  bool yes = false;
};

}  // namespace scantest
