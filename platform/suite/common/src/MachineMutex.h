#pragma once

// A mutex that every process of the prefix shares: inside the process it is an ordinary kernel mutex (owned
// by a thread, recursive, abandoned with its owner), and while any thread here holds it the process holds an
// exclusive lock on the number's lock file, which the system drops when the process dies.

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "machine/UniqueFd.h"
#include "win32/Mutex.h"

namespace suite::common {

class MachineMutex final : public win32::Mutex {
 public:
  // Null when the lock file cannot be made or opened, with the last error set.
  static std::shared_ptr<MachineMutex> Open(const std::filesystem::path& lockFile);

  explicit MachineMutex(machine::UniqueFd lockFile);
  ~MachineMutex() override;
  MachineMutex(const MachineMutex&) = delete;
  MachineMutex& operator=(const MachineMutex&) = delete;

  bool IsSignaled() const override;

 protected:
  void Freed() override;

 private:
  bool TryLockFile() const;
  void WakeWaitersWhileContended();

  machine::UniqueFd lockFile_;
  // Set under the wait lock: this process holds the file lock (taken by a wait that found the mutex free).
  mutable bool fileLocked_ = false;

  // Another process lets go of a file lock without telling anyone, so while a wait here found it taken, a
  // helper wakes the waiters every few milliseconds to look again; their time-outs stay on the project clock.
  mutable std::mutex contentionLock_;
  mutable std::condition_variable contentionChanged_;
  mutable bool contended_ = false;
  bool stopping_ = false;
  std::thread waker_;
};

}  // namespace suite::common
