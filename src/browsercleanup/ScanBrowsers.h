#pragma once

// The browser clean-up's scan of the installed browsers as a stage of the smart scan. The scan itself belongs to
// the engine; the stage follows it and reads the issues it found. There is one scanner in the process, shared by
// the smart scan and the clean-up page, and it is owned only through shared pointers of its own type.

#include <cstdint>
#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "scan/smartscan/SmartScanComponent.h"

class IZemroCore;

namespace bcu {

class ScanBrowsers final : public SmartScanComponent {
 public:
  ScanBrowsers() = default;
  ~ScanBrowsers() = default;
  ScanBrowsers(const ScanBrowsers&) = delete;
  ScanBrowsers& operator=(const ScanBrowsers&) = delete;

  // The engine that runs the scan; null while it is not connected.
  void UseEngine(IZemroCore* core) { core_ = core; }

  int32_t Init() override;
  // 0 when the scan started; without the engine it cannot.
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
  int32_t ScanState(IZemroCore& core) const;
  int32_t IssueCount() const;

  IZemroCore* core_ = nullptr;
  bool started_ = false;
};

// The process's one scanner, made on first use.
std::shared_ptr<ScanBrowsers> GetScanBrowsers();

}  // namespace bcu
