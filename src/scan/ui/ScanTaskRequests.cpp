/*
 * Passes requests on scan tasks to the engine's core and returns its code unchanged. Where a
 * request has a check, the core is tested for null first, so nobody is asked for a password while
 * no engine is connected. An empty result means that no call was made, except in CreateScanTask,
 * where it also covers a refusal by the engine.
 */
#include "scan/ui/ScanTaskRequests.h"

#include <algorithm>

#include "app/base/conditions/GuestAccess.h"
#include "app/base/runtime/CheckedFormat.h"
#include "crt/ErrorCodes.h"
#include "engine/ScanTaskEnumeration.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/SuiteErrorText.h"
#include "htmlui/resources/UiResourceModules.h"
#include "settings/SettingsPasswordGate.h"

namespace {

constexpr UINT kStartFailedString = 304;

}  // namespace

bool MayControlScanRun(ZmAppContext& context) {
  // The order counts: when the guest check refuses, the password is not asked for.
  return CheckGuestAccess(context.Core(), context.Util()) && PassSettingsPassword(context, kAreaScan);
}

bool MayDeleteScanTask(ZmAppContext& context) {
  return CheckGuestAccess(context.Core(), context.Util()) && PassSettingsPassword(context, kAreaScanSettings);
}

std::optional<DWORD> StartScanTask(ZmAppContext& context, LPCWSTR task, DWORD flags) {
  IZemroCore* core = context.Core();
  return core == nullptr ? std::nullopt : std::optional<DWORD>(core->StartTask(task, flags));
}

std::optional<DWORD> StopScanTask(ZmAppContext& context, LPCWSTR task) {
  IZemroCore* core = context.Core();
  if (core == nullptr || !MayControlScanRun(context)) {
    return std::nullopt;
  }
  return core->StopTask(task, 0);
}

std::optional<DWORD> PauseScanTask(ZmAppContext& context, LPCWSTR task) {
  IZemroCore* core = context.Core();
  if (core == nullptr || !MayControlScanRun(context)) {
    return std::nullopt;
  }
  return core->PauseTask(task, 0);
}

std::optional<DWORD> DeleteScanTask(ZmAppContext& context, LPCWSTR task) {
  IZemroCore* core = context.Core();
  if (core == nullptr || !MayDeleteScanTask(context)) {
    return std::nullopt;
  }
  return core->DeleteTask(task);
}

std::optional<std::u16string> CreateScanTask(ZmAppContext& context) {
  IZemroCore* core = context.Core();
  if (core == nullptr || !PassSettingsPassword(context, kAreaScanSettings)) {
    return std::nullopt;
  }
  // Filled with zeros, so the end of a shorter identifier can be found by its terminator. The
  // length the engine writes back is not used.
  std::u16string task(kTaskGuidSize, u'\0');
  DWORD length = kTaskGuidSize;
  if (core->CreateTask(task.data(), &length) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // An identifier that fills the whole buffer has no terminator: it is kept whole, not searched past.
  task.resize(std::min(task.find(u'\0'), task.size()));
  return task;
}

bool MayOpenScanTaskSettings(ZmAppContext& context) {
  return context.Core() != nullptr && PassSettingsPassword(context, kAreaScanSettings);
}

std::u16string FormatEngineError(CZemroUtil& util, DWORD code) {
  // The temporary error text lives until the whole expression is done, so its pointer is valid
  // while the sentence is formatted.
  return FormatCheckedW(htmlui::LanguageString(kStartFailedString), GetErrorText(util, code).c_str());
}
