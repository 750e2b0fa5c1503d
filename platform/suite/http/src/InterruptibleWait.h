#pragma once

// A wait for a socket or descriptor that another thread can end at once, from a close of the request or from
// a time-out's watchdog. Once interrupted it stays so: every later wait ends at once too, so a request that
// was told to stop cannot start waiting again after the signal.

#include "machine/UniqueFd.h"

namespace suite::http {

class InterruptibleWait {
 public:
  InterruptibleWait();
  InterruptibleWait(const InterruptibleWait&) = delete;
  InterruptibleWait& operator=(const InterruptibleWait&) = delete;

  // False when no signal could be made; every wait then ends as interrupted.
  bool IsUsable() const { return signal_.IsValid(); }
  // From any thread.
  void Interrupt();
  // True once `fd` is ready for `events` (poll's, an error or hang-up included); false when interrupted.
  bool Until(int fd, short events) const;

 private:
  machine::UniqueFd signal_;
};

}  // namespace suite::http
