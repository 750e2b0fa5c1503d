#pragma once

// The one lock type of the program. It is a capability of clang's thread-safety analysis, so each member it
// guards says so (ZM_GUARDED_BY) and each function that expects it held says so (ZM_REQUIRES), and the
// compiler checks both. It is not recursive: a function that needs it while its caller holds it takes it as a
// ZM_REQUIRES precondition instead of locking again.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "crt/Clock.h"
#include "crt/ThreadSafety.h"

namespace crt {

class ConditionVariable;

class ZM_CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void Lock() ZM_ACQUIRE() { mutex_.lock(); }
  void Unlock() ZM_RELEASE() { mutex_.unlock(); }

 private:
  friend class ConditionVariable;

  std::mutex mutex_;
};

// Holds a mutex for its scope.
class ZM_SCOPED_CAPABILITY MutexLock {
 public:
  explicit MutexLock(Mutex& mutex) ZM_ACQUIRE(mutex) : mutex_(mutex) { mutex_.Lock(); }
  ~MutexLock() ZM_RELEASE() { mutex_.Unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& mutex_;
};

// For an object whose lock is re-entrant by design: a caller holding it calls out to parts that may call
// back into the object on the same thread. Everywhere else the plain mutex is the rule.
class ZM_CAPABILITY("mutex") RecursiveMutex {
 public:
  RecursiveMutex() = default;
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;

  void Lock() ZM_ACQUIRE() { mutex_.lock(); }
  void Unlock() ZM_RELEASE() { mutex_.unlock(); }

 private:
  std::recursive_mutex mutex_;
};

class ZM_SCOPED_CAPABILITY RecursiveMutexLock {
 public:
  explicit RecursiveMutexLock(RecursiveMutex& mutex) ZM_ACQUIRE(mutex) : mutex_(mutex) { mutex_.Lock(); }
  ~RecursiveMutexLock() ZM_RELEASE() { mutex_.Unlock(); }
  RecursiveMutexLock(const RecursiveMutexLock&) = delete;
  RecursiveMutexLock& operator=(const RecursiveMutexLock&) = delete;

 private:
  RecursiveMutex& mutex_;
};

// Waits for a change another thread makes under a mutex and then notifies. The waiter holds the mutex; `ready`
// reads what the mutex guards, so it says so: [this]() ZM_REQUIRES(lock_) { return done_; }.
class ConditionVariable {
 public:
  ConditionVariable() = default;
  ConditionVariable(const ConditionVariable&) = delete;
  ConditionVariable& operator=(const ConditionVariable&) = delete;

  void Wait(Mutex& mutex, const std::function<bool()>& ready) ZM_REQUIRES(mutex) {
    std::unique_lock held(mutex.mutex_, std::adopt_lock);
    changed_.wait(held, ready);
    held.release();
  }

  // Waits through the installed clock until `ready` or the tick `deadline` (kNoDeadline: none); answers the
  // last ready().
  bool WaitUntil(Mutex& mutex, uint64_t deadline, const std::function<bool()>& ready) ZM_REQUIRES(mutex) {
    std::unique_lock held(mutex.mutex_, std::adopt_lock);
    const bool answer = CurrentClock().WaitUntil(held, changed_, deadline, ready);
    held.release();
    return answer;
  }

  void NotifyOne() { changed_.notify_one(); }
  void NotifyAll() { changed_.notify_all(); }

 private:
  std::condition_variable changed_;
};

}  // namespace crt
