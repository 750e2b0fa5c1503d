#include "chest/store/ChestStore.h"

#include "chest/store/ChestFailure.h"
#include "chest/store/ChestSteps.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/LastError.h"
#include "fs/Directories.h"
#include "suite/base/Base.h"
#include "suite/common/DepFiles.h"
#include "suite/common/SharedObjects.h"
#include "suite/log/LogModule.h"
#include "win32/KernelObject.h"

namespace {

constexpr const char16_t* kElementName = u"ChestEntry";
constexpr DWORD kChestLockNumber = 0x20010;
// The longest path the suite's callers of a data file can take, terminator aside.
constexpr size_t kLongestPath = 259;
constexpr size_t kDataFileNameLength = 9;  // "\%08X"

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void ThrowIfFailed(DWORD result) {
  if (result != ERROR_SUCCESS) {
    chestThrow(result);
  }
}

void StartEmptyIndex() {
  chestStore().list = std::make_unique<IkdwObjectList>(kElementName, true);
  chestSetNewId(1);
}

// A backup from an earlier repair is kept under the next free "<backup>.<n>": each broken chest stays whole.
void KeepOlderBackup(const std::u16string& backup) {
  std::u16string older;
  for (DWORD n = 1; older.empty() || Exists(older); ++n) {
    older = crt::FormatW(u"%s.%u", backup.c_str(), n);
  }
  ThrowIfFailed(dep_fsMoveFile(backup.c_str(), older.c_str(), 0, 0));
  logDebugA(7, "Kept the older chest backup as %ls", older.c_str());
}

// The broken index and every data file go aside together, untouched, and an empty chest begins.
void RecreateChest() {
  logDebugA(7, "Recreating chest");
  const std::u16string& folder = chestStore().folder;
  const std::u16string backup = folder + u".bak";
  if (Exists(backup)) {
    KeepOlderBackup(backup);
  }
  ThrowIfFailed(dep_fsMoveFile(folder.c_str(), backup.c_str(), 0, 0));
  ThrowIfFailed(basValidatePath(folder.c_str(), 1));
  StartEmptyIndex();
}

// True when the index is new.
bool OpenIndex() {
  if (!Exists(chestStore().indexPath)) {
    StartEmptyIndex();
    return true;
  }
  try {
    chestLoadList();
    return false;
  } catch (...) {
    RecreateChest();
    return true;
  }
}

// The files of the folder but the index (by its exact name) and folders, each by the low 32 bits of its size.
uint64_t CountDataFiles() {
  uint64_t total = 0;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((chestStore().folder + u"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return total;
  }
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        std::u16string_view(found.cFileName) != u"index.xml") {
      total += found.nFileSizeLow;
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return total;
}

void OpenStore(LPCWSTR folder) {
  ChestStoreState& store = chestStore();
  store.inProcess = true;
  store.folder = folder != nullptr ? folder : u"";
  if (!store.folder.empty() && store.folder.back() == u'\\') {
    store.folder.pop_back();
  }
  if (store.folder.size() + kDataFileNameLength > kLongestPath) {
    chestThrow(ERROR_FILENAME_EXCED_RANGE);
  }
  ThrowIfFailed(basValidatePath(store.folder.c_str(), 1));
  store.indexPath = store.folder + u"\\index.xml";
  const bool isNew = OpenIndex();
  if (chestGetSize() == 0) {
    chestSetSize(CountDataFiles());
    chestSaveIndex();
  } else if (isNew) {
    chestSaveIndex();
  }
  chestFreeList();
  // The lock's access is the shared mutex's own: the user and the engine service's group only.
  SECURITY_ATTRIBUTES attributes{};
  store.lock = secCreateSharedMutex(&attributes, FALSE, kChestLockNumber, 1);
  if (store.lock == nullptr) {
    chestThrowLastError();
  }
}

}  // namespace

ChestStoreState& chestStore() {
  static ChestStoreState store;
  return store;
}

DWORD chestServInit(LPCWSTR folder) {
  ChestStoreState& store = chestStore();
  // Opening again starts from nothing: a store that fails to open stays unusable.
  if (store.lock != nullptr) {
    CloseHandle(std::exchange(store.lock, nullptr));
  }
  chestFreeList();
  try {
    OpenStore(folder);
  } catch (...) {
    chestFreeList();
    return chestReportFailure("chestServInit", ChestCodes::Passed);
  }
  return ERROR_SUCCESS;
}

std::u16string chestDataFilePath(DWORD number) {
  return crt::FormatW(u"%s\\%08X", chestStore().folder.c_str(), number);
}
