#pragma once

// Ends the connections of a server whose frame began to arrive and then stopped for longer than the
// time-out, so that a peer cannot keep a connection and its buffer by sending part of a frame. The
// time-out runs on the process clock: tests advance a manual clock instead of waiting.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "ConnectionSet.h"

namespace rpcrt {

class StallWatch {
 public:
  StallWatch(ConnectionSet& connections, uint64_t timeout);
  ~StallWatch();
  StallWatch(const StallWatch&) = delete;
  StallWatch& operator=(const StallWatch&) = delete;

  // Called when a connection's frame has begun to wait for its rest.
  void FrameStalled();

 private:
  void Run();

  ConnectionSet& connections_;
  const uint64_t timeout_;
  std::mutex mutex_;
  std::condition_variable_any signal_;
  bool stalled_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace rpcrt
