/*
 * Owns one file descriptor and closes it on destruction or replacement; a negative value means
 * there is none.
 */
#include "machine/UniqueFd.h"

#include <unistd.h>

namespace machine {

UniqueFd::~UniqueFd() { Reset(); }

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    // Releasing first leaves `other` at -1, so just one object closes the descriptor.
    Reset(other.Release());
  }
  return *this;
}

int UniqueFd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::Reset(int fd) {
  if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = fd;
}

}  // namespace machine
