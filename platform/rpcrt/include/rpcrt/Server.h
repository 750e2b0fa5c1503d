#pragma once

// A listener for one interface: it accepts connections on the interface's socket, checks each request
// against the interface's table and hands it to the procedure of its number.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "rpcrt/InterfaceFormat.h"
#include "rpcrt/ServerCall.h"

namespace rpcrt {

using ServerProcedure = std::function<void(const std::shared_ptr<ServerCall>& call)>;

class Server {
 public:
  // Connections beyond this many are closed as soon as they are accepted.
  static constexpr size_t kMaxConnections = 64;
  // Milliseconds a frame that has begun may wait for its rest before its connection is closed.
  static constexpr uint64_t kStallTimeout = 10000;

  // One procedure per entry of the table, in its order. Makes the socket folder (owner-writable only)
  // when it is missing; throws std::system_error when the socket cannot be made.
  Server(const InterfaceFormat& format, std::vector<ServerProcedure> procedures);
  // Stops listening, shuts every connection down and waits for their threads; pending calls are abandoned.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Context handles that clients hold open.
  size_t OpenContextCount() const;
  // Frames that have begun to arrive and wait for their rest, and the bytes the server holds for them.
  struct IncompleteInput {
    size_t frames = 0;
    size_t bytes = 0;
  };
  IncompleteInput Incomplete() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rpcrt
