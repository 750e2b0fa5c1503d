#pragma once

// One accepted connection: a thread reads its frames, checks each request against the interface's table
// and starts the procedure; calls reply through it from any thread. When the client goes away, the calls
// still waiting for a reply are abandoned and the association may run its context handles down.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "Binding.h"
#include "ConnectionActivity.h"
#include "ContextTable.h"
#include "FramedSocket.h"
#include "machine/PeerProcess.h"
#include "rpcrt/Server.h"

namespace rpcrt {

class ServerConnection : public std::enable_shared_from_this<ServerConnection> {
 public:
  // `peer` is the user at the other end, `peerProcess` its process, `process` that process as the server took it
  // (null when it could not). `onIncompleteFrame` runs on the connection's thread when a frame has begun and waits
  // for its rest.
  ServerConnection(machine::UniqueFd fd, uid_t peer, pid_t peerProcess,
                   std::shared_ptr<const machine::PeerProcess> process, const InterfaceFormat& format,
                   const std::vector<ServerProcedure>& procedures, std::shared_ptr<ContextTable> contexts,
                   std::function<void()> onIncompleteFrame);

  void Start();
  void Shutdown() { socket_.Shutdown(); }
  void Join();
  bool HasFinished() const { return finished_; }

  uid_t Peer() const { return peer_; }
  pid_t PeerProcess() const { return peerProcess_; }
  const std::shared_ptr<const machine::PeerProcess>& TakenProcess() const { return process_; }
  // Neither finished nor ending: it holds a place among the server's connections.
  bool IsLive() const { return !finished_ && !activity_.IsEnding(); }
  // Set while nothing is in progress or arriving and no context handle of its association is open: closing
  // it then would run those handles down under a client that still holds them.
  std::optional<IdleMark> Idle() const;
  // Stops receiving when the connection is still idle as `mark` saw it: a request that arrived meanwhile is
  // still answered, and the client's next write fails at once, so it connects anew.
  bool EndIfStillIdle(const IdleMark& mark);
  // The tick at which a frame of it began to wait for its rest; crt::kNoDeadline while none waits.
  uint64_t StalledSince() const { return socket_.IncompleteSince(); }
  // Stops receiving when a frame of it still waits for its rest: the frame is dropped, and the client's next
  // write fails at once. A frame that came whole meanwhile is still answered.
  bool EndIfStalled();
  // A call's reply has gone out, or it failed.
  void CallEnded() { activity_.End(); }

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
  bool IsQuiet() const;

  FramedSocket socket_;
  const uid_t peer_;
  const pid_t peerProcess_;
  const std::shared_ptr<const machine::PeerProcess> process_;
  const InterfaceFormat& format_;
  const std::vector<ServerProcedure>& procedures_;
  const std::shared_ptr<ContextTable> contexts_;
  AssociationId association_{};
  bool bound_ = false;
  std::vector<std::weak_ptr<ServerCall>> pending_;
  ConnectionActivity activity_;
  std::atomic<bool> finished_{false};
  std::thread reader_;
};

}  // namespace rpcrt
