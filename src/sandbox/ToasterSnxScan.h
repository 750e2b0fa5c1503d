#pragma once

// The toaster that follows a program's scan in the automatic sandbox. It carries the scan's record for its page
// and takes the scan's progress, which it shows on event 25. The first one is made from the engine's start of
// the scan and is only the request's factory: each toaster the manager asks it for is a new one with its record.

#include <cstdint>
#include <memory>

#include "engine/interfaces/AutoSandboxScanRecord.h"
#include "notify/core/ZmToasterFactory.h"
#include "notify/toasters/ZmHtm_Popup.h"

class ZmToasterManager;

class ToasterSnxScan : public ZmHtm_Popup, public ZmToasterFactory {
 public:
  // The record as the scan's start gave it: no progress yet.
  explicit ToasterSnxScan(const AutoSandboxScanRecord& record);

  std::unique_ptr<ZmToaster> Create() override;
  // Shown again from the tray menu, the copy must name the same program: it keeps this factory and its record.
  bool KeepsFactoryWhenShownAgain() const override { return true; }

  const AutoSandboxScanRecord& Record() const { return record_; }
  // User-interface thread: keeps the values and tells the page.
  void SetProgress(int32_t progressState, int32_t resultValue);

 private:
  AutoSandboxScanRecord record_;
};

// User-interface thread: the open scan toaster of that owner gets the values; without one nothing happens.
void FeedSnxScanProgress(ZmToasterManager& toasters, int32_t ownerId, int32_t progressState, int32_t resultValue);
