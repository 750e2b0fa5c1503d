#pragma once

// Keeps the click-stream journal's writes off the caller's thread whenever they would have to wait: a line is
// written at once when its lock is free and no line waits before it; otherwise it is queued for a worker of the
// journal's own, which waits for the lock on the project clock for a bounded time.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <thread>

#include <boost/shared_ptr.hpp>

#include "crt/Lock.h"
#include "crt/ThreadSafety.h"
#include "remotecontent/clickstream/ClickstreamEntries.h"
#include "remotecontent/clickstream/JournalWriter.h"

class ClickstreamWorker {
 public:
  // `immediate` writes under a lock that is tried once, `patient` under one that waits for a while.
  ClickstreamWorker(boost::shared_ptr<zsp::clickstream::writer::IJournalWriter> immediate,
                    boost::shared_ptr<zsp::clickstream::writer::IJournalWriter> patient);
  // Lets a write in progress end (within the lock's patience), tries what is queued once more without waiting
  // and drops the rest with a log line.
  ~ClickstreamWorker();
  ClickstreamWorker(const ClickstreamWorker&) = delete;
  ClickstreamWorker& operator=(const ClickstreamWorker&) = delete;

  // Never waits for another writer. Throws what the immediate writer throws, except that a lock held elsewhere
  // queues the line, and the thread library's error when the worker cannot start.
  void Write(const ClickstreamEntry& entry) ZM_EXCLUDES(mutex_);

  // A line that keeps waiting is kept for the next click while fewer than this many wait.
  static constexpr size_t kMaxWaitingLines = 64;

 private:
  void Queue(const ClickstreamEntry& entry) ZM_REQUIRES(mutex_);
  void Run();
  // The first waiting line, once one can be tried; nothing when the worker is to stop.
  std::optional<ClickstreamEntry> NextLine() ZM_EXCLUDES(mutex_);
  // Drops the line unless the lock was still held elsewhere: then it waits for the next click, unless one came
  // while it was tried.
  void Settle(bool keep) ZM_EXCLUDES(mutex_);
  void WriteWhatIsLeft() ZM_EXCLUDES(mutex_);

  const boost::shared_ptr<zsp::clickstream::writer::IJournalWriter> immediate_;
  const boost::shared_ptr<zsp::clickstream::writer::IJournalWriter> patient_;
  crt::Mutex mutex_;
  crt::ConditionVariable wake_;
  std::deque<ClickstreamEntry> waiting_ ZM_GUARDED_BY(mutex_);
  // The worker is writing the first waiting line.
  bool writing_ ZM_GUARDED_BY(mutex_) = false;
  // The first waiting line found the lock held for the whole patience; it is tried again with the next click.
  bool stalled_ ZM_GUARDED_BY(mutex_) = false;
  // Lines queued so far, and how many of them had been when the worker took its current line.
  uint64_t queued_ ZM_GUARDED_BY(mutex_) = 0;
  uint64_t queuedBeforeTry_ ZM_GUARDED_BY(mutex_) = 0;
  bool stopping_ ZM_GUARDED_BY(mutex_) = false;
  std::thread thread_ ZM_GUARDED_BY(mutex_);
};
