#include "InterruptibleWait.h"

#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace suite::http {

InterruptibleWait::InterruptibleWait() : signal_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void InterruptibleWait::Interrupt() {
  const uint64_t one = 1;
  // A full counter already signals; nothing else can fail on a valid eventfd.
  static_cast<void>(::write(signal_.Get(), &one, sizeof(one)));
}

bool InterruptibleWait::Until(int fd, short events) const {
  if (!IsUsable()) {
    return false;
  }
  pollfd watched[] = {{signal_.Get(), POLLIN, 0}, {fd, events, 0}};
  for (;;) {
    const int ready = ::poll(watched, 2, -1);
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    // A failed poll cannot wait any more: it ends the request as an interruption would.
    if (ready < 0 || watched[0].revents != 0) {
      return false;
    }
    if (watched[1].revents != 0) {
      return true;
    }
  }
}

}  // namespace suite::http
