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
  // A connection beyond either limit takes the place of the least recently used idle connection (its own
  // user's when that user is at its limit), else of the one whose frame has waited longest for its rest;
  // with neither it is closed as soon as it is accepted.
  static constexpr size_t kMaxConnections = 64;
  // Per peer user (SO_PEERCRED): a quarter of the table, so that no one local user takes every place, and
  // still more than a client program holds at once (its worker pool's eight, its waiting subscriptions,
  // its UI thread).
  static constexpr size_t kMaxConnectionsPerPeer = 16;
  // Milliseconds a frame that has begun may wait for its rest before it is dropped and its connection
  // closed, however its bytes trickle in: a local client sends a whole frame at once.
  static constexpr uint64_t kStallTimeout = 5000;
  // Milliseconds a connection may stay idle before it is closed: no frame arriving, no call waiting for
  // its reply and no context handle of its client open. A client whose idle connection was closed
  // connects anew unnoticed.
  static constexpr uint64_t kIdleTimeout = 30000;

  // One procedure per entry of the table, in its order. Makes the socket folder (owner-writable only)
  // when it is missing; throws std::system_error when the socket cannot be made. The socket is reachable
  // by the server's user, and by its group when that user is the service's; by nobody else.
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
  // Connections that nothing uses right now, whose idle time runs.
  size_t IdleConnections() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rpcrt
