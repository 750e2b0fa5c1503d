/*
 * Gives the program its time through one replaceable clock: the Windows-style calls at the end ask
 * CurrentClock(), which answers the innermost installed ScopedClock's clock or else the real one.
 * RealClock reads the standard clocks, while ManualClock moves only when told and wakes the
 * threads waiting on it. Waits take the caller's mutex first and the clock's mutex second, and
 * ManualClock's correctness rests on that order. Calendar conversions work on 100-ns units since
 * 1601 and pass through whole days.
 */
#include "crt/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/TimeZone.h"

namespace crt {

namespace {

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ULL;
constexpr uint64_t kFileTimeUnitsPerMillisecond = 10000;
constexpr uint64_t kFileTimeUnitsPerMinute = 600000000ULL;

// Atomic so that CurrentClock() can read it without g_scopesLock; null stands for the default
// clock.
std::atomic<Clock*> g_installedClock{nullptr};
std::mutex g_scopesLock;
// Head of the list of live scopes, linked through below_; touched only under g_scopesLock.
ScopedClock* g_topScope = nullptr;

// Never destroyed: objects that end among the process's exit handlers, as the application object does, still
// read the time.
Clock& DefaultClock() {
  static RealClock* const clock = new RealClock;
  return *clock;
}

// Holds the waiter's mutex and the manual clock's together, so that an Advance cannot fall between
// the deadline check and the start of the wait.
class BothLocks {
 public:
  BothLocks(std::mutex& outer, std::mutex& clock) : outer_(outer), clock_(clock) {}
  // Outer before clock, the same order in which a waiter comes to hold them; the reverse could
  // deadlock against it.
  void lock() {
    outer_.lock();
    clock_.lock();
  }
  void unlock() {
    clock_.unlock();
    outer_.unlock();
  }

 private:
  std::mutex& outer_;
  std::mutex& clock_;
};

// Tick counts are milliseconds of the steady clock, so a deadline is a point of that clock.
template <typename ConditionVariable>
bool WaitOnSteadyClock(std::unique_lock<std::mutex>& lock, ConditionVariable& signal, uint64_t deadline,
                       const std::function<bool()>& ready) {
  // No deadline is not a point in time, so it must not be turned into one; this wait ends only
  // when ready() holds.
  if (deadline == kNoDeadline) {
    signal.wait(lock, ready);
    return true;
  }
  const std::chrono::steady_clock::time_point when{std::chrono::milliseconds(deadline)};
  return signal.wait_until(lock, when, ready);
}

}  // namespace

// The sum is made in 64 bits, so a deadline does not wrap when the 32-bit tick count would.
uint64_t Clock::DeadlineAfter(DWORD milliseconds) {
  if (milliseconds == INFINITE) {
    return kNoDeadline;
  }
  return TickCount() + milliseconds;
}

uint64_t RealClock::TickCount() {
  auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

uint64_t RealClock::SystemFileTime() {
  auto sinceUnixEpoch = std::chrono::system_clock::now().time_since_epoch();
  auto micro = std::chrono::duration_cast<std::chrono::microseconds>(sinceUnixEpoch).count();
  // A microsecond is ten 100-ns units; the epoch constant then moves the origin from 1970 to 1601.
  return kUnixEpochAsFileTime + static_cast<uint64_t>(micro) * 10;
}

bool RealClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& signal, uint64_t deadline,
                          const std::function<bool()>& ready) {
  return WaitOnSteadyClock(lock, signal, deadline, ready);
}

bool RealClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& signal, uint64_t deadline,
                          const std::function<bool()>& ready) {
  return WaitOnSteadyClock(lock, signal, deadline, ready);
}

