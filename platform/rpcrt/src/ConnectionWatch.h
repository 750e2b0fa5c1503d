#pragma once

// Ends the connections of a server that hold a place without using it: one whose frame began to arrive and
// then stopped for longer than the stall time-out, so that a peer cannot keep a connection and its buffer
// by sending part of a frame, and one left idle for longer than the idle time-out, so that peers that
// connect and never call cannot keep the places of those that do. The time-outs run on the process clock:
// tests advance a manual clock instead of waiting.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "ConnectionSet.h"

namespace rpcrt {

class ConnectionWatch {
 public:
  ConnectionWatch(ConnectionSet& connections, uint64_t stallTimeout, uint64_t idleTimeout);
  ~ConnectionWatch();
  ConnectionWatch(const ConnectionWatch&) = delete;
  ConnectionWatch& operator=(const ConnectionWatch&) = delete;

  // Called when a connection's frame has begun to wait for its rest, and when a connection has started.
  void LookAgain();

 private:
  void Run();
  uint64_t EndExpired(uint64_t now);

  ConnectionSet& connections_;
  const uint64_t stallTimeout_;
  const uint64_t idleTimeout_;
  std::mutex mutex_;
  std::condition_variable_any signal_;
  bool lookAgain_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace rpcrt
