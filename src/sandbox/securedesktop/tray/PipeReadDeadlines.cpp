/*
 * Keeps one slot per worker under a mutex: Begin fills it and signals the watcher, End empties it,
 * and DropOverdue sweeps them all.
 */
#include "sandbox/securedesktop/tray/PipeReadDeadlines.h"

#include <algorithm>

#include "crt/Lock.h"
#include "shell/NamedPipes.h"
#include "win32/Event.h"
#include "win32/KernelObject.h"

namespace notify {

PipeReadDeadlines::PipeReadDeadlines(size_t workers)
    : reads_(workers), changed_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

void PipeReadDeadlines::Begin(size_t worker, HANDLE pipe, uint64_t deadline) {
  {
    crt::MutexLock lock(mutex_);
    reads_[worker] = {pipe, deadline};
  }
  // Signalled after the lock is released, so the woken watcher need not wait for it.
  SetEvent(changed_.get());
}

void PipeReadDeadlines::End(size_t worker) {
  crt::MutexLock lock(mutex_);
  reads_[worker] = {};
}

// Under the lock, so a worker whose read has ended never loses its next client to an old deadline.
DWORD PipeReadDeadlines::DropOverdue() {
  crt::MutexLock lock(mutex_);
  const uint64_t now = crt::CurrentClock().TickCount();
  uint64_t next = crt::kNoDeadline;
  for (Read& read : reads_) {
    if (read.pipe != nullptr && read.deadline <= now) {
      DisconnectNamedPipe(read.pipe);
      read = {};
    } else if (read.pipe != nullptr) {
      next = std::min(next, read.deadline);
    }
  }
  // With deadlines 5000 and 6200 at tick 5000, the first is dropped and the answer is 1200. The
  // cap keeps a very long wait from being read as INFINITE.
  return next == crt::kNoDeadline ? INFINITE : static_cast<DWORD>(std::min<uint64_t>(next - now, INFINITE - 1));
}

}  // namespace notify
