#pragma once

// The browser clean-up's scan of the installed browsers as a stage of the smart scan, and its exchange with the
// engine's browser clean-up service. The scan itself belongs to the engine; the stage follows it and reads the
// issues it found. There is one scanner in the process, shared by the smart scan and the clean-up page, and it is
// owned only through shared pointers of its own type. Its lock guards the kept result and is never held during a
// call of the engine.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "browsercleanup/JsonDocument.h"
#include "crt/WinTypes.h"
#include "scan/smartscan/SmartScanComponent.h"

class IZemroCore;

namespace bcu {

using browsercleanup::JsonTree;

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

  // The service's add-ons and settings of the browsers, marked from the ignore store and sorted. Throws a standard
  // exception when the engine does not answer, the service could not scan, or the reply is not JSON.
  JsonTree GetExtensions(int32_t clientMode);
  // Removes add-ons or protectors and resets browsers. Throws when the engine does not answer or the reply is not
  // JSON, and BrowserException with the service's failure code.
  void SendCleanup(int32_t clientMode, const JsonTree& cleanupData);
  // Whatever the engine answers, the request is not repeated: never fails.
  void SendEnableDisable(int32_t clientMode, const JsonTree& enableDisableData);
  // Sends the user's changes with the kept result's "backenddata"; never fails.
  void ReportChanges(int32_t clientMode, const JsonTree& changeData);

  void SetResult(const JsonTree& result);
  JsonTree CopyResult();

 private:
  int32_t ScanState(IZemroCore& core) const;
  int32_t IssueCount() const;

  std::atomic<IZemroCore*> core_ = nullptr;
  bool started_ = false;
  // Re-entrant: the operations that read the result under it take it again to copy it.
  std::recursive_mutex lock_;
  JsonTree result_;
};

// The process's one scanner, made on first use.
std::shared_ptr<ScanBrowsers> GetScanBrowsers();

}  // namespace bcu
