/*
 * Drives the clean-up service's scan through the engine core and turns each poll into a status for
 * the page. GetStatus first looks at the service's own state; once that has settled,
 * FollowSessions reads the tasks' session records, the first until it finishes and then the
 * second, whose phases PhasePercent turns into a percent. Values remembered between polls make the
 * order of calls matter: Init, then Start, then repeated GetStatus. The resolve and scan texts
 * rest on the issue counters in the settings, the resolve text also on the current run's clean-up
 * state.
 */
#include "scan/smartscan/stages/ScanDust.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <vector>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"
#include "engine/interfaces/SettingNames.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/resources/UiResourceModules.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "scan/smartscan/stages/SmartScanHost.h"
#include "suite/settings/Settings.h"
#include "tools/patchmgmt/ReadTaskSessionRecord.h"

namespace {

constexpr int32_t kServiceUnavailable = 42000;
constexpr char16_t kFirstTask[] = u"{0986ACDC-25DA-4F95-8393-DFC23D105B9B}";
constexpr char16_t kSecondTask[] = u"{D818BA1D-C19E-4CF1-862A-E4C84A2680AE}";
constexpr DWORD kTaskGuidSize = 260;
// Keys of the clean-up service's section.
constexpr const char16_t* kIssueCounters[] = {u"Services", u"Garbage", u"Bloatware", u"Tweaks"};
constexpr int32_t kRunning = 1;
constexpr int32_t kFinished = 5;
constexpr int32_t kFullPercent = 100;
constexpr UINT kTitleString = 61352;
constexpr UINT kPreparingString = 61339;
constexpr UINT kStartingString = 61376;
constexpr UINT kNothingToCleanString = 61359;
constexpr UINT kStillToCleanString = 61364;
constexpr UINT kCanCleanString = 61374;
constexpr UINT kCleanString = 61369;
constexpr UINT kStoreOfferString = 61383;

struct Phase {
  int32_t phase;
  int32_t percent;
};

// In the order the second task passes them; a phase's next is the entry after it.
const std::vector<Phase>& PhaseTable() {
  // Percents have to rise from entry to entry, as the creep in PhasePercent moves towards the next
  // one. Phases 3 and 4 have no entry.
  static const std::vector<Phase> table{{1, 25}, {2, 50}, {5, 80}, {6, 100}};
  return table;
}

// The flag word is copied out byte by byte, which needs no alignment at that offset. The record
// starts zeroed, so a call that writes nothing reads as not stopped.
bool ServiceStopped(IZemroCore& core) {
  std::array<BYTE, kStatusRecordSize> record{};
  core.GetStatus(record.data(), kStatusRecordSize);
  DWORD flags = 0;
  std::copy_n(record.begin() + kStatusWordOffset, sizeof(flags), reinterpret_cast<BYTE*>(&flags));
  return (flags & kStatusServiceStopped) != 0;
}

int32_t CleanupState() {
  const std::shared_ptr<SmartScanSharedState> run = CurrentSmartScan().load();
  return run ? run->cleanupState : kCleanupNone;
}

}  // namespace

int32_t DustIssueCount() {
  int32_t sum = 0;
  for (const char16_t* key : kIssueCounters) {
    int32_t value = 0;
    // Read anew at each call; a counter that cannot be read adds nothing, so 3, unreadable, 2 and
    // 0 give 5.
    if (kdw::settings::GetProperty((std::u16string(settings_keys::kDustRangerSection) + key).c_str(), &value) ==
        ERROR_SUCCESS) {
      sum += value;
    }
  }
  return sum;
}

ScanDust::ScanDust(SmartScanHost& host) : host_(host) {}

int32_t ScanDust::Init() {
  lastSessionStatus_ = 0;
  lastServiceState_ = 0;
  highestPercent_ = 0;
  lastPhase_ = -1;
  IZemroCore* core = host_.context.Core();
  if (core == nullptr || ServiceStopped(*core)) {
    return kServiceUnavailable;
  }
  int32_t state = 0;
  // Only a state that was read and is not 0 refuses the stage; a failed query lets it go on.
  if (core->GetDustRangerState(&state) == ERROR_SUCCESS && state != 0) {
    return kServiceUnavailable;
  }
  return ERROR_SUCCESS;
}

int32_t ScanDust::Start() {
  highestPercent_ = 0;
  lastPhase_ = -1;
  // Set before the scan starts, so a session already finished at the first GetStatus still counts
  // as a change and brings the percent to 100.
  lastSessionStatus_ = kRunning;
  IZemroCore* core = host_.context.Core();
  return core == nullptr ? kServiceUnavailable : static_cast<int32_t>(core->StartDustRangerScan());
}

int32_t ScanDust::Stop() {
  IZemroCore* core = host_.context.Core();
  return core == nullptr ? kServiceUnavailable : static_cast<int32_t>(core->StopDustRangerScan());
}

int32_t ScanDust::Pause() {
  IZemroCore* core = host_.context.Core();
  return core == nullptr ? kServiceUnavailable : static_cast<int32_t>(core->PauseDustRangerScan());
}

int32_t ScanDust::Resume() {
  IZemroCore* core = host_.context.Core();
  return core == nullptr ? kServiceUnavailable : static_cast<int32_t>(core->ResumeDustRangerScan());
}

