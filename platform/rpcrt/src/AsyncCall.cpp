/*
 * Carries out calls whose caller does not wait for the reply. Start hangs a record on the caller's
 * state, and the record's own thread reads one reply frame, notes the outcome under the mutex and
 * then sets the event. The RpcAsync functions reach that record through RuntimeInfo. Completing an
 * ended call or cancelling one takes the record off the state and deletes it, after which
 * Signature alone tells a cancelled state from one that is merely initialised.
 */
#include "AsyncCall.h"

#include "ClientMarshal.h"
#include "rpcrt/RpcException.h"
#include "win32/Event.h"

namespace rpcrt {

namespace {

constexpr ULONG kInitialisedSignature = 0x5A524153;  // "ZRAS"
// Left by an abortive cancel, which releases the call: completing it then answers RPC_S_CALL_CANCELLED.
constexpr ULONG kCancelledSignature = 0x5A524158;

AsyncCall* CallOf(const RPC_ASYNC_STATE* state) { return static_cast<AsyncCall*>(state->RuntimeInfo); }

// Both signatures pass, so a cancelled state can still report its cancellation and can carry a new
// call without being initialised again.
bool IsInitialised(const RPC_ASYNC_STATE* state) {
  return state && state->Size == sizeof(RPC_ASYNC_STATE) &&
         (state->Signature == kInitialisedSignature || state->Signature == kCancelledSignature);
}

}  // namespace

bool IsUsableAsyncState(const RPC_ASYNC_STATE* state) { return IsInitialised(state) && !state->RuntimeInfo; }

void AsyncCall::Start(PRPC_ASYNC_STATE state, std::shared_ptr<Binding> binding, const StubDescriptor& stub,
                      const ProcedureFormat& format, std::vector<Argument> arguments,
                      std::unique_ptr<FramedSocket> connection, const FrameHeader& request) {
  // The event is copied here because the waiting thread works from the record alone and never
  // looks at the caller's state.
  const HANDLE event = state->NotificationType == RpcNotificationTypeEvent ? state->u.hEvent : nullptr;
  auto* call =
      new AsyncCall(std::move(binding), stub, format, std::move(arguments), std::move(connection), request, event);
  // Clears the mark of an earlier cancel; otherwise a second completion of this call would answer
  // RPC_S_CALL_CANCELLED.
  state->Signature = kInitialisedSignature;
  state->RuntimeInfo = call;
  // The thread starts last, so a reply that arrives at once finds the record built and already
  // hung on the state.
  call->waiter_ = std::thread([call] { call->WaitForReply(); });
}

AsyncCall::AsyncCall(std::shared_ptr<Binding> binding, const StubDescriptor& stub, const ProcedureFormat& format,
                     std::vector<Argument> arguments, std::unique_ptr<FramedSocket> connection,
                     const FrameHeader& request, HANDLE event)
    : binding_(std::move(binding)),
      stub_(stub),
      format_(format),
      arguments_(std::move(arguments)),
      connection_(std::move(connection)),
      request_(request),
      event_(event) {}

AsyncCall::~AsyncCall() {
  if (waiter_.joinable()) {
    connection_->Shutdown();
    waiter_.join();
  }
}

void AsyncCall::WaitForReply() {
  FrameHeader header;
  std::span<const uint8_t> body;
  // Read without the mutex, so that HasEnded and Cancel need not wait for the reply.
  const ReadOutcome outcome = connection_->Read(header, body);
  {
    std::lock_guard lock(mutex_);
    // Tested first, because the shutdown that a cancel causes would otherwise be reported as
    // RPC_S_CALL_FAILED.
    if (cancelled_) {
      transportStatus_ = RPC_S_CALL_CANCELLED;
    } else if (outcome != ReadOutcome::Frame || !IsReplyTo(request_, header)) {
      transportStatus_ = RPC_S_CALL_FAILED;
    }
    replyHeader_ = header;
    replyBody_ = body;
    ended_ = true;
  }
  // Set after ended_, so a caller woken by the event finds the call ended.
  if (event_) {
    SetEvent(event_);
  }
}

bool AsyncCall::HasEnded() {
  std::lock_guard lock(mutex_);
  return ended_;
}

RPC_STATUS AsyncCall::Complete(LONG* reply) {
  // Once joined, the thread writes nothing more, and the reply fields can be read without the
  // mutex.
  waiter_.join();
  if (transportStatus_ != RPC_S_OK) {
    return transportStatus_;
  }
  try {
    const LONG result = TakeReply(stub_, format_, arguments_, replyHeader_, replyBody_);
    if (reply) {
      *reply = result;
    }
    // RPC_S_OK means only that the reply was read; the procedure's own result goes to `reply`, or
    // is dropped when that is null.
    return RPC_S_OK;
  } catch (const RpcException& failure) {
    return failure.Status();
  }
}

void AsyncCall::Cancel() {
  {
    std::lock_guard lock(mutex_);
    // Must come before the shutdown, so that the waiting thread sees it when its read ends. A
    // reply that got there first keeps its outcome in the record.
    cancelled_ = !ended_;
  }
  connection_->Shutdown();
  waiter_.join();
}

}  // namespace rpcrt

