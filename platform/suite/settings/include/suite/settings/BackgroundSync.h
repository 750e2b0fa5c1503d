#pragma once

// Makes replaced files durable on a thread of its own, for writers that must not wait for the disk: the user
// interface's thread writes the settings stores at start, where each flush to disk took ten milliseconds and more.
// A file handed over is already in place and read by everyone; what is left is flushing it and its folder, which
// happens after Add returns, as the registry a store stands in for flushes its writes lazily. A file handed over
// again before its turn is flushed once. The thread starts with the first file; destruction flushes what is left.

#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "crt/Lock.h"

namespace suite::settings {

class BackgroundSync {
 public:
  // Flushes a file and the folder that holds it.
  using Flush = std::function<void(const std::filesystem::path& file)>;

  BackgroundSync();
  explicit BackgroundSync(Flush flush);
  ~BackgroundSync();
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;

  void Add(const std::filesystem::path& file);
  // Returns once every file handed over so far has been flushed.
  void Drain();

 private:
  void Run();

  const Flush flush_;
  crt::Mutex mutex_;
  crt::ConditionVariable changed_;
  std::set<std::filesystem::path> waiting_ ZM_GUARDED_BY(mutex_);
  bool flushing_ ZM_GUARDED_BY(mutex_) = false;
  bool stopping_ ZM_GUARDED_BY(mutex_) = false;
  std::thread thread_ ZM_GUARDED_BY(mutex_);
};

}  // namespace suite::settings
