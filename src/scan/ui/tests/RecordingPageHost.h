/*
 * Plays the application's side of a scan page and opens no real dialogs. A test sets the answers
 * and the engine and log pointers, lets the page run, then reads the recorded strings and
 * counters. Boot-time scan calls go straight to `core`, which must be set before the page makes
 * them. The two callbacks run at the moment a dialog would be open, so a test can change things in
 * the middle.
 */
#pragma once

// A scan page's host for the pages' tests: the simulated engine, the program's own page pool, and the dialogs the
// page runs recorded and answered as each test says.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/base/testing/OfflineContext.h"
#include "crt/Utf.h"
#include "htmlui/resources/ZmHtm_File.h"
#include "scan/RunningScanRefresh.h"
#include "scan/ui/ScanPageHost.h"

namespace scantest {

class RecordingPageHost final : public ScanPageHost, public RunningScanRefresh {
 public:
  ZmAppContext& Context() override { return context_; }
  bool PoolEntry(std::u16string_view id, std::string& html) override { return pool.GetTemplateUtf8(id, html, false); }
  // The host is its own running-scan tracker, counting the refreshes.
  RunningScanRefresh& ScanTracker() override { return *this; }
  std::u16string Refresh() override {
    ++trackerRefreshes;
    return {};
  }
  void AnnounceFocus(HWND) override {}
  bool IsBootTimeScanScheduled() override { return core->IsBootTimeScanScheduled() != 0; }
  bool AutoOpensScanResults() override { return autoOpen; }
  std::optional<std::u16string> ChooseFolder(HWND) override {
    ++folderChoices;
    // Runs before `folder` is read, so the callback can still decide the answer.
    if (duringFolderChoice) {
      duringFolderChoice();
    }
    return folder;
  }
  int RunSettingsDialog(const ScanSettingsDialog& dialog) override {
    // Five fields joined by bars. An empty page leaves a leading bar, as in
    // "|ssaver|settings_scan|" followed by the task and the resource.
    dialogs.push_back(dialog.page + u"|" + dialog.subPage + u"|" + dialog.firstText + u"|" + dialog.secondText + u"|" +
                      dialog.resource);
    if (duringSettings) {
      duringSettings(dialog);
    }
    return settingsAnswer;
  }
  void ShowScanResults(HWND, const std::u16string& view, int32_t session) override {
    // View and session in one string: session 7 with detections becomes "show_vir_found@7".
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
  // Unset by default, which the page receives as no folder chosen.
  std::optional<std::u16string> folder;
  std::function<void()> duringFolderChoice;
  int folderChoices = 0;
  std::vector<std::u16string> dialogs;
  std::function<void(const ScanSettingsDialog&)> duringSettings;
  int settingsAnswer = 0;
  std::vector<std::u16string> results;
  std::vector<std::u16string> errors;
  std::vector<std::u16string> questions;
  // Questions are answered No unless the test says otherwise.
  bool yes = false;

 private:
  // The engine and its log as the test set them.
  class EngineContext final : public apptest::OfflineContext {
   public:
    // Keeps the host, not its pointers, so a test may set or replace `core` and `log` at any time
    // and the next call sees the change.
    explicit EngineContext(const RecordingPageHost& host) : host_(host) {}
    IZemroCore* Core() const override { return host_.core; }
    IZemroLog* Log() const override { return host_.log; }

   private:
    const RecordingPageHost& host_;
  };

  // Only stores the reference while the host is still being built; the pointers are read later,
  // when Core() or Log() is called.
  EngineContext context_{*this};
};

}  // namespace scantest
