#pragma once

// One thread that sleeps in poll() on a set of descriptors its owner changes while it runs: each time it
// wakes it asks the owner for the set anew, and hands each descriptor that became ready back to the owner.
// Wake() makes it ask again (after the owner changed the set); the destructor stops and joins it, so the
// owner declares it after the state its callbacks read.

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "machine/UniqueFd.h"

namespace shell {

class PollingThread {
 public:
  using Watched = std::function<std::vector<int>()>;
  using Ready = std::function<void(int fd)>;

  PollingThread(Watched watched, Ready ready);
  ~PollingThread();
  PollingThread(const PollingThread&) = delete;
  PollingThread& operator=(const PollingThread&) = delete;

  void Wake();

 private:
  void Run();
  void Drain();

  Watched watched_;
  Ready ready_;
  machine::UniqueFd wake_;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

}  // namespace shell
