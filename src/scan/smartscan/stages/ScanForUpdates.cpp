/*
 * Has the updater's service look at the products again, then sorts them into those to update and
 * those already under way. Init finds the updater page, Start asks its client for the discovery,
 * and the completion lands in OnDiscoveryDone, which classifies the products and puts the counts,
 * the list and the finished state in place together. GetStatus reports that state with an
 * estimated progress, and a resolve-state query has a worker run the same count again through
 * RefreshUpdatesStage. OnDiscoveryDone, Resolve and Client call out without holding the lock.
 */
#include "scan/smartscan/stages/ScanForUpdates.h"

#include <algorithm>
#include <utility>

#include "crt/ErrorCodes.h"
#include "crt/Utf.h"
#include "engine/rpc/Exception.h"
#include "engine/rpc/IEngineClient.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/resources/UiResourceModules.h"
#include "scan/smartscan/CurrentSmartScan.h"
#include "scan/smartscan/stages/SmartScanHost.h"
#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"

namespace {

constexpr int32_t kReady = 0;
constexpr int32_t kDiscovering = 1;
constexpr int32_t kStopped = 4;
constexpr int32_t kFinished = 5;
constexpr int32_t kNotReady = 6;
constexpr int32_t kFullProgress = 100;
constexpr int32_t kResolved = 1;
constexpr int32_t kResolving = 3;
constexpr int32_t kNotResolved = 0;
constexpr UINT kTitleString = 61350;
constexpr UINT kResolvedString = 61356;
constexpr UINT kResolvingString = 61378;
constexpr UINT kNotResolvedString = 61361;
constexpr UINT kCleanString = 61366;
constexpr UINT kOutdatedString = 61371;
constexpr char kDiscoveryText[] = "Rescan2";

struct Classification {
  ScanForUpdates::Programs programs;
  int32_t toUpdate = 0;
  int32_t inProgress = 0;
};

// Only the exact word passes a product over.
bool IsSet(const std::string& flag) { return flag == "true"; }

// Products that are neither outdated nor being downloaded or installed count nowhere. An exception
// from a query passes through to OnDiscoveryDone, which drops the half-filled result.
void ClassifyProducts(zsp::rpc::IEngineClient& client, const std::vector<std::string>& ids, Classification& into) {
  for (const std::string& id : ids) {
    const std::string status = client.queryProductProperty(id.c_str(), "STATUS");
    const std::string ignore = client.queryProductProperty(id.c_str(), "IGNORE");
    const std::string hidden = client.queryProductProperty(id.c_str(), "HIDDEN");
    const std::string icon = client.queryProductProperty(id.c_str(), "ICON.PATH");
    if (IsSet(ignore) || IsSet(hidden)) {
      continue;
    }
    if (patchmgmt::IsOutdatedStatus(status)) {
      const std::string name = client.queryProductProperty(id.c_str(), "NAME");
      into.programs[crt::Utf8ToUtf16(id)] = {crt::Utf8ToUtf16(name), icon};
      ++into.toUpdate;
    } else if (status == "DOWNLOADING" || status == "INSTALLING") {
      ++into.inProgress;
    }
  }
}

}  // namespace

ScanForUpdates::ScanForUpdates(SmartScanHost& host) : host_(host) {}

int32_t ScanForUpdates::Init() {
  auto* updater = dynamic_cast<patchmgmt::ZmBehav_PagePatchMgmt*>(host_.services.FindBehavior("ZmBehav_PagePatchMgmt"));
  crt::MutexLock guard(lock_);
  updater_ = updater;
  if (updater_ == nullptr) {
    // Not ready, so that a start without the updater does nothing.
    state_ = kNotReady;
    return ERROR_NOT_FOUND;
  }
  state_ = kReady;
  progress_ = 0;
  toUpdate_ = 0;
  inProgress_ = 0;
  return ERROR_SUCCESS;
}

int32_t ScanForUpdates::Start() {
  crt::MutexLock guard(lock_);
  // Init pairs a null updater_ with the not-ready state, so this check also guards the use of
  // updater_ below. A discovery already under way is left to go on.
  if (state_ == kDiscovering || state_ == kNotReady) {
    return ERROR_SUCCESS;
  }
  const boost::shared_ptr<zsp::rpc::IEngineClient> client = updater_->GetRpuClient();
  if (!client) {
    state_ = kNotReady;
    return ERROR_NOT_READY;
  }
  // Needs the stage to be owned by a shared_ptr; otherwise the weak pointer is empty and the
  // completion does nothing.
  const std::weak_ptr<ScanForUpdates> self = weak_from_this();
  try {
    discovery_ = client->discoverProducts(
        [self] {
          if (const std::shared_ptr<ScanForUpdates> stage = self.lock()) {
            stage->OnDiscoveryDone();
          }
        },
        kDiscoveryText);
  } catch (const zsp::Exception&) {
    state_ = kNotReady;
    return ERROR_NOT_READY;
  }
  // Set while the lock is still held from before the request, so a completion on another thread
  // waits in Client() and its finished state cannot be overwritten here.
  state_ = kDiscovering;
  return ERROR_SUCCESS;
}

int32_t ScanForUpdates::Stop() {
  boost::shared_ptr<zsp::rpc::IDisposable> discovery;
  {
    crt::MutexLock guard(lock_);
    if (state_ == kDiscovering) {
      discovery.swap(discovery_);
      state_ = kStopped;
    }
  }
  // Dropped outside the lock: a completion that is under way may need it.
  discovery.reset();
  return ERROR_SUCCESS;
}