// Only for a state with no call outstanding: RuntimeInfo is overwritten unread, and it is the
// state's only link to the record. The notification fields are left for the caller to fill in.
RPC_STATUS RpcAsyncInitializeHandle(PRPC_ASYNC_STATE state, UINT size) {
  if (!state || size != sizeof(RPC_ASYNC_STATE)) {
    return RPC_S_INVALID_ARG;
  }
  state->Size = size;
  state->Signature = rpcrt::kInitialisedSignature;
  state->RuntimeInfo = nullptr;
  return RPC_S_OK;
}

RPC_STATUS RpcAsyncGetCallStatus(PRPC_ASYNC_STATE state) {
  if (!rpcrt::IsInitialised(state)) {
    return RPC_S_INVALID_ASYNC_HANDLE;
  }
  rpcrt::AsyncCall* call = rpcrt::CallOf(state);
  if (!call) {
    return state->Signature == rpcrt::kCancelledSignature ? RPC_S_CALL_CANCELLED : RPC_S_INVALID_ASYNC_HANDLE;
  }
  // RPC_S_OK also covers a connection that broke; the failure itself comes out when the call is
  // completed.
  return call->HasEnded() ? RPC_S_OK : RPC_S_ASYNC_CALL_PENDING;
}

RPC_STATUS RpcAsyncCompleteCall(PRPC_ASYNC_STATE state, void* reply) {
  if (!rpcrt::IsInitialised(state)) {
    return RPC_S_INVALID_ASYNC_HANDLE;
  }
  rpcrt::AsyncCall* call = rpcrt::CallOf(state);
  if (!call) {
    return state->Signature == rpcrt::kCancelledSignature ? RPC_S_CALL_CANCELLED : RPC_S_INVALID_ASYNC_HANDLE;
  }
  // Completing too early changes nothing, so the caller can try again later.
  if (!call->HasEnded()) {
    return RPC_S_ASYNC_CALL_PENDING;
  }
  // Detached first: whatever the outcome, the record is deleted on return and the state is free
  // for another call.
  state->RuntimeInfo = nullptr;
  const std::unique_ptr<rpcrt::AsyncCall> owned(call);
  return owned->Complete(static_cast<LONG*>(reply));
}

RPC_STATUS RpcAsyncCancelCall(PRPC_ASYNC_STATE state, BOOL /*abortCall*/) {
  if (!rpcrt::IsInitialised(state)) {
    return RPC_S_INVALID_ASYNC_HANDLE;
  }
  std::unique_ptr<rpcrt::AsyncCall> call(rpcrt::CallOf(state));
  if (!call) {
    return RPC_S_INVALID_ASYNC_HANDLE;
  }
  call->Cancel();
  state->RuntimeInfo = nullptr;
  state->Signature = rpcrt::kCancelledSignature;
  return RPC_S_OK;
}
