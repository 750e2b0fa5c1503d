/*
 * Starts and stops the engine's home-network scan and follows it through the task's session in the
 * log. GetStatus is the centre: it reads one session record, maps its status for the page and
 * remembers it for the next poll, and IsRunning, which Start and Stop ask, goes through it too.
 * The resolve and scan texts do not use the polled values but count the engine's results again.
 */
#include "scan/smartscan/stages/ScanHomeDevice.h"

#include <array>
#include <string_view>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/resources/UiResourceModules.h"
#include "scan/smartscan/stages/CountHomeDeviceIssues.h"
#include "scan/smartscan/stages/SmartScanHost.h"

namespace {

constexpr std::u16string_view kHomeNetworkTask = u"{42381a99-bea0-4099-aec4-405edee2ec83}";
// The 38 characters of the GUID with its braces, and the closing zero.
constexpr DWORD kTaskGuidLength = 39;
constexpr DWORD kEveryCheck = 0xffff;
constexpr int32_t kRunning = 1;
constexpr int32_t kPaused = 2;
constexpr int32_t kFinished = 5;
constexpr UINT kTitleString = 61353;
constexpr UINT kCleanString = 61358;
constexpr UINT kIssuesString = 61363;

struct SessionRecord {
  int32_t status = 0;
  int64_t progress = 0;
};

// The task's session after one step of the log's enumeration; zeros when there is none.
SessionRecord ReadSession(IZemroLog& log) {
  SessionRecord record;
  std::array<char16_t, kTaskGuidLength> task{};
  std::copy(kHomeNetworkTask.begin(), kHomeNetworkTask.end(), task.begin());
  HANDLE find = nullptr;
  if (log.FindFirstTaskSession(nullptr, nullptr, task.data(), kTaskGuidLength, nullptr, nullptr, &record.progress,
                               nullptr, nullptr, nullptr, &record.status, nullptr, nullptr, nullptr, 0, 0, &find, 0, 0,
                               0, 0) != ERROR_SUCCESS) {
    return {};
  }
  // This step fills the record through the pointers given to FindFirstTaskSession, so opening the
  // enumeration is not enough.
  log.FindNext(find);
  log.FindClose(find);
  return record;
}

int32_t StageState(int32_t sessionStatus, int32_t callerState) {
  switch (sessionStatus) {
    case 0:
    case kRunning:
    case 4:
    case kFinished:
      return sessionStatus;
    // 3 is folded into 2 here; a status outside 0 to 5 keeps the caller's state, which is 6 for a
    // fresh record.
    case kPaused:
    case 3:
      return kPaused;
    default:
      return callerState;
  }
}

}  // namespace

ScanHomeDevice::ScanHomeDevice(SmartScanHost& host) : host_(host) {}

int32_t ScanHomeDevice::Init() {
  lastSessionStatus_ = 0;
  return ERROR_SUCCESS;
}

// Counts as a poll: GetStatus also moves lastSessionStatus_ on.
bool ScanHomeDevice::IsRunning() {
  SmartScanStatus status;
  GetStatus(status);
  return status.state == kRunning;
}

int32_t ScanHomeDevice::Start() {
  if (IsRunning()) {
    return ERROR_SUCCESS;
  }
  IZemroCore* core = host_.context.Core();
  return core == nullptr ? ERROR_NOT_READY : static_cast<int32_t>(core->StartHomeNetworkScan(kEveryCheck));
}

int32_t ScanHomeDevice::Stop() {
  IZemroCore* core = host_.context.Core();
  if (IsRunning() && core != nullptr) {
    core->StopHomeNetworkScan();
  }
  return ERROR_SUCCESS;
}

int32_t ScanHomeDevice::Pause() { return ERROR_SUCCESS; }

int32_t ScanHomeDevice::Resume() { return ERROR_SUCCESS; }

int32_t ScanHomeDevice::GetStatus(SmartScanStatus& status) {
  IZemroLog* log = host_.context.Log();
  // Without a log the record is all zeros, so the page sees a stage that is not running, at 0
  // percent.
  const SessionRecord session = log != nullptr ? ReadSession(*log) : SessionRecord();
  status.percent = static_cast<int32_t>(session.progress);
  // The issues are counted once, on the poll that sees the scan end.
  if (lastSessionStatus_ == kRunning && session.status == kFinished) {
    IZemroCore* core = host_.context.Core();
    // Statuses of 0, 1, 1, 5, 5 count on the fourth poll only; the other polls leave the caller's
    // issues as they are.
    status.issues = core != nullptr ? CountHomeDeviceIssues(*core) : 0;
  }
  status.state = StageState(session.status, status.state);
  lastSessionStatus_ = session.status;
  return ERROR_SUCCESS;
}

std::u16string ScanHomeDevice::GetResultPage() { return u"res:smart_scan_result_home_device"; }

UINT ScanHomeDevice::GetTitleId() { return kTitleString; }

// The resolve and scan texts come through here to IsClean, so each of them asks the engine for its
// results again.
int32_t ScanHomeDevice::GetResolveState() { return IsClean(); }

int32_t ScanHomeDevice::IsClean() {
  IZemroCore* core = host_.context.Core();
  // Without a core there is nothing to count, and the stage reads as having no issues.
  return core == nullptr || CountHomeDeviceIssues(*core) == 0 ? 1 : 0;
}

std::u16string ScanHomeDevice::GetResolveText() { return GetScanText(); }

std::u16string ScanHomeDevice::GetScanText() {
  return htmlui::LanguageString(GetResolveState() == 1 ? kCleanString : kIssuesString);
}

const char16_t* ScanHomeDevice::GetName() { return u"ScanHomeDevice"; }

void ScanHomeDevice::Resolve(const char16_t* /*item*/) {}
