#include "rpcrt/ClientCall.h"

#include <vector>

#include "AsyncCall.h"
#include "Binding.h"
#include "ClientMarshal.h"
#include "rpcrt/RpcException.h"

namespace rpcrt {

namespace {

std::shared_ptr<Binding> LiveBinding(RPC_BINDING_HANDLE handle) {
  std::shared_ptr<Binding> binding = FindBinding(handle);
  if (!binding) {
    RpcRaiseException(RPC_S_INVALID_BINDING);
  }
  return binding;
}

struct SentRequest {
  std::unique_ptr<FramedSocket> connection;
  FrameHeader header;
};

FrameHeader RequestHeader(Binding& binding, const StubDescriptor& stub, UINT procedure, size_t bodyLength) {
  FrameHeader header;
  header.kind = FrameKind::Request;
  header.callId = binding.NextCallId();
  header.interfaceVersion = PackInterfaceVersion(stub.format->majorVersion, stub.format->minorVersion);
  header.procedure = procedure;
  header.bodyLength = static_cast<uint32_t>(bodyLength);
  return header;
}

// The thread's buffer for request bodies, emptied: a call allocates nothing once its thread has sent one
// as large. A rare large body does not stay.
std::vector<uint8_t>& RequestBuffer() {
  constexpr size_t kKeptCapacity = 64 * 1024;
  thread_local std::vector<uint8_t> buffer;
  if (buffer.capacity() > kKeptCapacity) {
    buffer = {};
  }
  buffer.clear();
  return buffer;
}

// Gives the connection back to the binding for reuse once the reply, which lies in it, has been read;
// also when reading it raised, since the exchange itself ended cleanly.
class LentConnection {
 public:
  LentConnection(Binding& binding, const InterfaceFormat& format, std::unique_ptr<FramedSocket> connection)
      : binding_(binding), format_(format), connection_(std::move(connection)) {}
  ~LentConnection() { binding_.Release(format_, std::move(connection_)); }
  LentConnection(const LentConnection&) = delete;
  LentConnection& operator=(const LentConnection&) = delete;

 private:
  Binding& binding_;
  const InterfaceFormat& format_;
  std::unique_ptr<FramedSocket> connection_;
};

SentRequest SendRequest(Binding& binding, const StubDescriptor& stub, UINT procedure, std::span<const uint8_t> body,
                        bool dedicatedConnection) {
  if (!stub.allocate || !stub.free) {
    RpcRaiseException(RPC_S_INVALID_ARG);
  }
  // The server would refuse the frame; a status here says why without spending a connection.
  if (body.size() > kMaxBodyLength) {
    RpcRaiseException(RPC_X_BAD_STUB_DATA);
  }
  SentRequest sent{dedicatedConnection ? nullptr : binding.TakeIdle(*stub.format),
                   RequestHeader(binding, stub, procedure, body.size())};
  // On a local socket, writing to an idle connection that the server has closed fails at once and
  // delivers nothing, so the request can go again on a new connection.
  if (sent.connection && sent.connection->Write(sent.header, body)) {
    return sent;
  }
  RPC_STATUS status = RPC_S_OK;
  sent.connection = binding.Connect(*stub.format, status);
  if (!sent.connection) {
    RpcRaiseException(status);
  }
  if (!sent.connection->Write(sent.header, body)) {
    RpcRaiseException(RPC_S_CALL_FAILED_DNE);
  }
  return sent;
}

}  // namespace

LONG ClientCall(const StubDescriptor& stub, UINT procedure, RPC_BINDING_HANDLE handle,
                std::initializer_list<Argument> arguments) {
  return ClientCall(stub, procedure, handle, std::span<const Argument>(arguments.begin(), arguments.size()));
}

LONG ClientCall(const StubDescriptor& stub, UINT procedure, RPC_BINDING_HANDLE handle,
                std::span<const Argument> arguments) {
  const std::shared_ptr<Binding> binding = LiveBinding(handle);
  const ProcedureFormat& format = CheckedProcedure(stub, procedure, false);
  std::vector<uint8_t>& body = RequestBuffer();
  EncodeArguments(format, arguments, body);
  SentRequest sent = SendRequest(*binding, stub, procedure, body, false);
  FrameHeader replyHeader;
  std::span<const uint8_t> replyBody;
  if (sent.connection->Read(replyHeader, replyBody) != ReadOutcome::Frame || !IsReplyTo(sent.header, replyHeader)) {
    RpcRaiseException(RPC_S_CALL_FAILED);
  }
  const LentConnection lent(*binding, *stub.format, std::move(sent.connection));
  return TakeReply(stub, format, arguments, replyHeader, replyBody);
}

void AsyncClientCall(const StubDescriptor& stub, UINT procedure, PRPC_ASYNC_STATE state, RPC_BINDING_HANDLE handle,
                     std::initializer_list<Argument> arguments) {
  if (!IsUsableAsyncState(state)) {
    RpcRaiseException(RPC_S_INVALID_ASYNC_HANDLE);
  }
  const std::shared_ptr<Binding> binding = LiveBinding(handle);
  const ProcedureFormat& format = CheckedProcedure(stub, procedure, true);
  std::vector<uint8_t>& body = RequestBuffer();
  EncodeArguments(format, arguments, body);
  SentRequest sent = SendRequest(*binding, stub, procedure, body, true);
  AsyncCall::Start(state, binding, stub, format, std::vector<Argument>(arguments), std::move(sent.connection),
                   sent.header);
}

}  // namespace rpcrt
