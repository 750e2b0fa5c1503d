#include "browsercleanup/ScanBrowsers.h"

#include <stdexcept>

#include "browsercleanup/CleanupData.h"
#include "browsercleanup/CleanupKey.h"
#include "browsercleanup/ExchangeRequest.h"
#include "browsercleanup/ExtensionsReply.h"
#include "browsercleanup/IgnoreStore.h"
#include "browsercleanup/JsonDocument.h"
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

JsonTree ScanBrowsers::GetExtensions(int32_t clientMode) {
  std::u16string reply;
  if (browsercleanup::SendRequest(core_, clientMode, browsercleanup::kGetExtensionsCommand, {}, {}, reply) !=
      ERROR_SUCCESS) {
    throw std::runtime_error("Failed to receive data from service");
  }
  JsonTree tree = browsercleanup::ReadJsonDocument(reply);
  if (browsercleanup::TextAt(tree, u"Results.LoadExtensions") == u"false") {
    throw std::runtime_error("Failed to load extensions");
  }
  browsercleanup::IgnoreStore ignored(browsercleanup::kCleanupKeyPath, browsercleanup::kIgnoreStoreSubkey);
  {
    const std::lock_guard guard(lock_);
    ignored.Load();
  }
  browsercleanup::MarkAndSortPlugins(tree, ignored);
  return tree;
}

void ScanBrowsers::SendCleanup(int32_t clientMode, const JsonTree& cleanupData) {
  std::u16string reply;
  if (browsercleanup::SendRequest(core_, clientMode, browsercleanup::kCleanupCommand, u"cleanupdata", cleanupData,
                                  reply) != ERROR_SUCCESS) {
    throw std::runtime_error("Unable to receive extensions from service");
  }
  browsercleanup::CheckCleanupReply(browsercleanup::ReadJsonDocument(reply));
}

void ScanBrowsers::SendEnableDisable(int32_t clientMode, const JsonTree& enableDisableData) {
  std::u16string reply;
  browsercleanup::SendRequest(core_, clientMode, browsercleanup::kCleanupCommand, u"enabledisabledata",
                              enableDisableData, reply);
}

void ScanBrowsers::ReportChanges(int32_t clientMode, const JsonTree& changeData) {
  JsonTree changes = changeData;
  {
    const std::lock_guard guard(lock_);
    if (const auto backendData = result_.get_child_optional(u"backenddata")) {
      changes.put_child(u"backenddata", *backendData);
    }
  }
  std::u16string reply;
  browsercleanup::SendRequest(core_, clientMode, browsercleanup::kReportChangesCommand, u"changedata", changes, reply);
}

void ScanBrowsers::SetResult(const JsonTree& result) {
  const std::lock_guard guard(lock_);
  result_ = result;
}

JsonTree ScanBrowsers::CopyResult() {
  const std::lock_guard guard(lock_);
  return result_;
}

std::shared_ptr<ScanBrowsers> GetScanBrowsers() {
  static const std::shared_ptr<ScanBrowsers> scanner = std::make_shared<ScanBrowsers>();
  return scanner;
}

}  // namespace bcu
