#pragma once

// Owners of the platform's handles: each holds one handle and gives it back to its release function exactly once,
// when it is reset, replaced or destroyed. Null owns nothing; so does INVALID_HANDLE_VALUE for a kernel handle,
// which the creating calls answer on failure.

#include <utility>

#include "crt/WinTypes.h"

namespace win32 {

// `Traits` gives the handle type, its release and which values own nothing.
template <typename Traits>
class UniqueResource {
 public:
  using Handle = typename Traits::Handle;

  UniqueResource() = default;
  explicit UniqueResource(Handle handle) noexcept : handle_(handle) {}
  ~UniqueResource() { reset(); }
  UniqueResource(UniqueResource&& other) noexcept : handle_(other.release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;

  Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return Traits::Owns(handle_); }
  // The caller owns the handle from now on.
  Handle release() noexcept { return std::exchange(handle_, Handle{}); }
  void reset(Handle handle = Handle{}) noexcept {
    const Handle old = std::exchange(handle_, handle);
    if (Traits::Owns(old)) {
      Traits::Release(old);
    }
  }

 private:
  Handle handle_{};
};

struct KernelHandleTraits {
  using Handle = HANDLE;
  static bool Owns(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
  static void Release(HANDLE handle);
};

using UniqueHandle = UniqueResource<KernelHandleTraits>;

}  // namespace win32
