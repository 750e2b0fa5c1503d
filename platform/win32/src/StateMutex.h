#pragma once

// The state lock as a capability clang's analysis knows, and the standard guards over it taught the same:
// the window functions lock it with plain std::lock_guard and std::unique_lock, and every function that
// needs it held says so with ZM_REQUIRES(GetState().lock).

#include <mutex>

#include "crt/ThreadSafety.h"

namespace win32::detail {

class ZM_CAPABILITY("mutex") StateMutex {
 public:
  void lock() ZM_ACQUIRE() { mutex_.lock(); }
  void unlock() ZM_RELEASE() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

}  // namespace win32::detail

template <>
class ZM_SCOPED_CAPABILITY std::lock_guard<win32::detail::StateMutex> {
 public:
  explicit lock_guard(win32::detail::StateMutex& mutex) ZM_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~lock_guard() ZM_RELEASE() { mutex_.unlock(); }
  lock_guard(const lock_guard&) = delete;
  lock_guard& operator=(const lock_guard&) = delete;

 private:
  win32::detail::StateMutex& mutex_;
};

template <>
class ZM_SCOPED_CAPABILITY std::unique_lock<win32::detail::StateMutex> {
 public:
  explicit unique_lock(win32::detail::StateMutex& mutex) ZM_ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~unique_lock() ZM_RELEASE() {
    if (held_) {
      mutex_.unlock();
    }
  }
  unique_lock(const unique_lock&) = delete;
  unique_lock& operator=(const unique_lock&) = delete;

  void lock() ZM_ACQUIRE() {
    mutex_.lock();
    held_ = true;
  }
  void unlock() ZM_RELEASE() {
    mutex_.unlock();
    held_ = false;
  }

 private:
  win32::detail::StateMutex& mutex_;
  bool held_ = true;
};
