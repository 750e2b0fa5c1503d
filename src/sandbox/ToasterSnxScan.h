#pragma once

// The toaster that follows a program's scan in the automatic sandbox: it carries the scan's values for its page
// and takes the scan's progress, which it shows on event 25. A scan toaster is made before its request is sent,
// so its factory hands out that one toaster.

#include <cstdint>
#include <memory>
#include <string>

#include "notify/core/ZmToasterFactory.h"
#include "notify/toasters/ZmHtm_Popup.h"

// The engine's values of one scan, in the engine's order.
struct SnxScanRecord {
  uint32_t value1 = 0;
  uint32_t value2 = 0;
  uint32_t value3 = 0;
  uint32_t value4 = 0;
  uint32_t ownerId = 0;
  uint32_t reserved = 0;
  uint32_t value6 = 0;
  uint32_t value7 = 0;
  uint32_t value9 = 0;
  std::u16string fileName;
  uint32_t progress1 = 0;
  uint32_t progress2 = 0;
};

class ToasterSnxScan : public ZmHtm_Popup {
 public:
  explicit ToasterSnxScan(SnxScanRecord record) : record_(std::move(record)) {}

  const SnxScanRecord& Record() const { return record_; }
  // User-interface thread: keeps the values and tells the page.
  void SetProgress(uint32_t progress1, uint32_t progress2);

 private:
  SnxScanRecord record_;
};

class ToasterSnxScanFactory : public ZmToasterFactory {
 public:
  explicit ToasterSnxScanFactory(SnxScanRecord record)
      : toaster_(std::make_unique<ToasterSnxScan>(std::move(record))) {}

  // The scan's toaster the first time; null afterwards.
  std::unique_ptr<ZmToaster> Create() override { return std::move(toaster_); }

 private:
  std::unique_ptr<ToasterSnxScan> toaster_;
};

// User-interface thread: the open scan toaster of that owner gets the values; without one nothing happens.
void FeedSnxScanProgress(ZmToasterManager& toasters, int32_t ownerId, uint32_t progress1, uint32_t progress2);
