/*
 * Collects the entries that a logger worker processes and hands them to a test in order. A logger
 * registered with the worker files each entry from Accepts into a queue shared with this object.
 * Before each take, CatchUp logs a marker and waits until the worker has passed it, by which time
 * the entries queued earlier are in the queue too. One mutex guards the queue and the marker
 * count.
 */
#include "htmlui/testing/TrackedEntries.h"

#include <chrono>
#include <string>
#include <utility>

namespace htmlui::testing {

namespace {

using kdw::ui::logs::LogEntry;

// A kind and label no logger of the program takes, so the marker reaches only the keeper.
constexpr int32_t kMarkerKind = 3;
constexpr char16_t kMarkerText[] = u"/tests/caught-up";
constexpr char16_t kMarkerLabel[] = u"tests: caught up";
constexpr std::chrono::seconds kGenerousBound{60};

class KeepingLogger final : public kdw::ui::logs::Logger {
 public:
  explicit KeepingLogger(std::shared_ptr<TrackedEntries::Kept> kept) : kept_(std::move(kept)) {}

  // Kept here, where the label is seen.
  bool Accepts(const LogEntry& entry) const override {
    {
      const std::scoped_lock hold(kept_->lock);
      if (entry.kind == kMarkerKind && entry.label == kMarkerLabel) {
        ++kept_->markersSeen;
      } else {
        kept_->entries.push_back(entry);
      }
    }
    // Notified after the lock is released, so the woken test thread need not wait for it again.
    kept_->arrived.notify_all();
    return false;
  }
  void Log(int32_t, const char16_t*) override {}

 private:
  // Shared because the logger is handed over to the loggers and can outlive the TrackedEntries
  // that made it.
  std::shared_ptr<TrackedEntries::Kept> kept_;
};

}  // namespace

TrackedEntries::TrackedEntries(kdw::ui::logs::Loggers& loggers) : loggers_(loggers) {
  loggers_.AddLogger(std::make_unique<KeepingLogger>(kept_));
  loggers_.StartWorker();
}

void TrackedEntries::CatchUp() {
  loggers_.Log(kMarkerKind, kMarkerText, kMarkerLabel);
  ++markersSent_;
  std::unique_lock hold(kept_->lock);
  // Counting keeps markers apart: the second take waits for two seen, so the first marker cannot
  // satisfy it. If the bound runs out, the take goes on with whatever has arrived.
  kept_->arrived.wait_for(hold, kGenerousBound, [&] { return kept_->markersSeen >= markersSent_; });
}

std::optional<LogEntry> TrackedEntries::TakeEntry() {
  CatchUp();
  const std::scoped_lock hold(kept_->lock);
  if (kept_->entries.empty()) {
    return std::nullopt;
  }
  LogEntry entry = std::move(kept_->entries.front());
  kept_->entries.pop_front();
  return entry;
}

std::vector<LogEntry> TrackedEntries::TakeAll() {
  CatchUp();
  const std::scoped_lock hold(kept_->lock);
  std::vector<LogEntry> entries(std::make_move_iterator(kept_->entries.begin()),
                                std::make_move_iterator(kept_->entries.end()));
  kept_->entries.clear();
  return entries;
}

}  // namespace htmlui::testing
