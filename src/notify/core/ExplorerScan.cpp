/*
 * Turns the chosen paths into the engine's scan areas and starts a scan on them. Only when the
 * engine answers 0 is the scan counted, its task registered and its window shown; any other answer
 * goes straight back to the caller.
 */
#include "notify/core/ExplorerScan.h"

#include "crt/ErrorCodes.h"

namespace notify {
namespace {

constexpr DWORD kReleaseConverted = 1;
constexpr DWORD kConvertPaths = 2;
constexpr DWORD kTaskGuidSize = 260;
constexpr const char16_t* kScansCounter = u"Scans";

// The engine's scan-area text for the paths; the paths themselves when it has none.
std::u16string ConvertedAreas(IZemroCore& core, const std::u16string& paths) {
  LPWSTR converted = nullptr;
  if (core.ConvertScanAreas(paths.c_str(), &converted, kConvertPaths) != 0 || converted == nullptr) {
    return paths;
  }
  // Copied first, because the next call hands the engine's buffer back for release.
  std::u16string areas(converted);
  core.ConvertScanAreas(nullptr, &converted, kReleaseConverted);
  return areas;
}

}  // namespace

DWORD RunExplorerScan(TrayCommandSink& sink, const std::u16string& paths, std::unique_ptr<CWnd>& window) {
  IZemroCore* core = sink.EngineCore();
  if (core == nullptr) {
    return ERROR_NOT_READY;
  }
  char16_t taskGuid[kTaskGuidSize] = {};
  const DWORD started = core->StartScanOnAreas(ConvertedAreas(*core, paths).c_str(), taskGuid, kTaskGuidSize);
  if (started != 0) {
    return started;
  }
  // Without a log the scan still goes on, just uncounted.
  if (IZemroLog* log = sink.EngineLog()) {
    log->AddToCounter(kScansCounter, 1);
  }
  sink.RegisterUiScanTask(taskGuid);
  sink.ShowExplorerScanWindow(window);
  return 0;
}

}  // namespace notify
