#pragma once

// How long each worker of a pipe server waits for its client's message. The server's watcher disconnects a
// client whose message is overdue, which ends the worker's read: a peer that connects and stays silent holds a
// worker only that long. Deadlines are ticks of the process's clock.

#include <cstdint>
#include <vector>

#include "crt/Clock.h"
#include "crt/Lock.h"
#include "crt/WinTypes.h"
#include "win32/UniqueHandle.h"

namespace notify {

class PipeReadDeadlines {
 public:
  explicit PipeReadDeadlines(size_t workers);
  PipeReadDeadlines(const PipeReadDeadlines&) = delete;
  PipeReadDeadlines& operator=(const PipeReadDeadlines&) = delete;

  // Worker `worker` waits for a message on `pipe` until `deadline`.
  void Begin(size_t worker, HANDLE pipe, uint64_t deadline);
  // The worker's read is over; its client is no longer the watcher's to drop.
  void End(size_t worker);
  // Disconnects every client whose deadline has come; answers the milliseconds until the next one, INFINITE when
  // no read is waiting.
  DWORD DropOverdue();
  // Set (auto-reset) whenever a read begins, so the watcher looks at the deadlines again.
  HANDLE Changed() const { return changed_.get(); }

 private:
  struct Read {
    HANDLE pipe = nullptr;
    uint64_t deadline = crt::kNoDeadline;
  };
  crt::Mutex mutex_;
  std::vector<Read> reads_ ZM_GUARDED_BY(mutex_);
  win32::UniqueHandle changed_;
};

}  // namespace notify
