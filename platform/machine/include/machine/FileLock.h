#pragma once

// Byte-range locks on open file descriptions: they exclude other threads of the same process as well as
// other processes, and vanish with the descriptor, so a crashed holder never leaves a stale lock.

#include <cstdint>
#include <filesystem>
#include <optional>

#include "machine/UniqueFd.h"

namespace machine {

enum class LockMode { Shared, Exclusive };

// Both answer 0 or an errno value; EWOULDBLOCK-like conflicts of TryLockRange answer EAGAIN.
[[nodiscard]] int LockRange(int fd, LockMode mode, uint64_t offset, uint64_t length);
[[nodiscard]] int TryLockRange(int fd, LockMode mode, uint64_t offset, uint64_t length);
int UnlockRange(int fd, uint64_t offset, uint64_t length);

// A whole-file lock on a lock file of its own, created when missing.
class FileLock {
 public:
  // Waits until the lock is granted; empty, with the errno value in `error`, when the lock file cannot be
  // opened (a read-only folder, say) or locked.
  [[nodiscard]] static std::optional<FileLock> Acquire(const std::filesystem::path& lockFile, LockMode mode,
                                                       int& error);
  // Empty when another holder conflicts or the lock file cannot be opened.
  [[nodiscard]] static std::optional<FileLock> TryAcquire(const std::filesystem::path& lockFile, LockMode mode);

 private:
  explicit FileLock(UniqueFd fd) : fd_(std::move(fd)) {}
  UniqueFd fd_;
};

}  // namespace machine
