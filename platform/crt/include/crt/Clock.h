#pragma once

// The one source of time of the process: tick counts, system time, and the timed wait that every
// wait with a time-out goes through, so that a manual clock wakes those waits when a test advances it.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

#include "crt/WinTypes.h"

namespace crt {

// A deadline in tick milliseconds that never comes.
inline constexpr uint64_t kNoDeadline = UINT64_MAX;

class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds since an arbitrary start, never going back.
  virtual uint64_t TickCount() = 0;
  // 100-ns intervals since 1 January 1601 (UTC).
  virtual uint64_t SystemFileTime() = 0;

  // Waits on `signal` with `lock` held by the caller until `ready()` answers true or TickCount()
  // reaches `deadline` (kNoDeadline: no time-out). Answers the last ready(). Whoever makes ready()
  // true must change its state under the same mutex and notify `signal`.
  virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& signal, uint64_t deadline,
                         const std::function<bool()>& ready) = 0;
  // The same with a plain condition variable, for waiters that want the cheaper one.
  virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& signal, uint64_t deadline,
                         const std::function<bool()>& ready) = 0;

  // The deadline `milliseconds` from now; INFINITE (0xFFFFFFFF) gives kNoDeadline.
  uint64_t DeadlineAfter(DWORD milliseconds);
};

class RealClock final : public Clock {
 public:
  uint64_t TickCount() override;
  uint64_t SystemFileTime() override;
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& signal, uint64_t deadline,
                 const std::function<bool()>& ready) override;
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& signal, uint64_t deadline,
                 const std::function<bool()>& ready) override;
};

// Time stands still until a test advances it; advancing wakes every timed wait so it can look again.
class ManualClock final : public Clock {
 public:
  // Starts at tick 0 and at 1 January 2025, 00:00:00 UTC.
  ManualClock();

  void Advance(uint64_t milliseconds);
  void SetSystemTime(const SYSTEMTIME& utc);
  void SetSystemFileTime(uint64_t fileTime);
  // How many waits with a deadline are blocked on this clock right now: lets a test see that a thread
  // has gone to wait before it advances the clock.
  size_t WaiterCount();
  // Blocks (without time passing) until at least `count` such waits are blocked on this clock.
  void WaitForWaiters(size_t count);
  // Blocks (without time passing) until a wait whose deadline is `deadline` is blocked on this clock: tells one
  // thread's wait from the timed waits of others that come and go.
  void WaitForWaiterUntil(uint64_t deadline);

  uint64_t TickCount() override;
  uint64_t SystemFileTime() override;
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& signal, uint64_t deadline,
                 const std::function<bool()>& ready) override;
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& signal, uint64_t deadline,
                 const std::function<bool()>& ready) override;

 private:
  // A wait on a plain condition variable: its mutex cannot be released together with the clock's, so an
  // advance notifies it only while holding that mutex, and remembers which advance it has seen.
  struct PlainWaiter {
    std::mutex* mutex;
    std::condition_variable* signal;
    uint64_t advancesSeen;
    uint64_t deadline;
  };

  void NotifyPlainWaiters(std::unique_lock<std::mutex>& guard);

  std::mutex mutex_;
  std::condition_variable waiterCountChanged_;
  std::multiset<std::condition_variable_any*> waiters_;
  std::multiset<uint64_t> waiterDeadlines_;
  std::vector<PlainWaiter*> plainWaiters_;
  uint64_t advances_ = 0;
  uint64_t tick_ = 0;
  uint64_t fileTime_;
};

// The installed clock; a RealClock unless a ScopedClock says otherwise.
Clock& CurrentClock();

// Installs a clock for its lifetime. The scopes form a stack whose top is installed; a scope that ends while a
// later one lives leaves the stack without touching the installed clock, so that replacing an object that holds
// a scope (the new one made before the old one goes) never puts back a clock that no longer exists.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock& clock_;
  ScopedClock* below_;
};

}  // namespace crt

inline constexpr DWORD INFINITE = 0xFFFFFFFF;

DWORD GetTickCount();
ULONGLONG GetTickCount64();
void GetSystemTime(SYSTEMTIME* utc);
void GetLocalTime(SYSTEMTIME* local);
void GetSystemTimeAsFileTime(FILETIME* fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
void Sleep(DWORD milliseconds);
