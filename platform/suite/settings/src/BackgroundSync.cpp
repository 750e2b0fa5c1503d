/*
 * Flushes replaced files one at a time on a worker thread that the first Add starts. Add, Drain,
 * the worker and the destructor meet through one mutex and one condition variable, which signals
 * both new work and finished work.
 */
#include "suite/settings/BackgroundSync.h"

#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "machine/UniqueFd.h"

namespace suite::settings {
namespace {

void FlushPath(const std::filesystem::path& path) {
  const machine::UniqueFd opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (opened.IsValid()) {
    ::fsync(opened.Get());
  }
}

// The file's data, then its name in the folder, which the rename that put it in place changed.
void FlushFileAndFolder(const std::filesystem::path& file) {
  FlushPath(file);
  FlushPath(file.parent_path());
}

}  // namespace

BackgroundSync::BackgroundSync() : BackgroundSync(&FlushFileAndFolder) {}

BackgroundSync::BackgroundSync(Flush flush) : flush_(std::move(flush)) {}

BackgroundSync::~BackgroundSync() {
  std::thread thread;
  {
    crt::MutexLock lock(mutex_);
    stopping_ = true;
    // Taken out so that the join below runs without the mutex, which the worker needs to finish.
    thread = std::move(thread_);
  }
  changed_.NotifyAll();
  if (thread.joinable()) {
    thread.join();
  }
}

void BackgroundSync::Add(const std::filesystem::path& file) {
  {
    crt::MutexLock lock(mutex_);
    waiting_.insert(file);
    if (!thread_.joinable()) {
      thread_ = std::thread([this] { Run(); });
    }
  }
  changed_.NotifyAll();
}

void BackgroundSync::Drain() {
  crt::MutexLock lock(mutex_);
  // The file being flushed has already left the set, so an empty set alone is not enough.
  changed_.Wait(mutex_, [this]() ZM_REQUIRES(mutex_) { return waiting_.empty() && !flushing_; });
}

void BackgroundSync::Run() {
  while (true) {
    std::filesystem::path file;
    {
      crt::MutexLock lock(mutex_);
      flushing_ = false;
      changed_.NotifyAll();
      changed_.Wait(mutex_, [this]() ZM_REQUIRES(mutex_) { return !waiting_.empty() || stopping_; });
      // Checked instead of `stopping_`, so files still waiting at destruction are flushed first.
      if (waiting_.empty()) {
        return;
      }
      file = std::move(waiting_.extract(waiting_.begin()).value());
      flushing_ = true;
    }
    // Runs without the mutex, so Add never waits for the disk.
    flush_(file);
  }
}

}  // namespace suite::settings
