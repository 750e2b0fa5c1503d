/*
 * Reads one log session through a bound enumeration and builds a result row from each record.
 * ListSessionItems opens the session, then has MakeResultEntry fill the cells, pick a default
 * action and show an outcome already stored in the status. It then numbers the row, counts it in
 * the summary if it is still actionable, reports it to the engine and moves it to one of two
 * lists. The report passes the summary's first word, so the engine can set offer bits while the
 * listing runs.
 */
#include "scan/results/SessionItemListing.h"

#include <utility>

#include "app/base/runtime/CheckedFormat.h"
#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "engine/interfaces/IZemroCore.h"
#include "engine/interfaces/IZemroLog.h"
#include "htmlui/resources/UiResourceModules.h"

namespace {

constexpr DWORD kObjectNameSize = 32780;
constexpr DWORD kDetectionNameSize = 64;
constexpr UINT kWebLikeActionString = 342;
constexpr UINT kDetectionString = 401;
constexpr UINT kOtherDetectionString = 402;
constexpr UINT kKindStrings[] = {410, 411, 412};
constexpr int32_t kListingAction = -1;
constexpr std::u16string_view kRootkitPrefix = u"Rootkit:";

bool IsInMemoryObject(const std::u16string& object) {
  return object.starts_with(u"*MEMORY") || object.starts_with(u"*PROCESS");
}

// Handles kinds from 0 to kScanErrorKind; for others both cells stay as they were. The range test
// comes first because kind indexes kKindStrings, where a negative value would read before the
// table.
void SetKindCells(const SessionItemRecord& item, CScanResultEntry& entry) {
  if (item.kind < 0 || item.kind > kScanErrorKind) {
    return;
  }
  if (item.kind == kScanErrorKind) {
    entry.texts[kDetectionCell] = ErrorOutcomeText(static_cast<DWORD>(item.errorCode));
    return;
  }
  entry.texts[kKindCell] = htmlui::LanguageString(kKindStrings[item.kind]);
  const UINT format = item.kind == 2 ? kOtherDetectionString : kDetectionString;
  entry.texts[kDetectionCell] = FormatCheckedW(htmlui::LanguageString(format), item.detection);
}

// Reads kind and detectionName from the entry, so both must be set before the call. A name such as
// "Rootkit:Abc" starts with delete, other detections with fix. A web-like shield changes only the
// displayed text, not the action word.
void ChooseDefaultAction(CScanResultEntry& entry, bool webLike) {
  if (entry.kind == kScanErrorKind) {
    entry.action = u"nothing";
    return;
  }
  entry.action = IsRootkit(entry.detectionName) ? u"delete" : u"fix";
  entry.texts[kActionCell] = webLike ? htmlui::LanguageString(kWebLikeActionString) : ActionDisplayText(entry.action);
}

// An item the user or the engine acted on before the page opened shows that action and its outcome.
void ShowEarlierOutcome(CScanResultEntry& entry) {
  if (entry.kind == kScanErrorKind) {
    entry.actionable = false;
    return;
  }
  if ((entry.status & kStatusTopByte) == 0) {
    return;
  }
  ItemOutcome outcome = ItemOutcome::kOk;
  // An error code outranks the warning flag: an item with both is shown as failed.
  if (entry.errorCode != 0) {
    outcome = ItemOutcome::kError;
  } else if ((entry.status & kWarningFlag) != 0) {
    outcome = ItemOutcome::kWarning;
  }
  entry.SetOutcome(entry.status & kStatusTopByte, outcome, entry.errorCode);
}

// Binds the item's fields to the enumeration, as the log's find-first call wants them.
struct ItemBuffers {
  // The log writes into these buffers through pointers bound once, so they must keep their size
  // and place until the search is closed. Read copies each text up to its first null.
  std::u16string object = std::u16string(kObjectNameSize, u'\0');
  std::u16string detection = std::u16string(kDetectionNameSize, u'\0');
  SessionItemRecord record;

  SessionItemRecord Read() {
    record.object = object.c_str();
    record.detection = detection.c_str();
    return record;
  }
};

}  // namespace

DWORD KindFlags(int32_t kind) {
  if (kind == 1) {
    return 0x20000;
  }
  return kind == 2 ? 0x10000 : 0;
}

bool IsRootkit(std::u16string_view detection) {
  return detection.size() >= kRootkitPrefix.size() &&
         crt::EqualsIgnoreAsciiCase(detection.substr(0, kRootkitPrefix.size()), kRootkitPrefix);
}

std::unique_ptr<CScanResultEntry> MakeResultEntry(const SessionItemRecord& item, bool webLike) {
  auto entry = std::make_unique<CScanResultEntry>();
  entry->texts[kObjectCell] = item.object;
  if (IsInMemoryObject(item.object)) {
    entry->actionable = false;
    entry->inMemory = true;
    entry->action.clear();
  }
  SetKindCells(item, *entry);
  entry->detectionName = item.detection;
  entry->kind = item.kind;
  entry->status = static_cast<DWORD>(item.status);
  entry->itemValue = static_cast<uint64_t>(item.value);
  entry->errorCode = static_cast<DWORD>(item.errorCode);
  if (!entry->inMemory) {
    ChooseDefaultAction(*entry, webLike);
  }
  // Comes last because it reads kind, status and errorCode, which are filled in only above.
  ShowEarlierOutcome(*entry);
  return entry;
}

void ListSessionItems(IZemroCore& core, IZemroLog& log, int32_t session, bool webLike, ScanResultsSummary& summary,
                      SessionListing& listing) {
  ItemBuffers buffers;
  SessionItemRecord& bound = buffers.record;
  HANDLE find = nullptr;
  if (log.FindFirstSessionItem(session, 0, buffers.object.data(), kObjectNameSize, buffers.detection.data(),
                               kDetectionNameSize, &bound.kind, &bound.errorCode, &bound.status, &bound.value, &find, 0,
                               0, 0, 0) != ERROR_SUCCESS) {
    return;
  }
  DWORD batch = 0;
  core.BeginItemActions(&batch);
  uint32_t nextRowId = 0;
  while (log.FindNext(find) == ERROR_SUCCESS) {
    const SessionItemRecord item = buffers.Read();
    std::unique_ptr<CScanResultEntry> entry = MakeResultEntry(item, webLike);
    // Ids run through both lists in log order, so they remain a stable key for a row after sorting
    // moves it.
    entry->rowId = nextRowId++;
    if (entry->actionable) {
      ++summary.pendingActions;
    }
    // The 64-bit value goes to the engine as low and high halves: 0x100000002 becomes 2 and 1.
    const auto value = static_cast<uint64_t>(item.value);
    core.RecordItemAction(&summary.offerFlags, static_cast<DWORD>(session), item.object.c_str(), item.detection.c_str(),
                          KindFlags(item.kind), static_cast<DWORD>(value), static_cast<DWORD>(value >> 32),
                          static_cast<DWORD>(item.status), static_cast<DWORD>(item.errorCode), nullptr, kListingAction,
                          batch);
    auto& list = entry->inMemory || entry->kind == kScanErrorKind ? listing.errors : listing.threats;
    list.push_back(std::move(entry));
  }
  // One batch for the whole listing, ended also when the session has no items.
  core.EndItemActions(batch);
  log.FindClose(find);
}
