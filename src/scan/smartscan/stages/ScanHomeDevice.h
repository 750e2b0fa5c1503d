#pragma once

// The smart scan's home-device stage: runs the engine's home-network scan and counts the issues it reports, once,
// when it sees the scan go from running to finished.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"
#include "scan/smartscan/SmartScanComponent.h"

struct SmartScanHost;

class ScanHomeDevice final : public SmartScanComponent {
 public:
  explicit ScanHomeDevice(SmartScanHost& host);
  ~ScanHomeDevice() = default;
  ScanHomeDevice(const ScanHomeDevice&) = delete;
  ScanHomeDevice& operator=(const ScanHomeDevice&) = delete;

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

 private:
  bool IsRunning();

  SmartScanHost& host_;
  int32_t lastSessionStatus_ = 0;
};
