#include "browsercleanup/ScanBrowsers.h"

#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/SettingNames.h"

namespace bcu {

namespace {

constexpr UINT kTitleString = 61351;
constexpr int32_t kNotRunning = 0;
// An engine that has not written a state has no browser to scan: the scan is over at once.
constexpr int32_t kFinished = 5;
constexpr int32_t kResolved = 1;
constexpr int32_t kNotResolved = 0;

int32_t ReadEngineInt(IZemroCore& core, const char16_t* url, int32_t fallback) {
  int32_t value = fallback;
  core.GetPropertyInt(url, &value);
  return value;
}

}  // namespace

int32_t ScanBrowsers::Init() {
  started_ = false;
  return ERROR_SUCCESS;
}

int32_t ScanBrowsers::Start() {
  if (core_ == nullptr) {
    return static_cast<int32_t>(ERROR_NOT_READY);
  }
  started_ = true;
  return ERROR_SUCCESS;
}

int32_t ScanBrowsers::Stop() { return ERROR_SUCCESS; }

int32_t ScanBrowsers::Pause() { return ERROR_SUCCESS; }

int32_t ScanBrowsers::Resume() { return ERROR_SUCCESS; }

int32_t ScanBrowsers::ScanState(IZemroCore& core) const {
  return started_ ? ReadEngineInt(core, settings_keys::kBrowserScanState, kFinished) : kNotRunning;
}

int32_t ScanBrowsers::IssueCount() const {
  IZemroCore* core = core_;
  return core != nullptr ? ReadEngineInt(*core, settings_keys::kBrowserScanIssues, 0) : 0;
}

int32_t ScanBrowsers::GetStatus(SmartScanStatus& status) {
  if (IZemroCore* core = core_) {
    status.state = ScanState(*core);
    status.issues = IssueCount();
  }
  status.percent = 100;
  return ERROR_SUCCESS;
}

std::u16string ScanBrowsers::GetResultPage() { return u"res:smart_scan_result_browsers"; }

UINT ScanBrowsers::GetTitleId() { return kTitleString; }

int32_t ScanBrowsers::GetResolveState() { return IssueCount() > 0 ? kNotResolved : kResolved; }

int32_t ScanBrowsers::IsClean() { return GetResolveState(); }

std::u16string ScanBrowsers::GetResolveText() { return u""; }

std::u16string ScanBrowsers::GetScanText() { return u""; }

const char16_t* ScanBrowsers::GetName() { return u"ScanBrowsers"; }

void ScanBrowsers::Resolve(const char16_t* /*item*/) {}

void ScanBrowsers::Skip() {}

std::shared_ptr<ScanBrowsers> GetScanBrowsers() {
  static const std::shared_ptr<ScanBrowsers> scanner = std::make_shared<ScanBrowsers>();
  return scanner;
}

}  // namespace bcu
