/*
 * Reads and changes the index list of this process's store, picks entry numbers and checks the
 * size limit. The size count and the next number are root values of the index, kept as text and
 * parsed at each read. Changes stay in memory until chestSaveIndex writes them, so an operation
 * loads the list, changes it, saves and then frees it. A failing step throws its error code.
 */
#include "chest/store/ChestSteps.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "chest/store/ChestFailure.h"
#include "chest/store/ChestNumbers.h"
#include "chest/store/ChestStore.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "fs/Directories.h"
#include "suite/base/EventNotification.h"
#include "suite/common/DepFiles.h"
#include "suite/settings/Settings.h"

namespace {

constexpr const char16_t* kElementName = u"ChestEntry";
constexpr DWORD kChestChangedEvent = 0x40057;
constexpr int32_t kDefaultMaxSizeMegabytes = 256;
constexpr int64_t kMegabyte = 1048576;

// The steps reach the list through here, so one that runs before chestLoadList throws instead of
// following a null pointer.
IkdwObjectList& List() {
  if (!chestStore().list) {
    chestThrow(ERROR_INVALID_HANDLE);
  }
  return *chestStore().list;
}

std::u16string RootValue(const char16_t* name, DWORD length) {
  std::u16string buffer(length, u'\0');
  List().GetValue(name, buffer.data(), length, u"");
  // Built from the pointer, the result ends at the first terminator and does not carry the
  // buffer's padding along.
  return buffer.c_str();
}

void SetRootValue(const char16_t* name, const std::u16string& value) {
  if (const DWORD result = List().SetValue(name, value.c_str()); result != ERROR_SUCCESS) {
    chestThrow(result);
  }
}

// The numbers that index entries hold.
std::set<DWORD> EntryNumbers() {
  std::set<DWORD> numbers;
  kdwPosition position = nullptr;
  // The next entry is fetched before reset deletes the current one, so the enumeration never
  // continues from a deleted object.
  for (std::unique_ptr<IkdwObject> entry(List().EnumObjects(position)); entry;
       entry.reset(List().EnumObjects(position))) {
    std::array<char16_t, 50> id{};
    entry->GetValue(u"ChestId", id.data(), static_cast<DWORD>(id.size()), u"");
    if (const std::optional<DWORD> number = chestParseHex(id.data()); number && *number != 0) {
      numbers.insert(*number);
    }
  }
  return numbers;
}

// The numbers that names in the chest folder hold: the names of data files, whatever their case.
std::set<DWORD> FolderNumbers() {
  std::set<DWORD> numbers;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((chestStore().folder + u"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return numbers;
  }
  do {
    // Folders count too, since a folder of that name would also stand in a data file's way.
    // "index.xml" has nine characters and drops out.
    if (const std::optional<DWORD> number = chestDataFileNumber(found.cFileName)) {
      numbers.insert(*number);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return numbers;
}

}  // namespace

void chestLoadList() {
  // A list that is already loaded stays, together with its unsaved changes.
  if (!chestStore().list) {
    chestStore().list = std::make_unique<IkdwObjectList>(kElementName, chestStore().indexPath.c_str());
  }
}

void chestFreeList() { chestStore().list.reset(); }

void chestSaveIndex() {
  if (const DWORD result = List().Save(chestStore().indexPath.c_str(), 0); result != ERROR_SUCCESS) {
    chestThrow(result);
  }
}

uint64_t chestGetSize() { return chestParseDecimal(RootValue(u"Size", 50)).value_or(0); }

void chestSetSize(uint64_t size) { SetRootValue(u"Size", crt::FormatW(u"%I64u", size)); }

void chestAddToSize(uint64_t bytes) { chestSetSize(chestGetSize() + bytes); }

void chestSubtractFromSize(uint64_t bytes) {
  const uint64_t size = chestGetSize();
  // The unsigned difference would wrap: 10 taken from 5 must give 0, not a number near 2^64.
  chestSetSize(size > bytes ? size - bytes : 0);
}

void chestSetNewId(DWORD number) { SetRootValue(u"NewId", crt::FormatW(u"%08X", number)); }

DWORD chestNextNumber(DWORD number) { return number == 0xFFFFFFFF ? 1 : number + 1; }

int64_t chestGetMaxSize() {
  // The product needs 64 bits: 4096 megabytes are 4294967296 bytes, one more than 32 bits can
  // hold.
  return static_cast<int64_t>(kdw::settings::ReturnProperty(0, u"Chest", u"MaxSize", kDefaultMaxSizeMegabytes)) *
         kMegabyte;
}

void chestTestQuota(uint64_t bytes) {
  const int64_t limit = chestGetMaxSize();
  if (limit == 0) {
    return;
  }
  ULONGLONG indexSize = 0;
  if (dep_fsGetFileSize(chestStore().indexPath.c_str(), &indexSize) != ERROR_SUCCESS) {
    indexSize = 0;
  }
  const auto needed = static_cast<int64_t>(indexSize + chestGetSize() + bytes);
  // Landing exactly on the limit still passes. The index counts with its size on disk now, before
  // the new entry makes it longer.
  if (needed > limit) {
    chestThrow(ERROR_DISK_FULL);
  }
}

DWORD chestAllocId() {
  std::set<DWORD> taken = EntryNumbers();
  taken.merge(FolderNumbers());
  return chestAllocId([&](DWORD from) { return chestFirstFreeNumber(taken, from); });
}

DWORD chestAllocId(const ChestFreeNumberSearch& search) {
  // A missing, unreadable or zero "NewId" starts the search at 1, because 0 is the search's answer
  // for "none free".
  DWORD start = chestParseHex(RootValue(u"NewId", 20)).value_or(1);
  if (start == 0) {
    start = 1;
  }
  if (const DWORD free = search(start); free != 0) {
    return free;
  }
  // The second round starts over from 1 and accepts only numbers below the start, as the first
  // round found nothing from there on. With FFFFFFFF as the start and taken, a free 1 is the
  // answer.
  if (const DWORD free = search(1); free != 0 && free < start) {
    return free;
  }
  chestThrow(ERROR_DISK_FULL);
}

bool chestNamesNumber(const ChestValuePair* pairs, DWORD count) {
  return std::any_of(pairs, pairs + count, [](const ChestValuePair& pair) {
    return pair.name != nullptr && std::u16string_view(pair.name) == u"ChestId";
  });
}

void chestAddEntry(DWORD number, const ChestValuePair* pairs, DWORD count) {
  // The number is the store's own: a caller's "ChestId" would list one entry twice and orphan the data file.
  if (chestNamesNumber(pairs, count)) {
    chestThrow(ERROR_INVALID_PARAMETER);
  }
  IkdwObject entry(true);
  DWORD result = entry.SetValue(u"ChestId", crt::FormatW(u"%08X", number).c_str());
  // The first value that fails ends the loop, and the throw comes before InsertObject, so no
  // half-filled entry reaches the index.
  for (DWORD index = 0; index < count && result == ERROR_SUCCESS; ++index) {
    result = entry.SetValue(pairs[index].name, pairs[index].value);
  }
  if (result != ERROR_SUCCESS) {
    chestThrow(result);
  }
  std::unique_ptr<IkdwObject> returned(List().InsertObject(entry));
}

void chestNotifyChange() { notEventId(kChestChangedEvent, 1); }
