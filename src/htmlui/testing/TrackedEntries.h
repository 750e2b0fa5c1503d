#pragma once

// For tests of what reports usage events: starts the application's logger worker with a logger that keeps
// every entry offered to it, and hands the entries over once the worker has come past them, so a test reads
// them in order without sleeping.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "remotecontent/services/Loggers.h"

namespace htmlui::testing {

class TrackedEntries {
 public:
  explicit TrackedEntries(kdw::ui::logs::Loggers& loggers);

  // The oldest entry queued before this call and not yet taken.
  std::optional<kdw::ui::logs::LogEntry> TakeEntry();
  // Every entry queued before this call and not yet taken, oldest first.
  std::vector<kdw::ui::logs::LogEntry> TakeAll();

  struct Kept {
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<kdw::ui::logs::LogEntry> entries;
    size_t markersSeen = 0;
  };

 private:
  void CatchUp();

  kdw::ui::logs::Loggers& loggers_;
  std::shared_ptr<Kept> kept_ = std::make_shared<Kept>();
  size_t markersSent_ = 0;
};

}  // namespace htmlui::testing
