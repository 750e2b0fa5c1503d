/*
 * Counts events in process-wide atomics and moves them into the engine's stored totals on a flush.
 * Counting touches memory only; the flush takes each count out, adds it to the total read from the
 * settings and writes the sum back. The enum value is the index into both the counts and the
 * setting names.
 */
#include "app/base/runtime/UiStats.h"

#include <array>
#include <atomic>

#include "crt/ErrorCodes.h"
#include "engine/interfaces/SettingNames.h"

namespace {

constexpr LONG kAnyStore = -1;

// The order must follow UiCounter, or events are added to another counter's total.
constexpr std::array<const char16_t*, kUiCounterCount> kCounterUrls = {
    settings_keys::kUiStatsGuiOpened,           settings_keys::kUiStatsSettingsOpened,
    settings_keys::kUiStatsSettingsAltered,     settings_keys::kUiStatsLikeThisAppClicked,
    settings_keys::kUiStatsOndemandScanInvoked, settings_keys::kUiStatsCustomScanCreated,
    settings_keys::kUiStatsBootTimeScanOffered, settings_keys::kUiStatsBootTimeScanAccepted,
    settings_keys::kUiStatsHelpOpened,
};

std::array<std::atomic<uint32_t>, kUiCounterCount>& PendingCounts() {
  static std::array<std::atomic<uint32_t>, kUiCounterCount> counts{};
  return counts;
}

void AddToStoredTotal(IZemroCore& core, uint32_t index) {
  std::atomic<uint32_t>& pending = PendingCounts()[index];
  // Taking and zeroing in one step loses no event that another thread counts at the same moment.
  const uint32_t counted = pending.exchange(0);
  if (counted == 0) {
    return;
  }
  int32_t stored = 0;
  if (core.GetPropertyInt(kCounterUrls[index], &stored) != ERROR_SUCCESS) {
    // A total that cannot be read starts again from 0, so 3 pending events are stored as 3.
    stored = 0;
  }
  // Added as unsigned numbers, so a total at its limit wraps without signed overflow.
  if (core.SetPropertyInt(kCounterUrls[index], static_cast<int32_t>(static_cast<uint32_t>(stored) + counted)) !=
      ERROR_SUCCESS) {
    // Added back, not assigned, because new events may have arrived since the exchange.
    pending.fetch_add(counted);
  }
}

}  // namespace

void IncrementUiCounter(UiCounter counter) { PendingCounts()[static_cast<uint32_t>(counter)].fetch_add(1); }

bool IncrementUiCounterAt(uint64_t index) {
  if (index >= kUiCounterCount) {
    return false;
  }
  PendingCounts()[index].fetch_add(1);
  return true;
}

uint32_t PendingUiCount(UiCounter counter) { return PendingCounts()[static_cast<uint32_t>(counter)].load(); }

void FlushUiStats(IZemroCore& core) {
  core.BeginPropertyUpdate(kAnyStore);
  for (uint32_t index = 0; index < kUiCounterCount; ++index) {
    AddToStoredTotal(core, index);
  }
  core.EndPropertyUpdate();
}
