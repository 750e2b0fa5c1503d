#pragma once

// One call as a server procedure sees it. The reply goes out when Complete is called, from any thread and
// at any time; a call whose client went away is abandoned and its completion does nothing.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>

#include "machine/PeerProcess.h"
#include "rpcrt/ProcedureCodec.h"
#include "rpcrt/Rpc.h"
#include "rpcrt/ServerContext.h"
#include "rpcrt/WireFormat.h"

namespace rpcrt {

class ServerConnection;
class ContextTable;

class ServerCall {
 public:
  ServerCall(std::shared_ptr<ServerConnection> connection, std::shared_ptr<ContextTable> contexts,
             const ProcedureFormat& format, UINT procedure, uint32_t callId, uint32_t interfaceVersion,
             ParamValues inputs, std::vector<std::shared_ptr<ServerContext>> inputContexts);
  ServerCall(const ServerCall&) = delete;
  ServerCall& operator=(const ServerCall&) = delete;

  UINT Procedure() const { return procedure_; }
  const ProcedureFormat& Format() const { return format_; }

  // Also the value an [in, out] long came with.
  LONG InLong(size_t param) const;
  const std::string& InString(size_t param) const;
  const std::string& InBytes(size_t param) const;
  const std::u16string& InWideString(size_t param) const;
  const WideStringPairs& InPairs(size_t param) const;
  const Longs& InLongs(size_t param) const;
  // The object behind an [in] or [in, out] context handle; null for a null [in, out] handle.
  std::shared_ptr<ServerContext> InContext(size_t param) const;

  // Also answers an [in, out] long.
  void SetOutLong(size_t param, LONG value);
  void SetOutHyper(size_t param, LONGLONG value);
  // Empty sends a null buffer.
  void SetOutBytes(size_t param, std::optional<std::string> bytes);
  // Null closes an [in, out] handle: the client's handle becomes null and no rundown will run.
  void SetOutContext(size_t param, std::shared_ptr<ServerContext> context);

  void Complete(LONG result);
  // Replies with a fault in place of the outputs.
  void Fail(RPC_STATUS status);
  // Sends part of a reply and shuts the connection down, as a server that dies mid-reply would.
  void DropConnection();

  // The caller as the call's server binding tells it (rpcrt/ServerBinding.h): valid while the procedure runs
  // on the thread it was started on.
  RPC_BINDING_HANDLE Binding() { return this; }
  uid_t CallerUser() const { return callerUser_; }
  pid_t CallerProcess() const { return callerProcess_; }
  // The caller's process as the server took it before admitting the client; null when it could not be taken.
  const std::shared_ptr<const machine::PeerProcess>& CallerTakenProcess() const { return callerTakenProcess_; }

  // Runs `handler` once when the client cancels or goes away before the reply; at once if it already has.
  void OnAbandoned(std::function<void()> handler);

  // Called by the connection when its client is gone.
  void Abandon();

 private:
  // Null once the call has been answered or abandoned.
  std::shared_ptr<ServerConnection> TakeConnection();
  void RegisterOutputContexts(const std::array<uint8_t, 16>& association);
  FrameHeader ReplyHeader(FrameKind kind, size_t bodyLength) const;

  const ProcedureFormat& format_;
  const UINT procedure_;
  const uint32_t callId_;
  const uint32_t interfaceVersion_;
  const ParamValues inputs_;
  const std::vector<std::shared_ptr<ServerContext>> inputContexts_;
  const std::shared_ptr<ContextTable> contexts_;
  const uid_t callerUser_;
  const pid_t callerProcess_;
  const std::shared_ptr<const machine::PeerProcess> callerTakenProcess_;
  ParamValues outputs_;
  std::vector<std::shared_ptr<ServerContext>> outputContexts_;
  std::vector<bool> outputContextSet_;

  std::mutex mutex_;
  std::shared_ptr<ServerConnection> connection_;
  bool abandoned_ = false;
  std::function<void()> abandonedHandler_;
};

}  // namespace rpcrt
