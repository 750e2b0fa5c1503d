#pragma once

// Holds one reference to a COM object and releases it when it goes.

#include <utility>

#include "com/Unknown.h"

namespace com {

template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  // Takes over a reference the caller owned.
  static ComPtr Adopt(Interface* object) {
    ComPtr pointer;
    pointer.object_ = object;
    return pointer;
  }
  ComPtr(const ComPtr& other) : object_(other.object_) {
    if (object_) {
      object_->AddRef();
    }
  }
  ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  Interface* Get() const { return object_; }
  Interface* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // Releases the reference held and answers the place for an out parameter to fill.
  Interface** Put() {
    Reset();
    return &object_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }
  Interface* Detach() { return std::exchange(object_, nullptr); }
  void Reset() {
    if (object_) {
      std::exchange(object_, nullptr)->Release();
    }
  }

 private:
  Interface* object_ = nullptr;
};

}  // namespace com
