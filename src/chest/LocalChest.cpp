/*
 * Keeps entry numbers in a vector under a lock and hands them out through opaque handles. A client
 * gets the chest's own address as its handle, opens a list with it, steps through that list and
 * closes it. Only the copying of the numbers needs the lock, since each list then walks its own
 * copy.
 */
#include "chest/LocalChest.h"

#include <memory>

#include "crt/ErrorCodes.h"
#include "crt/Lock.h"

namespace {

// What a list handle points to: the copied numbers and the index of the next one to answer. It has
// no lock, so two threads must not step through the same list at once.
struct EntryList {
  std::vector<DWORD> ids;
  size_t next = 0;
};

}  // namespace

LocalChest& LocalChest::Instance() {
  static LocalChest chest;
  return chest;
}

void LocalChest::Put(DWORD entryId) {
  crt::MutexLock guard(lock_);
  entries_.push_back(entryId);
}

void LocalChest::Clear() {
  crt::MutexLock guard(lock_);
  entries_.clear();
}

DWORD LocalChest::GetHandle(DWORD /*mode*/, HANDLE* handle) {
  if (handle == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  // The chest itself is the handle: the local chest keeps no state per client.
  *handle = this;
  return ERROR_SUCCESS;
}

DWORD LocalChest::OpenList(HANDLE handle, HANDLE* list) {
  if (handle != this || list == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  auto entries = std::make_unique<EntryList>();
  {
    crt::MutexLock guard(lock_);
    entries->ids = entries_;
  }
  *list = entries.release();
  return ERROR_SUCCESS;
}

DWORD LocalChest::NextFile(HANDLE list, DWORD* entryId) {
  if (list == nullptr || entryId == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  auto& entries = *static_cast<EntryList*>(list);
  // The index stays at the end, so further calls keep answering ERROR_NO_MORE_FILES.
  if (entries.next == entries.ids.size()) {
    return ERROR_NO_MORE_FILES;
  }
  *entryId = entries.ids[entries.next++];
  return ERROR_SUCCESS;
}

// Ends the ownership that OpenList released to the caller, so each list is closed once and not
// used afterwards; null does nothing.
void LocalChest::CloseList(HANDLE list) { delete static_cast<EntryList*>(list); }

void LocalChest::FreeHandle(HANDLE /*handle*/) {}
