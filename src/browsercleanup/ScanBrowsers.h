#pragma once

// The one object of the process that holds the browser clean-up's state: the last scan result the engine's
// clean-up service gave, its counts, the scan state, and what the user can do to add-ons, protectors and browsers.
// It is the browsers stage of the smart scan and is observed by the clean-up page. It is owned only through shared
// pointers of its own type. Its lock guards the kept result and is never held during a call of the engine;
// observers are told after it is released.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "browsercleanup/JsonDocument.h"
#include "browsercleanup/Observable.h"
#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "scan/smartscan/SmartScanComponent.h"

class IZemroCore;
class TaskPool;

namespace bcu {

using browsercleanup::JsonTree;

class ScanBrowsers final : public SmartScanComponent, public Observable {
 public:
  struct Counters {
    int32_t toClean = 0;
    int32_t ignoredBad = 0;
    int32_t total = 0;
    bool protectorsFound = false;
    bool lastScanSucceeded = true;
  };

  ScanBrowsers() = default;
  ~ScanBrowsers() = default;
  ScanBrowsers(const ScanBrowsers&) = delete;
  ScanBrowsers& operator=(const ScanBrowsers&) = delete;

  // The engine that runs the scan; null while it is not connected.
  void UseEngine(IZemroCore* core) { core_ = core; }
  IZemroCore* Engine() const { return core_; }
  // The application's worker pool, which asynchronous scans run on; null while there is none.
  void UseTasks(TaskPool* tasks) { tasks_ = tasks; }

  // Forgets the kept result; nobody is told.
  int32_t Init() override;
  // Starts a scan for the smart scan on the worker pool.
  int32_t Start() override;
  int32_t Stop() override;
  int32_t Pause() override;
  int32_t Resume() override;
  // The state, a whole percent, and the add-ons to clean plus one for protectors.
  int32_t GetStatus(SmartScanStatus& status) override;
  std::u16string GetResultPage() override;
  UINT GetTitleId() override;
  // 1 when nothing is to clean and no protector was found, else 0.
  int32_t GetResolveState() override;
  int32_t IsClean() override;
  std::u16string GetResolveText() override;
  std::u16string GetScanText() override;
  const char16_t* GetName() override;
  void Resolve(const char16_t* item) override;
  void Skip() override;

  // Scans with the process's scanner; observers hear of the start unless the silent check asks. Asynchronous: on
  // the application's worker pool, and a scan that cannot be posted (no pool given yet) ends failed at once.
  static void Rescan(int32_t clientMode, bool asynchronous);
  // One scan of the process's scanner on the calling thread. A failed scan keeps the previous result.
  static void RunScan(int32_t clientMode);
  // The silent check: the alert mask of a fresh scan. Only when it is not 0 is the scan kept, observers told and
  // `summary` set to the summary's JSON text. Throws what GetExtensions throws, changing nothing.
  uint32_t CheckSilently(std::u16string& summary);

  // Keeps a copy and counts it; nobody is told.
  void SetResult(const JsonTree& result);
  // The success flag counts only for the finished state (5); observers are told.
  void SetState(int32_t state, bool succeeded);
  JsonTree CopyResult();
  Counters GetCounters();

  // The add-on's "is_ignored" in the kept result and the ignore store; observers are told.
  void IgnorePlugin(const std::u16string& browser, const std::u16string& pluginId);
  void StopIgnoringPlugin(const std::u16string& browser, const std::u16string& pluginId);
  void IgnoreAll();
  // Keeps the nag screen quiet about every add-on to clean for `seconds`; nobody is told. Answers 0.
  int32_t SnoozeAll(int32_t seconds);
  // The add-on's "is_enabled" in the kept result, observers told, then the engine asked; never fails.
  void EnablePlugin(int32_t clientMode, const std::u16string& browser, const std::u16string& pluginId);
  void DisablePlugin(int32_t clientMode, const std::u16string& browser, const std::u16string& pluginId);
  // The removals and resets leave the kept result as it is and tell nobody (the caller rescans); they throw what
  // SendCleanup throws. A reset goes with a removal only with a search provider and a nonzero mask.
  void RemovePlugin(int32_t clientMode, const std::u16string& browser, const std::u16string& pluginId,
                    const std::u16string& searchProviderId, uint32_t resetMask);
  void RemoveAll(int32_t clientMode, const std::u16string& searchProviderId, uint32_t resetMask);
  void ResetBrowser(int32_t clientMode, const std::u16string& browser, const std::u16string& searchProviderId,
                    uint32_t resetMask);
  void RemoveProtectors(int32_t clientMode);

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

 private:
  // The task holds its own pointer to the scanner. False when no worker pool was given or the pool cannot start a
  // worker.
  static bool PostScan(const std::shared_ptr<ScanBrowsers>& scanner, int32_t clientMode);
  void Scan(int32_t clientMode);
  void SetIgnored(const std::u16string& browser, const std::u16string& pluginId, bool ignored);
  void SetEnabled(int32_t clientMode, const std::u16string& browser, const std::u16string& pluginId, bool enabled);
  void SendRemovals(int32_t clientMode, const JsonTree& items, const std::u16string& searchProviderId,
                    uint32_t resetMask);
  std::u16string VerdictText(UINT nothingFoundString);
  void Recount() ZM_REQUIRES(lock_);
  int32_t IssueCount();

  std::atomic<IZemroCore*> core_ = nullptr;
  std::atomic<TaskPool*> tasks_ = nullptr;
  int32_t state_ ZM_GUARDED_BY(lock_) = 0;
  // Re-entrant: the operations that read the result under it take it again to copy it.
  crt::RecursiveMutex lock_;
  int32_t toClean_ ZM_GUARDED_BY(lock_) = 0;
  int32_t ignoredBad_ ZM_GUARDED_BY(lock_) = 0;
  int32_t total_ ZM_GUARDED_BY(lock_) = 0;
  bool protectorsFound_ ZM_GUARDED_BY(lock_) = false;
  bool lastScanSucceeded_ ZM_GUARDED_BY(lock_) = true;
  JsonTree result_ ZM_GUARDED_BY(lock_);
};

// The process's one scanner, made on first use and kept until the process ends.
std::shared_ptr<ScanBrowsers> GetScanBrowsers();

}  // namespace bcu
