#pragma once

// The smart scan's virus stage: runs the engine's smart-scan virus task, follows its session, reads the completed
// session's items once, and resolves the threats by applying each one's default action, as the results page does.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crt/Lock.h"
#include "crt/ThreadSafety.h"
#include "crt/WinTypes.h"
#include "scan/results/CScanResultEntry.h"
#include "scan/smartscan/SmartScanComponent.h"

struct SmartScanHost;

// The stage's summary. The engine gets it by pointer with every recorded action and may set offer bits in its
// first word, so the words stay in this order.
struct tVirusCleanStatus {
  // 0x1 offer a boot-time scan, 0x2 offer a rescue disc.
  DWORD offerFlags = 0;
  // 1 once a rootkit was acted on.
  DWORD rebootNeeded = 0;
  DWORD unresolvedCount = 0;
  DWORD errorCount = 0;
};

class ScanViruses final : public SmartScanComponent {
 public:
  using Rows = std::vector<std::shared_ptr<CScanResultEntry>>;

  explicit ScanViruses(SmartScanHost& host);
  ~ScanViruses() = default;
  ScanViruses(const ScanViruses&) = delete;
  ScanViruses& operator=(const ScanViruses&) = delete;

  int32_t Init() override;
  int32_t Start() override;
  int32_t Stop() override;
  int32_t Pause() override;
  int32_t Resume() override;
  int32_t GetStatus(SmartScanStatus& status) override;
  std::u16string GetResultPage() override;
  UINT GetTitleId() override;
  int32_t GetResolveState() override;
  int32_t IsClean() override;
  std::u16string GetResolveText() override;
  std::u16string GetScanText() override;
  const char16_t* GetName() override;
  // Runs on the application's worker; the item id is not used.
  void Resolve(const char16_t* item) override;

  tVirusCleanStatus CleanStatus() const ZM_EXCLUDES(lock_);
  Rows ThreatItems() const ZM_EXCLUDES(lock_);
  Rows ErrorItems() const ZM_EXCLUDES(lock_);

 private:
  void ReadItems(int32_t session) ZM_EXCLUDES(lock_);
  void AnnounceResolved(const tVirusCleanStatus& status);

  SmartScanHost& host_;
  // Written by the status polls on the user-interface thread, read by a resolve on the worker.
  std::atomic<int32_t> sessionId_ = 0;
  mutable crt::Mutex lock_;
  Rows threatItems_ ZM_GUARDED_BY(lock_);
  Rows errorItems_ ZM_GUARDED_BY(lock_);
  // Read and resolve run on different threads, so the counters are kept under the lock too.
  tVirusCleanStatus cleanStatus_ ZM_GUARDED_BY(lock_);
  bool resultsRead_ = false;
};
