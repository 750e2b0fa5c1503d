#pragma once

// Every drawing object lives behind a handle in one process-wide table. Handles are never reused, so a
// deleted handle stays wrong forever instead of naming a newer object.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "crt/WinTypes.h"

namespace gdi {

enum class ObjectKind { Pen, Brush, Font, Bitmap, Region, Dc, Icon, ImageList };

class Object {
 public:
  explicit Object(ObjectKind kind) : kind_(kind) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectKind Kind() const { return kind_; }
  uintptr_t Handle() const { return handle_; }
  bool IsStock() const { return stock_; }

 private:
  friend class ObjectTable;
  ObjectKind kind_;
  uintptr_t handle_ = 0;
  bool stock_ = false;
};

class ObjectTable {
 public:
  static ObjectTable& Instance();

  uintptr_t Add(std::shared_ptr<Object> object, bool stock = false);
  std::shared_ptr<Object> Find(const void* handle) const;
  // Removes a non-stock object; false for an unknown handle. Stock objects stay and answer true.
  bool Remove(const void* handle);
  size_t LiveCount() const;

 private:
  mutable std::mutex lock_;
  std::unordered_map<uintptr_t, std::shared_ptr<Object>> objects_;
  uintptr_t next_ = 0x40000;
  size_t stockCount_ = 0;
};

// The object behind a handle when it is of the kind T; otherwise null with ERROR_INVALID_HANDLE.
template <class T>
std::shared_ptr<T> Lookup(const void* handle) {
  std::shared_ptr<Object> object = ObjectTable::Instance().Find(handle);
  if (!object || object->Kind() != T::kKind) {
    return nullptr;
  }
  return std::static_pointer_cast<T>(object);
}

template <class Handle, class T>
Handle Publish(std::shared_ptr<T> object, bool stock = false) {
  return reinterpret_cast<Handle>(ObjectTable::Instance().Add(std::move(object), stock));
}

template <class Handle>
Handle HandleOf(const Object& object) {
  return reinterpret_cast<Handle>(object.Handle());
}

}  // namespace gdi
