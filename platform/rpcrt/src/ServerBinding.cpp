/*
 * Answers a running server procedure's questions about its call: which transport and process it
 * came from, and whether the caller may be impersonated. The call is found through a thread-local
 * pointer that CurrentCallScope sets, so these functions see it only on that thread and while the
 * scope lasts; work carried on later by another thread finds no current call. The transport is one
 * value for the whole process, LPC until InjectCallerTransport replaces it.
 */
#include "rpcrt/ServerBinding.h"

#include <atomic>

#include "CurrentCall.h"
#include "rpcrt/Endpoint.h"

namespace rpcrt {

namespace {

thread_local ServerCall* currentCall = nullptr;
std::atomic<unsigned int> callerTransport{TRANSPORT_TYPE_LPC};

// The current call when `binding` is null or names it; null otherwise.
ServerCall* CallOf(RPC_BINDING_HANDLE binding) {
  ServerCall* const call = currentCall;
  return call && (!binding || binding == call->Binding()) ? call : nullptr;
}

}  // namespace

ServerCall* CurrentCall() { return currentCall; }

// Keeps the call that was current before, so scopes nested on one thread restore it as they
// unwind.
CurrentCallScope::CurrentCallScope(ServerCall& call) : outer_(currentCall) { currentCall = &call; }

CurrentCallScope::~CurrentCallScope() { currentCall = outer_; }

void InjectCallerTransport(unsigned int type) { callerTransport = type; }

std::shared_ptr<const machine::PeerProcess> LocalClientProcess(RPC_BINDING_HANDLE binding) {
  const ServerCall* call = CallOf(binding);
  return call ? call->CallerTakenProcess() : nullptr;
}

}  // namespace rpcrt

RPC_STATUS I_RpcBindingInqTransportType(RPC_BINDING_HANDLE binding, unsigned int* type) {
  if (!type) {
    return RPC_S_INVALID_ARG;
  }
  if (!rpcrt::CallOf(binding)) {
    return RPC_S_INVALID_BINDING;
  }
  *type = rpcrt::callerTransport;
  return RPC_S_OK;
}

RPC_STATUS I_RpcBindingInqLocalClientPID(RPC_BINDING_HANDLE binding, ULONG* processId) {
  if (!processId) {
    return RPC_S_INVALID_ARG;
  }
  const rpcrt::ServerCall* call = rpcrt::CallOf(binding);
  if (!call) {
    return RPC_S_INVALID_BINDING;
  }
  *processId = static_cast<ULONG>(call->CallerProcess());
  return RPC_S_OK;
}

RPC_STATUS RpcImpersonateClient(RPC_BINDING_HANDLE binding) {
  const rpcrt::ServerCall* call = rpcrt::CallOf(binding);
  if (!call) {
    return binding ? RPC_S_INVALID_BINDING : RPC_S_NO_CALL_ACTIVE;
  }
  // Succeeds only where impersonation would change nothing: the transport is LPC and the caller is
  // already the service's own user.
  if (rpcrt::callerTransport != TRANSPORT_TYPE_LPC || call->CallerUser() != rpcrt::ServiceUser()) {
    return RPC_S_ACCESS_DENIED;
  }
  return RPC_S_OK;
}

// The server never takes on its caller's rights here, so there is nothing to give back.
RPC_STATUS RpcRevertToSelf() { return rpcrt::currentCall ? RPC_S_OK : RPC_S_NO_CALL_ACTIVE; }
