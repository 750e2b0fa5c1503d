#pragma once

// The smart scan's clean-up stage: runs the scan of the clean-up service, follows the service and its two engine
// tasks, and reports the service's issue counters. The second task reports phases, not percents; the stage turns
// them into a percent that creeps towards the next phase while one lasts and never jumps back.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"
#include "scan/smartscan/SmartScanComponent.h"

class IZemroLog;
struct SmartScanHost;

class ScanDust final : public SmartScanComponent {
 public:
  explicit ScanDust(SmartScanHost& host);
  ~ScanDust() = default;
  ScanDust(const ScanDust&) = delete;
  ScanDust& operator=(const ScanDust&) = delete;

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
  void Resolve(const char16_t* item) override;
  void Skip() override;

 private:
  void FollowSessions(IZemroLog& log, SmartScanStatus& status);
  // The percent of the phase, or -1 when the phase has none.
  int32_t PhasePercent(int32_t phase);

  SmartScanHost& host_;
  int32_t lastSessionStatus_ = 0;
  int32_t lastServiceState_ = 0;
  int32_t lastPhase_ = -1;
  int32_t highestPercent_ = 0;
  bool skipped_ = false;
};

// The sum of the clean-up service's four issue counters, as the product's settings keep them.
int32_t DustIssueCount();
