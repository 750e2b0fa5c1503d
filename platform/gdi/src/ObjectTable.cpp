/*
 * Hands out handles for shared drawing objects and finds or removes them by handle, with one mutex
 * guarding the map, the next handle and the stock count.
 */
#include "ObjectTable.h"

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"

namespace gdi {

ObjectTable& ObjectTable::Instance() {
  static ObjectTable table;
  return table;
}

uintptr_t ObjectTable::Add(std::shared_ptr<Object> object, bool stock) {
  std::lock_guard guard(lock_);
  const uintptr_t handle = next_;
  next_ += 4;
  object->handle_ = handle;
  object->stock_ = stock;
  stockCount_ += stock ? 1 : 0;
  objects_.emplace(handle, std::move(object));
  return handle;
}

std::shared_ptr<Object> ObjectTable::Find(const void* handle) const {
  std::lock_guard guard(lock_);
  const auto found = objects_.find(reinterpret_cast<uintptr_t>(handle));
  if (found == objects_.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return found->second;
}

bool ObjectTable::Remove(const void* handle) {
  // Declared before the guard, so it is destroyed after the lock is released: an object whose
  // destructor calls back into the table then does not deadlock on the non-recursive mutex.
  std::shared_ptr<Object> removed;
  std::lock_guard guard(lock_);
  const auto found = objects_.find(reinterpret_cast<uintptr_t>(handle));
  if (found == objects_.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (!found->second->IsStock()) {
    removed = std::move(found->second);
    objects_.erase(found);
  }
  return true;
}

size_t ObjectTable::LiveCount() const {
  std::lock_guard guard(lock_);
  return objects_.size() - stockCount_;
}

}  // namespace gdi
