#pragma once

// A server's live connections, at most a fixed number of them: a peer cannot make the server spend a
// thread and a buffer per connection without end.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "ServerConnection.h"

namespace rpcrt {

class ConnectionSet {
 public:
  explicit ConnectionSet(size_t limit) : limit_(limit) {}

  // Starts the connection; false (and the connection is dropped) when the set is full.
  bool Start(std::shared_ptr<ServerConnection> connection);
  // Shuts every connection down and waits for their threads.
  void EndAll();

  // Shuts down the connections whose incomplete frame has waited `timeout` or longer at tick `now`;
  // answers the earliest tick at which one of the others began to wait, crt::kNoDeadline when none does.
  uint64_t ShutdownStalled(uint64_t now, uint64_t timeout);
  // Frames that have begun to arrive and wait for their rest, and the bytes they hold.
  size_t IncompleteFrames() const;
  size_t IncompleteBytes() const;

 private:
  void ReapFinished();

  const size_t limit_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<ServerConnection>> connections_;
};

}  // namespace rpcrt
