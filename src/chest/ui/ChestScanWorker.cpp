/*
 * Runs the task library over the scan folder and turns its callbacks into chest updates and dialog
 * messages. ChestScanWorker holds the shared context for the whole run, and RunChestScan puts its
 * address in the scan record, where both callbacks find it. OnScannedItem is told of a path first
 * and of its result in a later call, and currentPath links the two. SetEntryVirus then writes the
 * result to the chest and reports it if accepted.
 */
#include "chest/ui/ChestScanWorker.h"

#include <cstring>
#include <utility>

#include "chest/ChestClient.h"
#include "chest/ChestLocalMode.h"
#include "chest/service/ChestEntryHandlers.h"
#include "crt/CodePages.h"
#include "win32/MessageQueue.h"

namespace {

constexpr size_t kDetectionNameLength = 31;
// StoreChestValue recognises this same word and shows a language text for it, so the two must stay
// equal.
constexpr char16_t kNoVirus[] = u"novirus";

// The record's fixed values, as the task library wants them for a scan of the chest's copies.
constexpr DWORD kScanKind = 2;
constexpr DWORD kScanFlags = 0x0A000000;
constexpr DWORD kValue28 = 2;
constexpr DWORD kValue2C = 0x01C00000;
constexpr DWORD kValue38 = 0x1FFFFFFF;
constexpr DWORD kValue48 = 80;
constexpr DWORD kValue5C = 1;
constexpr DWORD kHeapBlockValue = 0xFF000000;

ChestScanContext& ContextOf(const TSK_SCAN_ITEM* item) { return *static_cast<ChestScanContext*>(item->data->context); }

// A message whose payload the dialog takes over; when the dialog is gone the payload goes with the failed post.
template <typename Payload>
void PostToDialog(const ChestScanContext& context, UINT message, std::unique_ptr<Payload> payload) {
  // Read once, so the null test and the post use the same window even if the context changes in
  // between.
  HWND dialog = context.dialog.load();
  if (dialog != nullptr && PostMessageW(dialog, message, 0, reinterpret_cast<LPARAM>(payload.get()))) {
    // Ownership is given up only after a successful post; until then the unique_ptr frees the
    // payload.
    static_cast<void>(payload.release());
  }
}

std::u16string DetectionName(const TSK_DETECTION& detection) {
  // The length is bounded because a name that fills all 31 bytes need not have a terminator.
  const size_t length = strnlen(detection.name, kDetectionNameLength);
  std::u16string name(kDetectionNameLength, u'\0');
  const int converted = MultiByteToWideChar(CP_ACP, 0, detection.name, static_cast<int>(length), name.data(),
                                            static_cast<int>(name.size()));
  // An empty name or a failed conversion returns 0 and leaves an empty string.
  name.resize(converted > 0 ? static_cast<size_t>(converted) : 0);
  return name;
}

}  // namespace

void ChestScanWorker(std::shared_ptr<ChestScanContext> context) {
  RunChestScan(*context);
  // Reached after the task library has been released, so the end message also means the scan no
  // longer uses the folder.
  HWND dialog = context->dialog.load();
  if (dialog != nullptr) {
    PostMessageW(dialog, kChestScanEndedMessage, 0, 0);
  }
}

void RunChestScan(ChestScanContext& context) {
  tskInitLibrary(0, 0);
  // The record keeps plain pointers to this value, to the name and to the context, so all three
  // must live until tskFreeData has returned.
  DWORD heapBlock = kHeapBlockValue;
  std::u16string name = u"kdwChest";
  TSK_SCAN_DATA data{};
  data.kind = kScanKind;
  data.flags = kScanFlags;
  data.context = &context;
  data.value28 = kValue28;
  data.value2C = kValue2C;
  data.value38 = kValue38;
  data.value48 = kValue48;
  data.value5C = kValue5C;
  data.heapBlock = &heapBlock;
  data.name = name.data();
  tskAddArea(context.folder.c_str(), &data.areas, 0);
  tskExecData(&data, &OnScannedItem, 0, &ShouldStopScan);
  tskFreeData(&data);
  tskFreeLibrary();
}

// Reports a stop both ways, through the record's flag and through the output byte.
DWORD ShouldStopScan(TSK_SCAN_ITEM* item, BYTE* stop) {
  if (ContextOf(item).cancel) {
    item->data->flags |= kTskStopRequested;
    *stop = 1;
  } else {
    *stop = 0;
  }
  return 0;
}

DWORD OnScannedItem(TSK_SCAN_ITEM* item, BYTE aboutToScan, BYTE* stop, LPCWSTR path) {
  ChestScanContext& context = ContextOf(item);
  // Once cancelled, results that still arrive are dropped and the chest is not changed for them.
  if (context.cancel) {
    *stop = 1;
    return 0;
  }
  *stop = 0;
  if (aboutToScan != 0) {
    context.currentPath = path != nullptr ? path : u"";
    PostToDialog(context, kChestScanFileMessage, std::make_unique<std::u16string>(context.currentPath));
    return 0;
  }
  // The lookup uses the path remembered from the announcing call, not this call's own path
  // argument.
  const int index = FindExtractedEntry(context, context.currentPath);
  if (item->detection != nullptr && item->detection->detected != 0) {
    // Counts every detection, even one whose path belongs to no entry.
    ++context.detections;
    if (index >= 0) {
      SetEntryVirus(context, index, DetectionName(*item->detection));
      context.lastDetection = index;
    }
  } else if (index >= 0 && index != context.lastDetection) {
    // A clean result must not wipe a detection just made in the same entry. If an inner object of
    // entry 3 is detected and the archive itself then reports clean, index and lastDetection are
    // both 3 and the name stays.
    SetEntryVirus(context, index, kNoVirus);
  }
  return 0;
}

// The index must be valid, which OnScannedItem checks before it calls. When the chest cannot be
// reached or refuses the value, the dialog gets no message.
void SetEntryVirus(ChestScanContext& context, int index, const std::u16string& name) {
  HANDLE handle = nullptr;
  if (chestGetHandle(context.serverAddress.empty() ? nullptr : context.serverAddress.c_str(), &handle) !=
      ERROR_SUCCESS) {
    return;
  }
  const UniqueChestHandle ownedHandle(handle);
  const DWORD chestId = context.entries[static_cast<size_t>(index)].chestId;
  const LPCWSTR password = context.password.empty() ? nullptr : context.password.c_str();
  const DWORD result = chestLocalMode ? s_SetValue(nullptr, chestId, u"Virus", name.c_str())
                                      : chestSetValueRpc(handle, password, chestId, u"Virus", name.c_str());
  if (result == ERROR_SUCCESS) {
    PostToDialog(context, kChestScanResultMessage, std::make_unique<ChestScanResult>(ChestScanResult{chestId, name}));
  }
}
