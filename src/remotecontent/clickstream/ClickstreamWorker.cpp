/*
 * Shares one queue between the clicking threads and a worker thread, under mutex_. Write tries the
 * journal itself or hands the line to Queue, and Run repeats NextLine, a patient write and Settle
 * until the destructor sets stopping_. The line being tried stays at the front of waiting_ while
 * the mutex is free, so later clicks queue behind it.
 */
#include "remotecontent/clickstream/ClickstreamWorker.h"

#include <exception>
#include <utility>

#include "remotecontent/clickstream/JournalLock.h"
#include "suite/log/LogModule.h"

namespace {

constexpr DWORD kWarningLevel = 3;

}  // namespace

ClickstreamWorker::ClickstreamWorker(boost::shared_ptr<zsp::clickstream::writer::IJournalWriter> immediate,
                                     boost::shared_ptr<zsp::clickstream::writer::IJournalWriter> patient)
    : immediate_(std::move(immediate)), patient_(std::move(patient)) {}

ClickstreamWorker::~ClickstreamWorker() {
  std::thread worker;
  {
    const crt::MutexLock guard(mutex_);
    stopping_ = true;
    // The thread is moved out so that it can be joined without mutex_, which the worker still
    // needs in Settle and WriteWhatIsLeft.
    worker.swap(thread_);
  }
  wake_.NotifyAll();
  if (worker.joinable()) {
    worker.join();
  }
}

void ClickstreamWorker::Write(const ClickstreamEntry& entry) {
  const crt::MutexLock guard(mutex_);
  if (waiting_.empty() && !writing_) {
    try {
      immediate_->write(entry);
      return;
    } catch (const zsp::clickstream::lock::journal_busy&) {
      // Another writer has the lock: the worker waits for it instead of us.
    }
  }
  Queue(entry);
}

void ClickstreamWorker::Queue(const ClickstreamEntry& entry) {
  if (waiting_.size() >= kMaxWaitingLines) {
    logDebugA(kWarningLevel, "Click-stream line dropped: %u lines already wait for the journal's lock",
              static_cast<unsigned>(waiting_.size()));
    return;
  }
  // Started before the line is stored, so a failed start leaves nothing queued; the new thread
  // blocks in NextLine until mutex_ is free.
  if (!thread_.joinable()) {
    thread_ = std::thread([this] { Run(); });
  }
  waiting_.push_back(entry);
  ++queued_;
  stalled_ = false;
  wake_.NotifyAll();
}

void ClickstreamWorker::Run() {
  while (const std::optional<ClickstreamEntry> line = NextLine()) {
    bool keep = false;
    try {
      patient_->write(*line);
    } catch (const zsp::clickstream::lock::journal_busy&) {
      logDebugA(kWarningLevel, "Click-stream line kept for the next click: the journal's lock is held elsewhere");
      keep = true;
    } catch (const std::exception& error) {
      logDebugA(kWarningLevel, "Click-stream line dropped: %s", error.what());
    }
    Settle(keep);
  }
  WriteWhatIsLeft();
}

std::optional<ClickstreamEntry> ClickstreamWorker::NextLine() {
  const crt::MutexLock guard(mutex_);
  wake_.Wait(mutex_, [this]() ZM_REQUIRES(mutex_) { return stopping_ || (!waiting_.empty() && !stalled_); });
  if (stopping_) {
    return std::nullopt;
  }
  writing_ = true;
  queuedBeforeTry_ = queued_;
  return waiting_.front();
}

void ClickstreamWorker::Settle(bool keep) {
  const crt::MutexLock guard(mutex_);
  writing_ = false;
  if (keep) {
    // If queued_ was 1 when the line was taken and is 2 now, a click came meanwhile and the line
    // is tried again at once; if still 1, the worker sleeps until Queue clears stalled_.
    stalled_ = queued_ == queuedBeforeTry_;
  } else {
    waiting_.pop_front();
  }
}

void ClickstreamWorker::WriteWhatIsLeft() {
  std::deque<ClickstreamEntry> left;
  {
    const crt::MutexLock guard(mutex_);
    left.swap(waiting_);
  }
  try {
    // A line leaves the queue only once written, so with three left and the second failing, the
    // message counts two.
    for (; !left.empty(); left.pop_front()) {
      immediate_->write(left.front());
    }
  } catch (const std::exception& error) {
    logDebugA(kWarningLevel, "%u click-stream lines dropped at closing: %s", static_cast<unsigned>(left.size()),
              error.what());
  }
}
