/*
 * Runs a connection's reader thread from its first frame to its cleanup. The first accepted frame
 * must be a Bind, which sets the association; each later Request is checked, decoded, given its
 * context objects and handed to its procedure, which may answer at once or later from another
 * thread. A request that fails a check gets a fault and the connection goes on, while a frame out
 * of place ends it. activity_ counts both frame handling and unanswered calls, which is how other
 * threads can tell whether the connection may be closed.
 */
#include "ServerConnection.h"

#include <algorithm>

#include "CurrentCall.h"
#include "crt/Clock.h"

namespace rpcrt {

ServerConnection::ServerConnection(machine::UniqueFd fd, uid_t peer, pid_t peerProcess,
                                   std::shared_ptr<const machine::PeerProcess> process, const InterfaceFormat& format,
                                   const std::vector<ServerProcedure>& procedures,
                                   std::shared_ptr<ContextTable> contexts, std::function<void()> onIncompleteFrame)
    : socket_(std::move(fd)),
      peer_(peer),
      peerProcess_(peerProcess),
      process_(std::move(process)),
      format_(format),
      procedures_(procedures),
      contexts_(std::move(contexts)) {
  socket_.OnIncompleteFrame(std::move(onIncompleteFrame));
}

// The thread holds a reference to the connection until Serve returns. This cannot move into the
// constructor, where shared_from_this() does not work yet.
void ServerConnection::Start() {
  reader_ = std::thread([self = shared_from_this()] { self->Serve(); });
}

void ServerConnection::Join() {
  if (reader_.joinable()) {
    reader_.join();
  }
}

void ServerConnection::Serve() {
  FrameHeader header;
  std::span<const uint8_t> body;
  while (socket_.Read(header, body) == ReadOutcome::Frame) {
    // Covers the frame until Handle returns. A request adds a Begin() of its own before that, so
    // no idle moment appears between reading a frame and starting its call.
    activity_.Begin();
    const bool goOn = Handle(header, body);
    activity_.End();
    if (!goOn) {
      break;
    }
  }
  socket_.Shutdown();
  // Waiting calls are told first, before the association hears of the closing and may run down
  // contexts they use. finished_ comes last, so whoever sees it set knows the cleanup is done.
  AbandonPendingCalls();
  if (bound_) {
    contexts_->ConnectionClosed(association_);
  }
  finished_ = true;
}

bool ServerConnection::Handle(const FrameHeader& header, std::span<const uint8_t> body) {
  switch (header.kind) {
    case FrameKind::Bind:
      return !bound_ && HandleBind(body);
    case FrameKind::Request:
      if (!bound_) {
        return false;
      }
      HandleRequest(header, body);
      return true;
    default:
      return false;
  }
}

bool ServerConnection::HandleBind(std::span<const uint8_t> body) {
  GUID interfaceId;
  if (!DecodeBind(body, association_, interfaceId) || !(interfaceId == format_.id)) {
    return false;
  }
  // Set only after the interface matched, so that ConnectionClosed in Serve is paired with exactly
  // one ConnectionOpened.
  bound_ = true;
  contexts_->ConnectionOpened(association_);
  return true;
}

void ServerConnection::HandleRequest(const FrameHeader& header, std::span<const uint8_t> body) {
  if (header.interfaceVersion != PackInterfaceVersion(format_.majorVersion, format_.minorVersion)) {
    return SendFault(header, RPC_S_UNKNOWN_IF);
  }
  // The same number later indexes procedures_, which must therefore have an entry for each
  // procedure in the format.
  if (header.procedure >= format_.procedures.size()) {
    return SendFault(header, RPC_S_PROCNUM_OUT_OF_RANGE);
  }
  const ProcedureFormat& procedure = format_.procedures[header.procedure];
  std::optional<ParamValues> inputs = DecodeRequest(procedure, body);
  if (!inputs) {
    return SendFault(header, RPC_X_BAD_STUB_DATA);
  }
  std::vector<std::shared_ptr<ServerContext>> contexts;
  if (const RPC_STATUS status = ResolveContexts(procedure, *inputs, contexts)) {
    return SendFault(header, status);
  }
  auto call = std::make_shared<ServerCall>(shared_from_this(), contexts_, procedure, header.procedure, header.callId,
                                           header.interfaceVersion, std::move(*inputs), std::move(contexts));
  // Drops entries of calls that no longer exist, so a long-lived connection does not gather them.
  // The list needs no lock because only the reader thread touches it.
  std::erase_if(pending_, [](const std::weak_ptr<ServerCall>& entry) { return entry.expired(); });
  // Held weakly: the call owns a reference to this connection, and a strong one back would keep
  // both alive.
  pending_.push_back(call);
  // Ended by CallEnded() when the call is answered, which may happen before the procedure returns
  // or long after.
  activity_.Begin();
  const CurrentCallScope current(*call);
  procedures_[header.procedure](call);
}

RPC_STATUS ServerConnection::ResolveContexts(const ProcedureFormat& procedure, const ParamValues& inputs,
                                             std::vector<std::shared_ptr<ServerContext>>& resolved) const {
  // One slot per parameter, so ServerCall::InContext can use the parameter's own position. For
  // {InContext, OutLong, InOutContext} with a null last handle the result is {object, null, null}.
  resolved.assign(procedure.params.size(), nullptr);
  for (size_t i = 0; i < procedure.params.size(); ++i) {
    const Param param = procedure.params[i];
    if (param != Param::InContext && param != Param::InOutContext) {
      continue;
    }
    const auto& wire = std::get<ContextWire>(inputs[i]);
    if (IsNullContext(wire)) {
      // A null in-out handle is allowed, since the procedure may open a context through it; a
      // purely incoming one has to name an object.
      if (param == Param::InContext) {
        return RPC_X_SS_IN_NULL_CONTEXT;
      }
      continue;
    }
    // The lookup is by association, so a handle that is not found under this client's association
    // is a mismatch.
    resolved[i] = contexts_->Find(association_, wire);
    if (!resolved[i]) {
      return RPC_X_SS_CONTEXT_MISMATCH;
    }
  }
  return RPC_S_OK;
}

void ServerConnection::SendFault(const FrameHeader& request, RPC_STATUS status) {
  const std::vector<uint8_t> body = EncodeFault(status);
  // Copying the request's header keeps its callId, which ties the fault to the request.
  FrameHeader header = request;
  header.kind = FrameKind::Fault;
  header.bodyLength = static_cast<uint32_t>(body.size());
  socket_.Write(header, body);
}

std::optional<IdleMark> ServerConnection::Idle() const {
  return activity_.Idle([this] { return IsQuiet(); });
}

bool ServerConnection::EndIfStillIdle(const IdleMark& mark) {
  return activity_.EndIfStillIdle(
      mark, [this] { return IsQuiet(); }, [this] { socket_.StopReceiving(); });
}

bool ServerConnection::EndIfStalled() {
  return activity_.EndIf([this] { return StalledSince() != crt::kNoDeadline; }, [this] { socket_.StopReceiving(); });
}

// Runs under the activity's lock with nothing in progress, so the handling of a Bind frame does not change
// the association meanwhile.
bool ServerConnection::IsQuiet() const {
  // An unbound connection has no association to ask about, so only its socket decides.
  return socket_.IncompleteSince() == crt::kNoDeadline && !socket_.HoldsInput() &&
         !(bound_ && contexts_->HasContexts(association_));
}

void ServerConnection::AbandonPendingCalls() {
  for (const auto& entry : pending_) {
    // Calls already answered may still be alive here; Abandon finds their connection gone and
    // leaves them alone.
    if (const auto call = entry.lock()) {
      call->Abandon();
    }
  }
  pending_.clear();
}

}  // namespace rpcrt
