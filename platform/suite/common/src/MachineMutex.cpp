#include "MachineMutex.h"

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>

#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "machine/FileLock.h"
#include "machine/SystemErrors.h"

namespace suite::common {
namespace {

// Long enough to cost nothing while a holder of another process works, short beside any time-out a wait uses.
constexpr auto kContendedLookInterval = std::chrono::milliseconds(5);

// Only the owning user and its group (the engine service's) may open the lock file: an account that could
// open it could hold the lock for ever.
constexpr mode_t kLockFileMode = 0660;

}  // namespace

std::shared_ptr<MachineMutex> MachineMutex::Open(const std::filesystem::path& lockFile) {
  std::error_code error;
  std::filesystem::create_directories(lockFile.parent_path(), error);
  machine::UniqueFd fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kLockFileMode));
  if (!fd.IsValid()) {
    SetLastError(machine::ErrorFromErrno(errno));
    return nullptr;
  }
  // The creator's umask must not widen or narrow what the mode above says.
  ::fchmod(fd.Get(), kLockFileMode);
  return std::make_shared<MachineMutex>(std::move(fd));
}

MachineMutex::MachineMutex(machine::UniqueFd lockFile)
    : win32::Mutex(false), lockFile_(std::move(lockFile)), waker_([this] { WakeWaitersWhileContended(); }) {}

MachineMutex::~MachineMutex() {
  {
    std::lock_guard guard(contentionLock_);
    stopping_ = true;
  }
  contentionChanged_.notify_all();
  waker_.join();
}

bool MachineMutex::IsSignaled() const {
  if (!win32::Mutex::IsSignaled()) {
    return false;
  }
  if (fileLocked_ || TryLockFile()) {
    return true;
  }
  {
    std::lock_guard guard(contentionLock_);
    contended_ = true;
  }
  contentionChanged_.notify_all();
  return false;
}

void MachineMutex::Freed() {
  if (fileLocked_) {
    machine::UnlockRange(lockFile_.Get(), 0, 0);
    fileLocked_ = false;
  }
}

bool MachineMutex::TryLockFile() const {
  fileLocked_ = machine::TryLockRange(lockFile_.Get(), machine::LockMode::Exclusive, 0, 0) == 0;
  return fileLocked_;
}

void MachineMutex::WakeWaitersWhileContended() {
  std::unique_lock guard(contentionLock_);
  while (!stopping_) {
    contentionChanged_.wait(guard, [&] { return stopping_ || contended_; });
    if (stopping_) {
      return;
    }
    contentionChanged_.wait_for(guard, kContendedLookInterval, [&] { return stopping_; });
    contended_ = false;
    guard.unlock();
    ChangeState([] {});
    guard.lock();
  }
}

}  // namespace suite::common
