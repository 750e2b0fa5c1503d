#include "suite/common/SharedObjects.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "MachineMutex.h"
#include "crt/ErrorCodes.h"
#include "crt/Format.h"
#include "crt/LastError.h"
#include "machine/Prefix.h"
#include "win32/Waits.h"

namespace {

std::u16string NameOf(const char16_t* kind, DWORD id) { return crt::FormatW(u"Zemro%s_%08X", kind, id); }

std::filesystem::path LockFileOf(DWORD id) {
  return machine::RunFolder() / "objects" / crt::FormatA("SharedMutex_%08X.lock", id);
}

// One object per lock file in a process, so that its threads exclude each other as the mutex's owner
// threads do and the file lock is taken once for all of them.
std::shared_ptr<suite::common::MachineMutex> FindOrOpenMachineMutex(DWORD id, bool& alreadyExisted) {
  static std::mutex lock;
  static std::map<std::filesystem::path, std::weak_ptr<suite::common::MachineMutex>> mutexes;
  std::lock_guard guard(lock);
  const std::filesystem::path lockFile = LockFileOf(id);
  auto& slot = mutexes[lockFile];
  auto mutex = slot.lock();
  alreadyExisted = mutex != nullptr;
  if (!mutex) {
    mutex = suite::common::MachineMutex::Open(lockFile);
    slot = mutex;
  }
  return mutex;
}

}  // namespace

HANDLE secCreateSharedEvent(LPSECURITY_ATTRIBUTES attributes, DWORD id, DWORD openOnly) {
  const std::u16string name = NameOf(u"SharedEvent", id);
  if (openOnly != 0) {
    return OpenEventW(EVENT_ALL_ACCESS, FALSE, name.c_str());
  }
  return CreateEventW(attributes, FALSE, FALSE, name.c_str());
}

HANDLE secOpenSharedEvent(DWORD access, DWORD id) {
  return OpenEventW(access, FALSE, NameOf(u"SharedEvent", id).c_str());
}

HANDLE secCreateSharedMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, DWORD id, DWORD) {
  bool alreadyExisted = false;
  auto mutex = FindOrOpenMachineMutex(id, alreadyExisted);
  if (!mutex) {
    return nullptr;
  }
  HANDLE handle = win32::InsertHandle(mutex);
  if (initialOwner) {
    WaitForSingleObject(handle, 0);
  }
  SetLastError(alreadyExisted ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

LPSECURITY_ATTRIBUTES dep_secGetPublicSecurity() {
  // No descriptor: every account of the machine may use the object, which is all "public" asks here.
  static SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  return &attributes;
}