ManualClock::ManualClock() {
  SYSTEMTIME start{};
  start.wYear = 2025;
  start.wMonth = 1;
  start.wDay = 1;
  FILETIME fileTime;
  SystemTimeToFileTime(&start, &fileTime);
  fileTime_ = (static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
}

// Both times move together under the mutex before anyone is woken, so a woken waiter sees the new
// tick. Advancing by 5 adds 5 to tick_ and 50000 to fileTime_. The caller must not hold the mutex
// of a thread waiting on a plain condition variable, since NotifyPlainWaiters tries to lock it.
void ManualClock::Advance(uint64_t milliseconds) {
  std::unique_lock guard(mutex_);
  tick_ += milliseconds;
  fileTime_ += milliseconds * kFileTimeUnitsPerMillisecond;
  // Numbers this advance, so that repeated passes over the plain waiters can tell who has been
  // notified of it.
  ++advances_;
  for (auto* waiter : waiters_) {
    waiter->notify_all();
  }
  NotifyPlainWaiters(guard);
}

// A waiter holds its mutex from its deadline check until its wait has begun, and takes the clock's mutex
// inside its own; so the advance only tries its mutex, and lets go of the clock's to let a busy waiter on.
void ManualClock::NotifyPlainWaiters(std::unique_lock<std::mutex>& guard) {
  while (true) {
    bool busy = false;
    for (auto* waiter : plainWaiters_) {
      if (waiter->advancesSeen == advances_) {
        continue;
      }
      // Getting the mutex proves that the waiter has let go of it inside its wait, so the
      // notification cannot be lost. A failed try means that it may still be on its way there, and
      // another pass is needed.
      if (!waiter->mutex->try_lock()) {
        busy = true;
        continue;
      }
      waiter->mutex->unlock();
      waiter->signal->notify_all();
      waiter->advancesSeen = advances_;
    }
    if (!busy) {
      return;
    }
    // The list may change while the mutex is free, so the next pass starts from its beginning. A
    // waiter that registers meanwhile has already compared its deadline with the new tick and
    // carries the current advance number, so it is skipped.
    guard.unlock();
    std::this_thread::yield();
    guard.lock();
  }
}

void ManualClock::SetSystemTime(const SYSTEMTIME& utc) {
  FILETIME fileTime;
  if (SystemTimeToFileTime(&utc, &fileTime)) {
    SetSystemFileTime((static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime);
  }
}

// Moves the calendar time only: tick_ stays, so no deadline comes nearer and no waiter is woken.
void ManualClock::SetSystemFileTime(uint64_t fileTime) {
  std::lock_guard guard(mutex_);
  fileTime_ = fileTime;
}

size_t ManualClock::WaiterCount() {
  std::lock_guard guard(mutex_);
  return waiters_.size() + plainWaiters_.size();
}

// Lets a test block until other threads are really waiting before it advances the clock. Waits
// without a deadline do not register and so are not counted.
void ManualClock::WaitForWaiters(size_t count) {
  std::unique_lock guard(mutex_);
  waiterCountChanged_.wait(guard, [&] { return waiters_.size() + plainWaiters_.size() >= count; });
}

// The match is exact: a wait of 100 ms begun at tick 50 is found under 150 only.
void ManualClock::WaitForWaiterUntil(uint64_t deadline) {
  std::unique_lock guard(mutex_);
  waiterCountChanged_.wait(guard, [&] {
    return waiterDeadlines_.contains(deadline) ||
           std::ranges::any_of(plainWaiters_, [&](const PlainWaiter* waiter) { return waiter->deadline == deadline; });
  });
}

uint64_t ManualClock::TickCount() {
  std::lock_guard guard(mutex_);
  return tick_;
}

uint64_t ManualClock::SystemFileTime() {
  std::lock_guard guard(mutex_);
  return fileTime_;
}

bool ManualClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable_any& signal, uint64_t deadline,
                            const std::function<bool()>& ready) {
  if (deadline == kNoDeadline) {
    signal.wait(lock, ready);
    return true;
  }
  // ready() runs without the clock's mutex, so it may read the clock itself.
  while (!ready()) {
    // Locks nothing yet: the caller already holds the outer mutex, and the next line takes the
    // clock's. The wait then releases both and holds both again when it returns.
    BothLocks both(*lock.mutex(), mutex_);
    mutex_.lock();
    // Reached only after ready() was false, so a condition that holds wins over a deadline that
    // has passed.
    if (tick_ >= deadline) {
      mutex_.unlock();
      return false;
    }
    auto registered = waiters_.insert(&signal);
    auto registeredDeadline = waiterDeadlines_.insert(deadline);
    waiterCountChanged_.notify_all();
    signal.wait(both);
    // Erasing by the stored position removes this wait's own entry, even when another thread waits
    // on the same signal or for the same deadline.
    waiters_.erase(registered);
    waiterDeadlines_.erase(registeredDeadline);
    waiterCountChanged_.notify_all();
    mutex_.unlock();
  }
  return true;
}

bool ManualClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& signal, uint64_t deadline,
                            const std::function<bool()>& ready) {
  if (deadline == kNoDeadline) {
    signal.wait(lock, ready);
    return true;
  }
  while (!ready()) {
    std::unique_lock guard(mutex_);
    if (tick_ >= deadline) {
      return false;
    }
    // Lives on this thread's stack while the list points to it, so it must be erased before the
    // scope ends. It records the current advance as seen because tick_ was checked under the same
    // lock.
    PlainWaiter waiter{lock.mutex(), &signal, advances_, deadline};
    plainWaiters_.push_back(&waiter);
    waiterCountChanged_.notify_all();
    // A std::condition_variable can release only the one mutex, so the clock's is freed first. The
    // caller's mutex, still held, covers the gap: NotifyPlainWaiters cannot lock it until the wait
    // has begun.
    guard.unlock();
    signal.wait(lock);
    guard.lock();
    std::erase(plainWaiters_, &waiter);
    waiterCountChanged_.notify_all();
  }
  return true;
}

Clock& CurrentClock() {
  Clock* installed = g_installedClock.load();
  return installed ? *installed : DefaultClock();
}

// Keeps a reference only, so the clock must outlive the scope.
ScopedClock::ScopedClock(Clock& clock) : clock_(clock) {
  std::lock_guard guard(g_scopesLock);
  below_ = g_topScope;
  g_topScope = this;
  g_installedClock.store(&clock_);
}

