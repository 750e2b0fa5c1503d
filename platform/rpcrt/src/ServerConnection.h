#pragma once

// One accepted connection: a thread reads its frames, checks each request against the interface's table
// and starts the procedure; calls reply through it from any thread. When the client goes away, the calls
// still waiting for a reply are abandoned and the association may run its context handles down.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "Binding.h"
#include "ContextTable.h"
#include "FramedSocket.h"
#include "rpcrt/Server.h"

namespace rpcrt {

class ServerConnection : public std::enable_shared_from_this<ServerConnection> {
 public:
  // `onIncompleteFrame` runs on the connection's thread when a frame has begun and waits for its rest.
  ServerConnection(machine::UniqueFd fd, const InterfaceFormat& format, const std::vector<ServerProcedure>& procedures,
                   std::shared_ptr<ContextTable> contexts, std::function<void()> onIncompleteFrame);

  void Start();
  void Shutdown() { socket_.Shutdown(); }
  void Join();
  bool HasFinished() const { return finished_; }

  FramedSocket& Socket() { return socket_; }
  const AssociationId& Association() const { return association_; }

 private:
  void Serve();
  // False when the connection must end.
  bool Handle(const FrameHeader& header, std::span<const uint8_t> body);
  bool HandleBind(std::span<const uint8_t> body);
  void HandleRequest(const FrameHeader& header, std::span<const uint8_t> body);
  // RPC_S_OK with the objects behind the request's context handles, or the fault to answer.
  RPC_STATUS ResolveContexts(const ProcedureFormat& procedure, const ParamValues& inputs,
                             std::vector<std::shared_ptr<ServerContext>>& resolved) const;
  void SendFault(const FrameHeader& request, RPC_STATUS status);
  void AbandonPendingCalls();

  FramedSocket socket_;
  const InterfaceFormat& format_;
  const std::vector<ServerProcedure>& procedures_;
  const std::shared_ptr<ContextTable> contexts_;
  AssociationId association_{};
  bool bound_ = false;
  std::vector<std::weak_ptr<ServerCall>> pending_;
  std::atomic<bool> finished_{false};
  std::thread reader_;
};

}  // namespace rpcrt
