/*
 * Implements the parts of an open file object that do more than hand back a field: deletion on
 * close and the descriptor for locks.
 */
#include "FileObject.h"

#include <string>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace fs {

FileObject::FileObject(machine::UniqueFd fd, std::filesystem::path host, bool canRead, bool canWrite,
                       bool deleteOnClose, ShareRegistration sharing)
    : fd_(std::move(fd)),
      host_(std::move(host)),
      canRead_(canRead),
      canWrite_(canWrite),
      deleteOnClose_(deleteOnClose),
      sharing_(std::move(sharing)) {}

// Removes the path recorded at opening. Members are destroyed after this body, so the name goes
// before the descriptor closes.
FileObject::~FileObject() {
  if (deleteOnClose_) {
    ::unlink(host_.c_str());
  }
}

int FileObject::LockFd() {
  if (canWrite_) {
    return fd_.Get();
  }
  std::lock_guard lock(lockFdMutex_);
  // A failed open is not remembered, so the next lock tries again.
  if (!lockFd_.IsValid()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_.Get());
    lockFd_.Reset(::open(self.c_str(), O_RDWR | O_CLOEXEC));
  }
  return lockFd_.IsValid() ? lockFd_.Get() : fd_.Get();
}

}  // namespace fs