ScopedClock::~ScopedClock() {
  std::lock_guard guard(g_scopesLock);
  // Searches the list instead of assuming that this scope is on top, so scopes may end in any
  // order. With A then B installed, ending A leaves B's clock in force, and ending B then brings
  // back the default.
  ScopedClock** link = &g_topScope;
  while (*link != this) {
    link = &(*link)->below_;
  }
  *link = below_;
  g_installedClock.store(g_topScope != nullptr ? &g_topScope->clock_ : nullptr);
}

}  // namespace crt

namespace {

using namespace std::chrono;

uint64_t ToUnits(const FILETIME& fileTime) {
  return (static_cast<uint64_t>(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
}

FILETIME FromUnits(uint64_t units) {
  FILETIME fileTime;
  fileTime.dwLowDateTime = static_cast<DWORD>(units & 0xFFFFFFFFU);
  fileTime.dwHighDateTime = static_cast<DWORD>(units >> 32);
  return fileTime;
}

// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDaysFrom1601To1970 = 134774;
constexpr uint64_t kUnitsPerDay = 864000000000ULL;

// Splits the count into whole days, which chrono turns into a date, and the rest of the day. Zero
// units give -134774 days from 1970, which is Monday 1 January 1601 at 00:00. What is left below a
// millisecond is dropped.
void UnitsToSystemTime(uint64_t units, SYSTEMTIME* out) {
  auto days = static_cast<int64_t>(units / kUnitsPerDay);
  uint64_t withinDay = units % kUnitsPerDay;
  sys_days day{std::chrono::days(days - kDaysFrom1601To1970)};
  year_month_day date{day};
  out->wYear = static_cast<WORD>(static_cast<int>(date.year()));
  out->wMonth = static_cast<WORD>(static_cast<unsigned>(date.month()));
  out->wDay = static_cast<WORD>(static_cast<unsigned>(date.day()));
  out->wDayOfWeek = static_cast<WORD>(weekday{day}.c_encoding());
  uint64_t milliseconds = withinDay / 10000;
  out->wHour = static_cast<WORD>(milliseconds / 3600000);
  out->wMinute = static_cast<WORD>(milliseconds / 60000 % 60);
  out->wSecond = static_cast<WORD>(milliseconds / 1000 % 60);
  out->wMilliseconds = static_cast<WORD>(milliseconds % 1000);
}

}  // namespace

// Keeps the low 32 bits, so the value wraps to 0 after about 49.7 days; differences between two
// values must be taken in DWORD arithmetic.
DWORD GetTickCount() { return static_cast<DWORD>(crt::CurrentClock().TickCount()); }

ULONGLONG GetTickCount64() { return crt::CurrentClock().TickCount(); }

void GetSystemTime(SYSTEMTIME* utc) { UnitsToSystemTime(crt::CurrentClock().SystemFileTime(), utc); }

void GetLocalTime(SYSTEMTIME* local) {
  // Read once, so that the offset and the time belong to the same instant.
  const uint64_t utc = crt::CurrentClock().SystemFileTime();
  const auto offset = crt::LocalOffsetMinutesAt(utc) * static_cast<int64_t>(crt::kFileTimeUnitsPerMinute);
  // A negative offset works through unsigned wraparound: -60 minutes becomes a huge number whose
  // addition takes off 36000000000 units.
  UnitsToSystemTime(utc + static_cast<uint64_t>(offset), local);
}

void GetSystemTimeAsFileTime(FILETIME* fileTime) { *fileTime = FromUnits(crt::CurrentClock().SystemFileTime()); }

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  uint64_t units = ToUnits(*fileTime);
  // Counts with the top bit set are refused, which also keeps the year within what a WORD and
  // chrono's year can hold.
  if (units > static_cast<uint64_t>(INT64_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  UnitsToSystemTime(units, systemTime);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime) {
  year_month_day date{year{systemTime->wYear}, month{systemTime->wMonth}, day{systemTime->wDay}};
  // date.ok() catches days that a month lacks, such as 30 February. wDayOfWeek is not looked at,
  // and on failure the output is left untouched.
  if (systemTime->wYear < 1601 || systemTime->wYear > 30827 || !date.ok() || systemTime->wHour > 23 ||
      systemTime->wMinute > 59 || systemTime->wSecond > 59 || systemTime->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t days = sys_days{date}.time_since_epoch().count() + kDaysFrom1601To1970;
  // The ULL factor makes the whole sum 64-bit: 01:02:03.004 gives 3723004 ms.
  uint64_t milliseconds =
      ((systemTime->wHour * 60ULL + systemTime->wMinute) * 60 + systemTime->wSecond) * 1000 + systemTime->wMilliseconds;
  *fileTime = FromUnits(static_cast<uint64_t>(days) * kUnitsPerDay + milliseconds * 10000);
  return TRUE;
}

// Waits for a condition that is never true, so only the deadline ends it. Under a ManualClock the
// thread sleeps until someone advances the clock far enough, and with INFINITE it does not return.
void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::mutex mutex;
  std::condition_variable_any never;
  std::unique_lock lock(mutex);
  auto& clock = crt::CurrentClock();
  clock.WaitUntil(lock, never, clock.DeadlineAfter(milliseconds), [] { return false; });
}