int32_t ScanDust::GetStatus(SmartScanStatus& status) {
  IZemroCore* core = host_.context.Core();
  IZemroLog* log = host_.context.Log();
  if (core == nullptr || log == nullptr) {
    return kServiceUnavailable;
  }
  DWORD serviceState = 0;
  DWORD second = 0;
  DWORD third = 0;
  core->GetDustRangerScanStatus(&serviceState, &second, &third);
  const auto service = static_cast<int32_t>(serviceState);
  // While the service starts, or just after it changed, the run waits for it whatever its tasks say.
  if (service == kRunning || service != lastServiceState_) {
    status.hold = 1;
    if (service == 0) {
      status.state = kFinished;
    } else {
      status.state = kRunning;
      status.text = htmlui::LanguageString(kStartingString);
    }
    // With a last state of 0, polls that read 1, 2, 2 hold twice and reach FollowSessions on the
    // third; 1 itself never gets there.
    lastServiceState_ = service;
    return ERROR_SUCCESS;
  }
  FollowSessions(*log, status);
  return ERROR_SUCCESS;
}

void ScanDust::FollowSessions(IZemroLog& log, SmartScanStatus& status) {
  int32_t sessionStatus = 0;
  int32_t counter = 0;
  int64_t first = 0;
  int64_t second = 0;
  std::u16string text;
  bool phases = false;
  const int32_t firstSession =
      ReadTaskSessionRecord(log, kFirstTask, kTaskGuidSize, sessionStatus, counter, first, second);
  // The first task keeps the run held until it is finished, even while it is paused or stopped.
  if (firstSession != 0 && sessionStatus != kFinished) {
    status.hold = 1;
    text = htmlui::LanguageString(kPreparingString);
  } else if (ReadTaskSessionRecord(log, kSecondTask, kTaskGuidSize, sessionStatus, counter, first, second) != 0) {
    status.hold = 0;
    phases = true;
  }
  if (counter == 4) {
    counter = 3;
  }
  if (lastSessionStatus_ != kFinished && sessionStatus == kFinished) {
    highestPercent_ = kFullPercent;
    status.percent = kFullPercent;
  }
  status.issues = DustIssueCount();
  switch (sessionStatus) {
    case 0:
    case 2:
    case 3:
    case 4:
    case kFinished:
      status.state = sessionStatus;
      break;
    case kRunning: {
      status.state = kRunning;
      // The first task's counter is taken as a percent as it stands, the second's as a phase; -1,
      // for a phase without an entry, leaves the caller's percent.
      const int32_t percent = phases ? PhasePercent(counter) : counter;
      if (percent >= 0) {
        status.percent = percent;
      }
      status.text = text;
      break;
    }
    default:
      break;
  }
  // Stored last, as the finish check above needs the status of the previous poll.
  lastSessionStatus_ = sessionStatus;
}

int32_t ScanDust::PhasePercent(int32_t phase) {
  const std::vector<Phase>& table = PhaseTable();
  const auto found =
      std::find_if(table.begin(), table.end(), [phase](const Phase& entry) { return entry.phase == phase; });
  if (found == table.end()) {
    return -1;
  }
  int32_t percent = found->percent;
  const auto next = std::next(found);
  // A phase that lasts creeps a third of the remaining way towards the next one at each poll.
  if (phase == lastPhase_ && next != table.end()) {
    // Staying in phase 1 gives 25, then 25 + 25 / 3 = 33, then 33 + 17 / 3 = 38. Whole-number
    // division stops the creep at 48, where 2 / 3 is 0, so a lasting phase does not reach the next
    // one's percent.
    percent = highestPercent_ + (next->percent - highestPercent_) / 3;
  }
  lastPhase_ = phase;
  // The last phase's 100 is returned but not stored; highestPercent_ becomes 100 only in
  // FollowSessions, on the finish.
  if (percent > highestPercent_ && percent < kFullPercent) {
    highestPercent_ = percent;
  }
  return percent;
}

std::u16string ScanDust::GetResultPage() { return u"res:smart_scan_result_dust"; }

UINT ScanDust::GetTitleId() { return kTitleString; }

int32_t ScanDust::GetResolveState() {
  // A skipped stage counts as resolved even with issues left, and nothing in the class clears the
  // flag again.
  return CleanupState() == kCleanupOver || DustIssueCount() == 0 || skipped_ ? 1 : 0;
}

int32_t ScanDust::IsClean() { return DustIssueCount() == 0 ? 1 : 0; }

std::u16string ScanDust::GetResolveText() {
  if (CleanupState() == kCleanupOver) {
    return u"<div class=\"hyper\" zm_command=\"show_app_store_window:221\"> " +
           htmlui::LanguageString(kStoreOfferString) + u"</div>";
  }
  return htmlui::LanguageString(DustIssueCount() == 0 ? kNothingToCleanString : kStillToCleanString);
}

std::u16string ScanDust::GetScanText() {
  return htmlui::LanguageString(DustIssueCount() != 0 ? kCanCleanString : kCleanString);
}

const char16_t* ScanDust::GetName() { return u"ScanDust"; }

void ScanDust::Resolve(const char16_t* /*item*/) {}

void ScanDust::Skip() { skipped_ = true; }
