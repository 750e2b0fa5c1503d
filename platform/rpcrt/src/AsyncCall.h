#pragma once

// The runtime's record of one asynchronous call. The call keeps its connection to itself; a thread waits
// for the reply (or the end of the connection), keeps it, and sets the state's event.

#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "Binding.h"
#include "FramedSocket.h"
#include "rpcrt/ClientCall.h"
#include "rpcrt/Rpc.h"

namespace rpcrt {

// Initialised, and with no call outstanding.
bool IsUsableAsyncState(const RPC_ASYNC_STATE* state);

class AsyncCall {
 public:
  // Hangs the call on `state` and starts waiting for the reply.
  static void Start(PRPC_ASYNC_STATE state, std::shared_ptr<Binding> binding, const StubDescriptor& stub,
                    const ProcedureFormat& format, std::vector<Argument> arguments,
                    std::unique_ptr<FramedSocket> connection, const FrameHeader& request);

  ~AsyncCall();
  AsyncCall(const AsyncCall&) = delete;
  AsyncCall& operator=(const AsyncCall&) = delete;

  bool HasEnded();
  // Joins the waiting thread and unmarshals the reply into the [out] parameters.
  RPC_STATUS Complete(LONG* reply);
  // Shuts the connection down and joins the waiting thread, which signals the event.
  void Cancel();

 private:
  AsyncCall(std::shared_ptr<Binding> binding, const StubDescriptor& stub, const ProcedureFormat& format,
            std::vector<Argument> arguments, std::unique_ptr<FramedSocket> connection, const FrameHeader& request,
            HANDLE event);
  void WaitForReply();

  // Keeps the binding's idle connections, and so its association, for as long as the call is in flight.
  const std::shared_ptr<Binding> binding_;
  const StubDescriptor stub_;
  const ProcedureFormat& format_;
  const std::vector<Argument> arguments_;
  std::unique_ptr<FramedSocket> connection_;
  const FrameHeader request_;
  const HANDLE event_;

  std::mutex mutex_;
  bool ended_ = false;
  bool cancelled_ = false;
  RPC_STATUS transportStatus_ = RPC_S_OK;
  FrameHeader replyHeader_;
  // Lies in the connection, which reads nothing more.
  std::span<const uint8_t> replyBody_;
  std::thread waiter_;
};

}  // namespace rpcrt
