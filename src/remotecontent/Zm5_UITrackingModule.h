#pragma once

// The usage logger of the local tracking log "Log\UITracking.log" in the suite's data folder: page views and
// popup events, one stamped line each; the log is moved to "Log\UITracking.old" at 51,200 bytes.

#include <cstdint>

#include "remotecontent/services/Logger.h"

class Zm5_UITrackingModule final : public kdw::ui::logs::Logger {
 public:
  static constexpr uint64_t kLogLimit = 51200;

  bool Accepts(const kdw::ui::logs::LogEntry& entry) const override;
  // The kind is not written.
  void Log(int32_t kind, const char16_t* text) override;
};
