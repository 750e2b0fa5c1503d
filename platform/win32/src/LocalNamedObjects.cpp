/*
 * Creates and opens named events and mutexes through two templates that share one map of names.
 * Both kinds live in the same name space, so asking for an event under the name of a live mutex
 * fails with ERROR_INVALID_HANDLE. The map holds weak references: the handles keep an object
 * alive, and a name whose object is gone counts as unused.
 */
#include "LocalNamedObjects.h"

#include "crt/LastError.h"
#include "win32/Event.h"
#include "win32/Mutex.h"
#include "win32/Win32Errors.h"

namespace win32::detail {

template <class T, class Make>
HANDLE LocalNamedObjects::CreateOrOpen(const std::u16string& name, bool& alreadyExisted, Make make) {
  // The lock stays held from the lookup until the new object is stored, so two threads creating
  // the same name cannot each make one.
  std::unique_lock guard(lock_);
  // An unknown name gains an empty entry here, which the code below fills just as it refills an
  // expired one.
  if (auto existing = objects_[name].lock()) {
    guard.unlock();
    if (!std::dynamic_pointer_cast<T>(existing)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    alreadyExisted = true;
    return InsertHandle(std::move(existing));
  }
  std::shared_ptr<KernelObject> created = make();
  objects_[name] = created;
  alreadyExisted = false;
  return InsertHandle(std::move(created));
}

template <class T>
HANDLE LocalNamedObjects::Open(const std::u16string& name) {
  std::shared_ptr<KernelObject> existing;
  {
    std::lock_guard guard(lock_);
    auto found = objects_.find(name);
    existing = found == objects_.end() ? nullptr : found->second.lock();
  }
  if (!existing) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  if (!std::dynamic_pointer_cast<T>(existing)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return InsertHandle(std::move(existing));
}

HANDLE LocalNamedObjects::CreateEvent(const std::u16string& name, bool manualReset, bool initialState,
                                      bool& alreadyExisted) {
  return CreateOrOpen<Event>(name, alreadyExisted, [&] { return std::make_shared<Event>(manualReset, initialState); });
}

HANDLE LocalNamedObjects::OpenEvent(const std::u16string& name) { return Open<Event>(name); }

HANDLE LocalNamedObjects::CreateMutex(const std::u16string& name, bool initialOwner, bool& alreadyExisted) {
  return CreateOrOpen<Mutex>(name, alreadyExisted, [&] { return std::make_shared<Mutex>(initialOwner); });
}

HANDLE LocalNamedObjects::OpenMutex(const std::u16string& name) { return Open<Mutex>(name); }

}  // namespace win32::detail
