/*
 * Carries one request from its decoded inputs to the single answer it gets. A procedure reads
 * inputs and sets outputs by parameter position, then Complete, Fail or DropConnection ends the
 * call, unless the connection's thread calls Abandon first. Whichever comes first takes
 * connection_ under mutex_; later ones find it null and do nothing. The outputs are not guarded by
 * that lock, so they must be set before Complete starts and not from two threads at once.
 */
#include "rpcrt/ServerCall.h"

#include "ContextTable.h"
#include "ServerConnection.h"

namespace rpcrt {

namespace {

// Gives every output slot the variant alternative its setter expects, because the setters use
// std::get, which throws on a slot of another type. In-out values start as the input, so a
// procedure that leaves one alone sends it back unchanged: {OutLong, InOutLong} with an input of 7
// starts as {0, 7}.
ParamValues InitialOutputs(const ProcedureFormat& format, const ParamValues& inputs) {
  ParamValues outputs(format.params.size(), std::monostate{});
  for (size_t i = 0; i < format.params.size(); ++i) {
    switch (format.params[i]) {
      case Param::OutLong:
        outputs[i] = LONG{0};
        break;
      case Param::OutHyper:
        outputs[i] = LONGLONG{0};
        break;
      case Param::OutBytes:
        outputs[i] = std::optional<std::string>();
        break;
      case Param::OutContext:
        outputs[i] = ContextWire{};
        break;
      case Param::InOutContext:
      case Param::InOutLong:
        outputs[i] = inputs[i];
        break;
      default:
        break;
    }
  }
  return outputs;
}

}  // namespace

// Members are initialised in the order the class declares them. The caller's details must come
// before connection_, which empties the parameter they are read through, and inputs_ must come
// before outputs_, which is built from it.
ServerCall::ServerCall(std::shared_ptr<ServerConnection> connection, std::shared_ptr<ContextTable> contexts,
                       const ProcedureFormat& format, UINT procedure, uint32_t callId, uint32_t interfaceVersion,
                       ParamValues inputs, std::vector<std::shared_ptr<ServerContext>> inputContexts)
    : format_(format),
      procedure_(procedure),
      callId_(callId),
      interfaceVersion_(interfaceVersion),
      inputs_(std::move(inputs)),
      inputContexts_(std::move(inputContexts)),
      contexts_(std::move(contexts)),
      callerUser_(connection->Peer()),
      callerProcess_(connection->PeerProcess()),
      callerTakenProcess_(connection->TakenProcess()),
      outputs_(InitialOutputs(format, inputs_)),
      outputContexts_(format.params.size()),
      outputContextSet_(format.params.size(), false),
      connection_(std::move(connection)) {}

LONG ServerCall::InLong(size_t param) const { return std::get<LONG>(inputs_.at(param)); }

const std::string& ServerCall::InString(size_t param) const { return std::get<std::string>(inputs_.at(param)); }

const std::string& ServerCall::InBytes(size_t param) const { return std::get<std::string>(inputs_.at(param)); }

const std::u16string& ServerCall::InWideString(size_t param) const {
  return std::get<std::u16string>(inputs_.at(param));
}

const WideStringPairs& ServerCall::InPairs(size_t param) const { return std::get<WideStringPairs>(inputs_.at(param)); }

const Longs& ServerCall::InLongs(size_t param) const { return std::get<Longs>(inputs_.at(param)); }

std::shared_ptr<ServerContext> ServerCall::InContext(size_t param) const { return inputContexts_.at(param); }

void ServerCall::SetOutLong(size_t param, LONG value) { std::get<LONG>(outputs_.at(param)) = value; }

void ServerCall::SetOutHyper(size_t param, LONGLONG value) { std::get<LONGLONG>(outputs_.at(param)) = value; }

void ServerCall::SetOutBytes(size_t param, std::optional<std::string> bytes) {
  std::get<std::optional<std::string>>(outputs_.at(param)) = std::move(bytes);
}

void ServerCall::SetOutContext(size_t param, std::shared_ptr<ServerContext> context) {
  outputContexts_.at(param) = std::move(context);
  outputContextSet_.at(param) = true;
}

// Moving a shared_ptr out leaves connection_ null, which is what marks the call as ended for
// everyone who comes after.
std::shared_ptr<ServerConnection> ServerCall::TakeConnection() {
  std::lock_guard lock(mutex_);
  return std::move(connection_);
}

void ServerCall::RegisterOutputContexts(const AssociationId& association) {
  for (size_t i = 0; i < format_.params.size(); ++i) {
    // The flag tells a context set to null, which closes the handle, from one never set, whose
    // wire value stays as InitialOutputs left it.
    if (!outputContextSet_[i]) {
      continue;
    }
    auto& wire = std::get<ContextWire>(outputs_[i]);
    // An in-out handle that named an object gives up its table entry first, so replacing or
    // closing it leaves no stale entry behind.
    if (format_.params[i] == Param::InOutContext && inputContexts_[i]) {
      contexts_->Remove(wire);
    }
    wire = outputContexts_[i] ? contexts_->Add(association, outputContexts_[i]) : ContextWire{};
  }
}

void ServerCall::Complete(LONG result) {
  const auto connection = TakeConnection();
  if (!connection) {
    return;
  }
  // Must precede EncodeReply, which reads the wire handles this call writes into outputs_.
  RegisterOutputContexts(connection->Association());
  std::vector<uint8_t> body = EncodeReply(format_, outputs_, result);
  FrameKind kind = FrameKind::Response;
  // DecodeFrameHeader refuses a longer body, so an oversized reply is replaced by a fault that the
  // client can still read.
  if (body.size() > kMaxBodyLength) {
    kind = FrameKind::Fault;
    body = EncodeFault(RPC_X_BAD_STUB_DATA);
  }
  connection->Socket().Write(ReplyHeader(kind, body.size()), body);
  // Balances the Begin() that HandleRequest made for this call. It follows the write, so the
  // connection does not count as idle while the reply is still going out.
  connection->CallEnded();
}

void ServerCall::Fail(RPC_STATUS status) {
  const auto connection = TakeConnection();
  if (!connection) {
    return;
  }
  const std::vector<uint8_t> body = EncodeFault(status);
  connection->Socket().Write(ReplyHeader(FrameKind::Fault, body.size()), body);
  connection->CallEnded();
}

void ServerCall::DropConnection() {
  const auto connection = TakeConnection();
  if (!connection) {
    return;
  }
  connection->Socket().WriteTruncated(ReplyHeader(FrameKind::Response, 0));
  connection->Shutdown();
  connection->CallEnded();
}

FrameHeader ServerCall::ReplyHeader(FrameKind kind, size_t bodyLength) const {
  FrameHeader header;
  header.kind = kind;
  header.callId = callId_;
  header.interfaceVersion = interfaceVersion_;
  header.procedure = procedure_;
  header.bodyLength = static_cast<uint32_t>(bodyLength);
  return header;
}

// A handler that arrives after the client has gone runs at once on the calling thread; otherwise
// it waits for Abandon, and a later handler replaces it. Once the call has been answered it is
// never run.
void ServerCall::OnAbandoned(std::function<void()> handler) {
  std::unique_lock lock(mutex_);
  if (!abandoned_) {
    abandonedHandler_ = std::move(handler);
    return;
  }
  lock.unlock();
  handler();
}

void ServerCall::Abandon() {
  std::function<void()> handler;
  {
    std::lock_guard lock(mutex_);
    if (!connection_) {
      return;
    }
    connection_.reset();
    abandoned_ = true;
    handler = std::move(abandonedHandler_);
  }
  // Runs outside the lock, so the handler may call Complete or Fail, which take mutex_ and then
  // find no connection.
  if (handler) {
    handler();
  }
}

}  // namespace rpcrt
