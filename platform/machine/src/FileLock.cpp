#include "machine/FileLock.h"

#include <cerrno>
#include <system_error>
#include <utility>

#include <fcntl.h>

namespace machine {
namespace {

int ApplyLock(int fd, int command, short type, uint64_t offset, uint64_t length) {
  struct flock request {};
  request.l_type = type;
  request.l_whence = SEEK_SET;
  request.l_start = static_cast<off_t>(offset);
  request.l_len = static_cast<off_t>(length);
  while (::fcntl(fd, command, &request) != 0) {
    if (errno != EINTR) {
      return errno == EACCES ? EAGAIN : errno;
    }
  }
  return 0;
}

short LockType(LockMode mode) { return mode == LockMode::Shared ? F_RDLCK : F_WRLCK; }

UniqueFd OpenLockFile(const std::filesystem::path& lockFile) {
  UniqueFd fd(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!fd.IsValid()) {
    throw std::system_error(errno, std::generic_category(), "cannot open lock file " + lockFile.string());
  }
  return fd;
}

}  // namespace

int LockRange(int fd, LockMode mode, uint64_t offset, uint64_t length) {
  return ApplyLock(fd, F_OFD_SETLKW, LockType(mode), offset, length);
}

int TryLockRange(int fd, LockMode mode, uint64_t offset, uint64_t length) {
  return ApplyLock(fd, F_OFD_SETLK, LockType(mode), offset, length);
}

int UnlockRange(int fd, uint64_t offset, uint64_t length) { return ApplyLock(fd, F_OFD_SETLK, F_UNLCK, offset, length); }

FileLock::FileLock(const std::filesystem::path& lockFile, LockMode mode) : fd_(OpenLockFile(lockFile)) {
  const int error = LockRange(fd_.Get(), mode, 0, 0);
  if (error != 0) {
    throw std::system_error(error, std::generic_category(), "cannot lock " + lockFile.string());
  }
}

std::optional<FileLock> FileLock::TryAcquire(const std::filesystem::path& lockFile, LockMode mode) {
  UniqueFd fd = OpenLockFile(lockFile);
  if (TryLockRange(fd.Get(), mode, 0, 0) != 0) {
    return std::nullopt;
  }
  return FileLock(std::move(fd));
}

}  // namespace machine
