/*
 * Takes byte-range locks through fcntl's open-file-description commands. The range functions
 * differ only in the command and type they hand to ApplyLock; FileLock locks a whole file and
 * keeps the descriptor, whose closing ends the lock.
 */
#include "machine/FileLock.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>

namespace machine {
namespace {

int ApplyLock(int fd, int command, short type, uint64_t offset, uint64_t length) {
  // Zeroed because these commands require l_pid to be 0.
  struct flock request {};
  request.l_type = type;
  request.l_whence = SEEK_SET;
  request.l_start = static_cast<off_t>(offset);
  request.l_len = static_cast<off_t>(length);
  // A signal can interrupt a waiting request, which is then made again; a conflict may be reported
  // as EACCES or EAGAIN, and callers see only EAGAIN.
  while (::fcntl(fd, command, &request) != 0) {
    if (errno != EINTR) {
      return errno == EACCES ? EAGAIN : errno;
    }
  }
  return 0;
}

short LockType(LockMode mode) { return mode == LockMode::Shared ? F_RDLCK : F_WRLCK; }

UniqueFd OpenLockFile(const std::filesystem::path& lockFile) {
  // Shared locks need read access and exclusive ones write access, so one open mode serves both.
  return UniqueFd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
}

}  // namespace

int LockRange(int fd, LockMode mode, uint64_t offset, uint64_t length) {
  return ApplyLock(fd, F_OFD_SETLKW, LockType(mode), offset, length);
}

int TryLockRange(int fd, LockMode mode, uint64_t offset, uint64_t length) {
  return ApplyLock(fd, F_OFD_SETLK, LockType(mode), offset, length);
}

int UnlockRange(int fd, uint64_t offset, uint64_t length) {
  return ApplyLock(fd, F_OFD_SETLK, F_UNLCK, offset, length);
}

std::optional<FileLock> FileLock::Acquire(const std::filesystem::path& lockFile, LockMode mode, int& error) {
  UniqueFd fd = OpenLockFile(lockFile);
  // Length 0 reaches to the end of the file however far it grows, so an empty lock file works too.
  error = fd.IsValid() ? LockRange(fd.Get(), mode, 0, 0) : errno;
  if (error != 0) {
    return std::nullopt;
  }
  return FileLock(std::move(fd));
}

std::optional<FileLock> FileLock::TryAcquire(const std::filesystem::path& lockFile, LockMode mode) {
  UniqueFd fd = OpenLockFile(lockFile);
  if (!fd.IsValid() || TryLockRange(fd.Get(), mode, 0, 0) != 0) {
    return std::nullopt;
  }
  return FileLock(std::move(fd));
}

}  // namespace machine
