/*
 * Applies the chosen action to each result item and gathers the effects for the session's summary.
 * The items run inside one engine batch; each action is carried out, written to the session log,
 * recorded with the engine and then reflected in the item itself. The effects collect in a
 * separate changes object, which MergeItemActionChanges later folds into a summary.
 */
#include "scan/results/ItemActions.h"

#include <string_view>

#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"
#include "scan/results/SessionItemListing.h"

namespace {

using ItemOperation = DWORD (IZemroCore::*)(int32_t, LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD, DWORD*, DWORD);

// Pairs an action word with the engine method that performs it; the methods share one signature,
// so one call site serves them all.
struct OperationRow {
  std::u16string_view word;
  ItemOperation operation;
  // The item's result status when the operation fails.
  DWORD failureCode;
};

constexpr OperationRow kOperations[] = {
    {u"delete", &IZemroCore::DeleteItem, kDeletedCode},
    {u"repair", &IZemroCore::RepairItem, kRepairedCode},
    {u"fix", &IZemroCore::FixItem, kFixedCode},
    {u"chest", &IZemroCore::MoveItemToChest, kMovedToChestCode},
};
constexpr int32_t kAppliedAction = -2;

const OperationRow* FindOperation(std::u16string_view word) {
  for (const OperationRow& row : kOperations) {
    if (row.word == word) {
      return &row;
    }
  }
  return nullptr;
}

// Compares the full top byte, unlike SetOutcome, which masks it to four bits. 0x03000400 is a
// warning; 0x08000400 is not, as no action was taken.
bool IsWarning(DWORD resultStatus) {
  const DWORD top = resultStatus & kStatusTopByte;
  const bool acted = top == kDeletedCode || top == kRepairedCode || top == kMovedToChestCode || top == kFixedCode;
  return acted && (resultStatus & kWarningFlag) != 0;
}

}  // namespace

bool ApplyItemAction(IZemroCore& core, IZemroLog& log, int32_t session, CScanResultEntry& item, DWORD batch,
                     ScanResultsSummary& recorded, ItemActionChanges& changes) {
  if (item.inMemory || item.action == u"nothing" || !item.actionable) {
    return false;
  }
  const OperationRow* row = FindOperation(item.action);
  if (row == nullptr) {
    return false;
  }
  const std::u16string& object = item.texts[kObjectCell];
  // The engine takes the 64-bit value in halves: 0x0000000200000001 is passed as low 1 and high 2.
  const auto low = static_cast<DWORD>(item.itemValue);
  const auto high = static_cast<DWORD>(item.itemValue >> 32);
  // If the call succeeds without setting a status, this value makes SetOutcome leave the row
  // unchanged.
  DWORD resultStatus = kNoActionCode;
  const DWORD result = (core.*row->operation)(session, object.c_str(), item.detectionName.c_str(), low, high,
                                              item.status, &resultStatus, batch);
  if (result != 0) {
    resultStatus = row->failureCode;
  }
  // Replaces the top byte and keeps the lower bits: 0x08000011 with result 0x02000400 becomes
  // 0x02000411. This must precede the log and record calls, which pass on the new status.
  item.status = (item.status & ~kStatusTopByte) | resultStatus;
  log.UpdateSessionItem(session, object.c_str(), item.detectionName.c_str(), item.kind, result, item.status, low, high);
  core.RecordItemAction(&recorded.offerFlags, static_cast<DWORD>(session), object.c_str(), item.detectionName.c_str(),
                        KindFlags(item.kind), low, high, item.status, result, nullptr, kAppliedAction, batch);
  changes.offerFlags |= recorded.offerFlags;
  ItemOutcome outcome = result != 0 ? ItemOutcome::kError : ItemOutcome::kOk;
  // A failed call stays an error, because the failure codes in the table lack the warning flag.
  if (IsWarning(resultStatus)) {
    outcome = ItemOutcome::kWarning;
  }
  item.errorCode = result;
  item.SetOutcome(resultStatus, outcome, result);
  // Set for any attempted rootkit item, even when the action failed.
  if (IsRootkit(item.detectionName)) {
    changes.rebootNeeded = true;
  }
  // Only a row that can no longer be acted on stops waiting: a warning keeps it.
  if (!item.actionable) {
    ++changes.resolved;
  }
  return true;
}

// `recorded` is a copy, so the flags gathered in it during the batch reach the caller only through
// the returned changes.
ItemActionChanges ApplyItemActions(IZemroCore& core, IZemroLog& log, int32_t session,
                                   std::vector<CScanResultEntry>& items, ScanResultsSummary recorded,
                                   const std::function<void(const CScanResultEntry&)>& acted) {
  ItemActionChanges changes;
  DWORD batch = 0;
  core.BeginItemActions(&batch);
  for (CScanResultEntry& item : items) {
    if (ApplyItemAction(core, log, session, item, batch, recorded, changes)) {
      // Called for failed attempts too, but not for skipped items.
      acted(item);
    }
  }
  core.EndItemActions(batch);
  return changes;
}

void MergeItemActionChanges(ScanResultsSummary& summary, const ItemActionChanges& changes) {
  summary.offerFlags |= changes.offerFlags;
  if (changes.rebootNeeded) {
    summary.rebootNeeded = 1;
  }
  // Stops at zero: 5 pending with 2 resolved leaves 3, while 2 pending with 5 resolved leaves 0.
  summary.pendingActions = summary.pendingActions > changes.resolved ? summary.pendingActions - changes.resolved : 0;
}
