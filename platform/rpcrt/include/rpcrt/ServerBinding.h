#pragma once

// What a server procedure may ask about its caller, with the home names: on the thread running the procedure,
// through the call's binding (ServerCall::Binding) or a null handle for the current call. Callers come over
// the local socket only; tests may make them look as if they came over another transport.

#include <memory>

#include "machine/PeerProcess.h"
#include "rpcrt/Rpc.h"

inline constexpr unsigned int TRANSPORT_TYPE_CN = 0x01;
inline constexpr unsigned int TRANSPORT_TYPE_LPC = 0x04;

RPC_STATUS I_RpcBindingInqTransportType(RPC_BINDING_HANDLE binding, unsigned int* type);
// The caller's process, as the socket's credentials tell it.
RPC_STATUS I_RpcBindingInqLocalClientPID(RPC_BINDING_HANDLE binding, ULONG* processId);
// Succeeds only for a local caller running as the service's user (rpcrt::ServiceUser); RPC_S_ACCESS_DENIED for
// any other caller. The server's rights do not change: the check is what the callers rely on.
RPC_STATUS RpcImpersonateClient(RPC_BINDING_HANDLE binding);
RPC_STATUS RpcRevertToSelf();

namespace rpcrt {

// Every caller from now on looks as if it came over `type`; TRANSPORT_TYPE_LPC restores the truth.
void InjectCallerTransport(unsigned int type);

// The local caller's process as the server took it before admitting it: the process that wrote every request
// of the connection, since a request another process wrote ends the connection unread. Null outside a call and
// when the process could not be taken. Not an API at home, where a process keeps its program: a procedure
// that trusts its caller by its program judges this.
std::shared_ptr<const machine::PeerProcess> LocalClientProcess(RPC_BINDING_HANDLE binding);

}  // namespace rpcrt