int32_t ScanForUpdates::Pause() { return ERROR_SUCCESS; }

int32_t ScanForUpdates::Resume() { return ERROR_SUCCESS; }

int32_t ScanForUpdates::GetStatus(SmartScanStatus& status) {
  crt::MutexLock guard(lock_);
  status.state = state_;
  status.issues = toUpdate_;
  if (state_ == kDiscovering) {
    // Progress follows the polls, not the work: each adds 2 to 5, so 100 is reached after 20 to 50
    // of them, and 98 + 5 is cut to 100.
    progress_ = std::min(kFullProgress, progress_ + 2 + static_cast<int32_t>(steps_() % 4));
  } else {
    progress_ = state_ == kFinished ? kFullProgress : 0;
  }
  status.percent = progress_;
  return ERROR_SUCCESS;
}

std::u16string ScanForUpdates::GetResultPage() { return u"res:smart_scan_result_updates"; }

UINT ScanForUpdates::GetTitleId() { return kTitleString; }

int32_t ScanForUpdates::GetResolveState() {
  // Queued before the lock is taken, as the task needs the same lock. The answer below does not
  // wait for the recount.
  host_.postWorkerTask(&RefreshUpdatesStage);
  crt::MutexLock guard(lock_);
  // 3 to update with 1 under way is not resolved, 1 with 1 is resolving, and 0 with 0 is resolved.
  if (toUpdate_ > inProgress_) {
    return kNotResolved;
  }
  return inProgress_ > 0 ? kResolving : kResolved;
}

int32_t ScanForUpdates::IsClean() {
  crt::MutexLock guard(lock_);
  // Programs that are already under way do not count here, unlike in GetResolveState.
  return toUpdate_ < 1 ? 1 : 0;
}

std::u16string ScanForUpdates::GetResolveText() {
  const int32_t state = GetResolveState();
  if (state == kResolved) {
    return htmlui::LanguageString(kResolvedString);
  }
  return htmlui::LanguageString(state == kResolving ? kResolvingString : kNotResolvedString);
}

std::u16string ScanForUpdates::GetScanText() {
  return htmlui::LanguageString(IsClean() != 0 ? kCleanString : kOutdatedString);
}

const char16_t* ScanForUpdates::GetName() { return u"ScanForUpdates"; }

void ScanForUpdates::Resolve(const char16_t* item) {
  patchmgmt::ZmBehav_PagePatchMgmt* updater = nullptr;
  {
    crt::MutexLock guard(lock_);
    updater = updater_;
  }
  if (updater == nullptr) {
    return;
  }
  if (item == nullptr) {
    updater->InstallAll();
    return;
  }
  updater->UpdateProduct(crt::Utf16ToUtf8(item), true);
}

void ScanForUpdates::OnDiscoveryDone() {
  const boost::shared_ptr<zsp::rpc::IEngineClient> client = Client();
  if (!client) {
    return;
  }
  Classification found;
  try {
    std::vector<std::string> ids;
    // The callback must have run by the time this returns, as the ids are used straight after.
    client->queryProductIds([&ids](zsp::rpc::IEngineClient::WordIterator first,
                                   zsp::rpc::IEngineClient::WordIterator last) { ids.assign(first, last); });
    ClassifyProducts(*client, ids, found);
  } catch (const zsp::Exception&) {
    return;
  }
  crt::MutexLock guard(lock_);
  toUpdate_ = found.toUpdate;
  inProgress_ = found.inProgress;
  state_ = kFinished;
  // The local result was declared before the guard, so the old list it now holds is freed after
  // the lock is released.
  programs_.swap(found.programs);
}

std::string ScanForUpdates::GetProductStatus(const std::string& productId) {
  const boost::shared_ptr<zsp::rpc::IEngineClient> client = Client();
  if (!client) {
    return {};
  }
  try {
    return client->queryProductProperty(productId.c_str(), "STATUS");
  } catch (const zsp::Exception&) {
    return {};
  }
}

ScanForUpdates::Programs ScanForUpdates::CopyPrograms() const {
  crt::MutexLock guard(lock_);
  return programs_;
}

// Leaves programs_ alone; the next OnDiscoveryDone that succeeds overwrites both counts.
void ScanForUpdates::SetCounts(int32_t toUpdate, int32_t inProgress) {
  crt::MutexLock guard(lock_);
  toUpdate_ = toUpdate;
  inProgress_ = inProgress;
}

// Takes the lock itself, so callers come without it.
boost::shared_ptr<zsp::rpc::IEngineClient> ScanForUpdates::Client() const {
  patchmgmt::ZmBehav_PagePatchMgmt* updater = nullptr;
  {
    crt::MutexLock guard(lock_);
    updater = updater_;
  }
  return updater != nullptr ? updater->GetRpuClient() : nullptr;
}

void RefreshUpdatesStage() {
  // Looked up when the task runs, not when it was queued: a run that is gone by then leaves
  // nothing to do, and the shared pointers keep the stage alive during the recount.
  const std::shared_ptr<SmartScanSharedState> run = CurrentSmartScan().load();
  if (!run) {
    return;
  }
  if (const auto stage = std::dynamic_pointer_cast<ScanForUpdates>(run->FindComponent(u"ScanForUpdates"))) {
    stage->OnDiscoveryDone();
  }
}
