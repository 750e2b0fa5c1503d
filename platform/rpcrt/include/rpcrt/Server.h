#pragma once

// A listener for one interface: it accepts connections on the interface's socket, checks each request
// against the interface's table and hands it to the procedure of its number.

#include <functional>
#include <memory>
#include <vector>

#include "rpcrt/InterfaceFormat.h"
#include "rpcrt/ServerCall.h"

namespace rpcrt {

using ServerProcedure = std::function<void(const std::shared_ptr<ServerCall>& call)>;

class Server {
 public:
  // One procedure per entry of the table, in its order. Makes the socket folder (owner-writable only)
  // when it is missing; throws std::system_error when the socket cannot be made.
  Server(const InterfaceFormat& format, std::vector<ServerProcedure> procedures);
  // Stops listening, shuts every connection down and waits for their threads; pending calls are abandoned.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Context handles that clients hold open.
  size_t OpenContextCount() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rpcrt
