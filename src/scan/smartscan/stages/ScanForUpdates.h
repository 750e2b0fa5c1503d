#pragma once

// The smart scan's software-updates stage: asks the software updater's service to look at the installed programs
// again through the updater page's client, then counts and lists the programs that need an update. The service's
// answers come on its own threads, so every member is kept under the lock and the completion holds the stage
// only weakly.

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "crt/Lock.h"
#include "crt/ThreadSafety.h"
#include "crt/WinTypes.h"
#include "scan/smartscan/SmartScanComponent.h"

struct SmartScanHost;

namespace patchmgmt {
class ZmBehav_PagePatchMgmt;
}
namespace zsp::rpc {
class IDisposable;
class IEngineClient;
}  // namespace zsp::rpc

class ScanForUpdates final : public SmartScanComponent, public std::enable_shared_from_this<ScanForUpdates> {
 public:
  struct Program {
    std::u16string name;
    // UTF-8, as the service gives it.
    std::string iconPath;
  };
  using Programs = std::map<std::u16string, Program>;

  explicit ScanForUpdates(SmartScanHost& host);
  ~ScanForUpdates() = default;
  ScanForUpdates(const ScanForUpdates&) = delete;
  ScanForUpdates& operator=(const ScanForUpdates&) = delete;

  int32_t Init() override ZM_EXCLUDES(lock_);
  int32_t Start() override ZM_EXCLUDES(lock_);
  int32_t Stop() override ZM_EXCLUDES(lock_);
  int32_t Pause() override;
  int32_t Resume() override;
  int32_t GetStatus(SmartScanStatus& status) override ZM_EXCLUDES(lock_);
  std::u16string GetResultPage() override;
  UINT GetTitleId() override;
  int32_t GetResolveState() override ZM_EXCLUDES(lock_);
  int32_t IsClean() override ZM_EXCLUDES(lock_);
  std::u16string GetResolveText() override;
  std::u16string GetScanText() override;
  const char16_t* GetName() override;
  // One product by its id, or every outdated one for null.
  void Resolve(const char16_t* item) override;

  // Counts and lists the products anew; a call to the service that fails keeps what was there.
  void OnDiscoveryDone() ZM_EXCLUDES(lock_);
  // The product's status, empty without a client or when the service does not answer.
  std::string GetProductStatus(const std::string& productId);
  Programs CopyPrograms() const ZM_EXCLUDES(lock_);
  // The result page's counts of its rows.
  void SetCounts(int32_t toUpdate, int32_t inProgress) ZM_EXCLUDES(lock_);

 private:
  boost::shared_ptr<zsp::rpc::IEngineClient> Client() const;

  SmartScanHost& host_;
  mutable crt::Mutex lock_;
  patchmgmt::ZmBehav_PagePatchMgmt* updater_ ZM_GUARDED_BY(lock_) = nullptr;
  boost::shared_ptr<zsp::rpc::IDisposable> discovery_ ZM_GUARDED_BY(lock_);
  // 6 not ready, 0 ready, 1 discovering, 4 stopped, 5 finished.
  int32_t state_ ZM_GUARDED_BY(lock_) = 6;
  int32_t progress_ ZM_GUARDED_BY(lock_) = 0;
  int32_t toUpdate_ ZM_GUARDED_BY(lock_) = 0;
  int32_t inProgress_ ZM_GUARDED_BY(lock_) = 0;
  Programs programs_ ZM_GUARDED_BY(lock_);
  std::minstd_rand steps_ ZM_GUARDED_BY(lock_);
};

// The worker task of a resolve-state query: the current run's updates stage counts anew.
void RefreshUpdatesStage();
