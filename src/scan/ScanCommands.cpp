/*
 * Turns two page commands into engine calls and page loads. Starting a scan looks up the task
 * whose image matches the wanted kind, starts it unless some scan is already active, and then
 * loads the scan page. The smart-scan command starts nothing here; it drops a stale run and loads
 * its page.
 */
#include "scan/ScanCommands.h"

#include <memory>
#include <optional>
#include <string>

#include "behaviors/folderselect/SelectFolderTreeDialog.h"
#include "crt/ErrorCodes.h"
#include "engine/ScanTaskEnumeration.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/commands/ZmHtm_Command.h"
#include "scan/EngineTransformString.h"
#include "scan/IsAnyScanRunning.h"
#include "scan/smartscan/CurrentSmartScan.h"

namespace {

constexpr DWORD kTaskImageSize = 128;
constexpr const char16_t* kFolderScan = u"folder";
constexpr DWORD kFolderTextSize = 0x18000;

// The scan task whose image is exactly `kind`; none when no task carries it.
std::optional<std::u16string> FindTaskByImage(IZemroCore& core, const std::u16string& kind) {
  std::optional<std::u16string> found;
  ForEachScanTask(core, [&](LPCWSTR task) {
    char16_t image[kTaskImageSize] = {};
    if (core.GetTaskPropertyString(task, settings_keys::kTaskImage, image, kTaskImageSize) == ERROR_SUCCESS &&
        image == kind) {
      found = task;
    }
    // Stops at the first match, so if two tasks carry the same image the one enumerated first is
    // used.
    return !found;
  });
  return found;
}

// The folders the user picked as the engine's scan areas; none when the choice was cancelled.
std::optional<std::u16string> PickScanAreas(IZemroCore& core) {
  std::u16string text(kFolderTextSize, u'\0');
  const DWORD capacity = kFolderTextSize;
  if (SelectFolderTreeDialog(text.data(), &capacity, false) != 0) {
    return std::nullopt;
  }
  text.resize(text.find(u'\0'));
  EngineTransformString(core, text);
  return text;
}

// Starts the task of that kind; false when the user cancelled the folders of a folder scan.
bool StartTaskOfKind(IZemroCore& core, const std::u16string& kind) {
  const std::optional<std::u16string> task = FindTaskByImage(core, kind);
  if (!task) {
    // Answers true although nothing was started: false is kept for a cancelled folder choice, so
    // StartScan still loads the page.
    return true;
  }
  if (kind == kFolderScan) {
    const std::optional<std::u16string> areas = PickScanAreas(core);
    if (!areas) {
      return false;
    }
    core.StartTaskOnAreas(task->c_str(), areas->c_str(), 1, 0, 0);
  } else {
    core.StartTask(task->c_str(), 0);
  }
  core.SetUIString(u"default_scan", task->c_str());
  return true;
}

void StartScan(ZmAppContext& context, ZmHtm_Command& command) {
  const auto& tokens = command.Tokens();
  // A third token names the kind; with two tokens or fewer it is `quick`.
  const std::u16string kind = tokens.size() > 2 ? tokens[2] : std::u16string(u"quick");
  IZemroCore* core = context.Core();
  IZemroLog* log = context.Log();
  const bool running = core != nullptr && log != nullptr && IsAnyScanRunning(*core, *log);
  // While a scan is active the wanted kind is ignored and no folder dialog appears; the page
  // simply opens.
  if (core != nullptr && !running && !StartTaskOfKind(*core, kind)) {
    return;
  }
  ZmHtm_Command(u"load_page:page_scan").Execute(nullptr);
}

void SmartScan(ZmAppContext&, ZmHtm_Command&) {
  const std::shared_ptr<SmartScanSharedState> run = CurrentSmartScan().load();
  if (run && run->IsStale()) {
    // Only the shared reference is dropped here; `run` keeps the old state alive until this
    // function returns.
    CurrentSmartScan().store(nullptr);
  }
  ZmHtm_Command(u"load_page:page_smart_scan").Execute(nullptr);
}

constexpr ZmAppCommand kCommands[] = {
    {u"start_scan", &StartScan},
    {u"smart_scan", &SmartScan},
};

}  // namespace

ZmAppCommandTable ScanCommands() { return kCommands; }
