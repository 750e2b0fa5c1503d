#pragma once

// How often the user did the things the product counts (opened the window, the settings, the help ...): one
// process-wide table of events not yet written to the engine's settings. Any thread may count; the user-interface
// thread writes the counts out and adds them to the stored totals.

#include <cstdint>

#include "engine/interfaces/IZemroCore.h"

enum class UiCounter : uint32_t {
  kGuiOpened = 0,
  kSettingsOpened = 1,
  kSettingsAltered = 2,
  kLikeThisAppClicked = 3,
  kOndemandScanInvoked = 4,
  kCustomScanCreated = 5,
  kBootTimeScanOffered = 6,
  kBootTimeScanAccepted = 7,
  kHelpOpened = 8,
};
inline constexpr uint32_t kUiCounterCount = 9;

void IncrementUiCounter(UiCounter counter);
// Windows name the counter by its index; false, nothing counted, for an index outside the table.
bool IncrementUiCounterAt(uint64_t index);
// The events counted since they were last written.
uint32_t PendingUiCount(UiCounter counter);
// Adds every pending count to its stored total inside one property update (bracketed even when nothing is
// pending). Each count is taken before its total is read, so events counted meanwhile wait for the next flush; a
// count whose total could not be written is put back.
void FlushUiStats(IZemroCore& core);
