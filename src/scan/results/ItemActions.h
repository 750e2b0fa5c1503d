#pragma once

// Applying the chosen actions to listed items through the engine: one operation per item by its action word, the
// item's new state written back to the log and recorded, and the item's outcome. It runs on a worker thread and
// works only on its own copies.

#include <cstdint>
#include <functional>
#include <vector>

#include "crt/WinTypes.h"
#include "scan/results/CScanResultEntry.h"
#include "scan/results/ScanResultsSummary.h"

class IZemroCore;
class IZemroLog;

// What an apply changed of its page's summary, for the page to merge into its own: the offer bits the engine set,
// whether a rootkit was acted on, and how many items stopped waiting to be applied.
struct ItemActionChanges {
  DWORD offerFlags = 0;
  bool rebootNeeded = false;
  DWORD resolved = 0;
};

// Applies one item's action; false when the item is skipped (in memory, "nothing", no longer actionable or an
// unknown word), which leaves it and `changes` as they were.
bool ApplyItemAction(IZemroCore& core, IZemroLog& log, int32_t session, CScanResultEntry& item, DWORD batch,
                     ScanResultsSummary& recorded, ItemActionChanges& changes);
// Applies every item's action in order within one batch, telling `acted` of each item acted on. `recorded` is the
// summary the engine records the actions with.
ItemActionChanges ApplyItemActions(IZemroCore& core, IZemroLog& log, int32_t session,
                                   std::vector<CScanResultEntry>& items, ScanResultsSummary recorded,
                                   const std::function<void(const CScanResultEntry&)>& acted);
// The summary after an apply's changes: offer bits ORed in, its own applied rows counted off.
void MergeItemActionChanges(ScanResultsSummary& summary, const ItemActionChanges& changes);
